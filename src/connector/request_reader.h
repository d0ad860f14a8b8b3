// Reads requests by substring, without a document tree. Everything here is pure and safe on any bytes; any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "connector/command.h"
#include "connector/request_keys.h"

// A message whose keys have been found, all in one pass; `message` must stay as long as the request is used.
class Request {
 public:
  explicit Request(std::string_view message) noexcept : text(message), places(message) {}

  // The value of one of the keys that open a member: a string, or else the bytes up to the next ",", "}" or "]",
  // trimmed. Empty when there is none.
  [[nodiscard]] RawText Value(Key key) const noexcept;

  // `Value` without its escapes as ParseInt reads it; nothing when that fails. Throws std::bad_alloc, for odd values
  // only.
  [[nodiscard]] std::optional<std::int32_t> Number(Key key) const;

  // The name of the viewer: the viewer's value, or else the first "name" in "viewers", taken as it stands. Empty when
  // none.
  [[nodiscard]] RawText Viewer() const noexcept;

  // The first element of "parameters". Empty when none.
  [[nodiscard]] RawText FirstParameter() const noexcept;

 private:
  // The first "name" in "viewers", which are there.
  [[nodiscard]] RawText FirstName() const noexcept;
  // `Number` for any value, out of the way of the plain ones.
  [[nodiscard]] std::optional<std::int32_t> OddNumber(Key key) const;

  std::string_view text;
  KeyPlaces places;
};

// `text` without its escapes. Throws std::bad_alloc.
[[nodiscard]] std::string Unescaped(const RawText& text);

// Reads a base-10 signed 32-bit integer; white space and one sign may lead. False when there are no digits, the number
// does not fit or a byte is left over; `value` is then unchanged.
[[nodiscard]] bool ParseInt(std::string_view text, std::int32_t& value) noexcept;

// The command of an effect request, with the code as it came; `receivedAtMs` is left at 0. The parameters are the first
// one, or for a "colorstore" code the part of the code after its first "_". Throws std::range_error("bad conversion")
// when the viewer or the parameters are not UTF-8, and std::bad_alloc.
[[nodiscard]] std::shared_ptr<Command> ReadCommand(const Request& request, std::uint32_t id, std::int32_t type);
