// Reads requests by substring, without a document tree. Everything here is safe on any bytes; any thread. Functions
// that return a text may throw std::bad_alloc.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "connector/command.h"

enum class Key : std::size_t { Type, Id, Code, Duration, Quantity, Viewer, Parameters };

// A message and the offsets of its keys, found in one pass. `text` must outlive the request.
//
// A key counts if a colon directly follows its closing quote and the nearest non-blank byte before its opening quote is
// "{" or ",", at any depth. "parameters" counts after any byte.
struct Request {
  explicit Request(std::string_view message) noexcept;

  // Offsets of the byte after the colon; npos when the key does not occur.
  struct Occurrences {
    std::size_t first = std::string_view::npos;
    std::size_t last = std::string_view::npos;
  };

  std::string_view text;
  std::array<Occurrences, 7> keys;  // by `Key`
};

// The value of a key's first or last occurrence: a string without its escapes, or else the bytes up to the next ",",
// "}" or "]", trimmed. Empty if the key is missing.
[[nodiscard]] std::string JsonValue(const Request& request, Key key, bool lastMatch = false);

// The string that starts at `position` or after the blanks there, without its escapes. Empty when no quote is there.
[[nodiscard]] std::string ReadQuoted(std::string_view text, std::size_t position);

// The viewer's name: the value of "viewer", or else the first "name" in "viewers", with its escapes. Empty when none.
[[nodiscard]] std::string ReadViewer(const Request& request);

// The first element of "parameters", or else, for a "colorstore" code, the part of the code after its first "_". Empty
// when none.
[[nodiscard]] std::string ReadParameters(const Request& request);

// Reads a base-10 signed 32-bit integer; white space and one sign may lead. False when there are no digits, the number
// does not fit or a byte is left over; `value` is then unchanged.
[[nodiscard]] bool ParseInt(std::string_view text, std::int32_t& value) noexcept;

// The command of an effect request, with the code as it came; `receivedAtMs` is left at 0. Throws
// std::range_error("bad conversion") when the viewer or the parameters are not UTF-8, and std::bad_alloc.
[[nodiscard]] std::shared_ptr<Command> ReadCommand(const Request& request, std::uint32_t id, std::int32_t type);
