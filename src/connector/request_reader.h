// Reads requests by substring, without a document tree. Everything here is pure and safe on any bytes; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "connector/command.h"

// The keys that a request is read by. A place counts as a key only where its colon follows at once and "{" or "," is
// the nearest non-blank byte before it, at any depth.
enum class Key { Type, Id, Code, Duration, Quantity, Viewer };

// A message whose keys have been found, all in one pass; `message` must stay as long as the request is used.
class Request {
 public:
  explicit Request(std::string_view message) noexcept;

  // The value where `key` stands last for the type and the id, first for the others: for a string its bytes with each
  // backslash dropped before the byte it escapes, else the bytes up to the next ",", "}" or "]", trimmed. Empty when
  // there is none.
  [[nodiscard]] std::string Value(Key key) const;

  // `Value` read by ParseInt, with its result.
  [[nodiscard]] bool Number(Key key, std::int32_t& value) const;

  // The name of the viewer: the viewer's value, or else the first "name" in "viewers", taken raw. Empty when none.
  [[nodiscard]] std::string Viewer() const;

  // The first element of "parameters", or for a "colorstore" code the part of the code after its first "_". Empty when
  // none.
  [[nodiscard]] std::string Parameters() const;

 private:
  static constexpr std::size_t kNone = std::string_view::npos;

  // Notes the place behind the colon of the key whose closing quote stands at `end`.
  void NoteKeyBefore(std::size_t end) noexcept;
  void NoteListBefore(std::size_t end) noexcept;
  // Notes it for `key`, which is opened at `start`, if the place counts.
  void Keep(Key key, std::size_t start, std::size_t end) noexcept;
  [[nodiscard]] std::string FirstParameter() const;

  std::string_view text;

  // Places behind the colon, `kNone` where the key is not there.
  std::array<std::size_t, 6> values = {kNone, kNone, kNone, kNone, kNone, kNone};  // by `Key`
  std::size_t viewers = kNone;  // behind the "[" that follows at once; these two may stand behind any byte
  std::size_t parameters = kNone;
};

// Reads a base-10 signed 32-bit integer; white space and one sign may lead. False when there are no digits, the number
// does not fit or a byte is left over; `value` is then unchanged.
[[nodiscard]] bool ParseInt(std::string_view text, std::int32_t& value) noexcept;

// The command of an effect request, with the code as it came; `receivedAtMs` is left at 0. Throws std::range_error("bad
// conversion") when the viewer or the parameters are not UTF-8.
[[nodiscard]] std::shared_ptr<Command> ReadCommand(const Request& request, std::uint32_t id, std::int32_t type);
