// Reads requests by searching for keys, without building a document tree. Accepts any bytes. Any thread. Functions that
// return a string may throw std::bad_alloc.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "connector/command.h"

enum class Key : std::size_t { Type, Id, Code, Duration, Quantity, Viewer, Parameters };

// A message and the offsets of its keys, found in one pass. `message` must outlive the request.
//
// A key counts if a colon directly follows its closing quote and the nearest non-blank byte before its opening quote is
// "{" or ",", at any depth. For "parameters", only the colon is required.
struct Request {
  explicit Request(std::string_view message) noexcept;

  // Offsets of the byte after the colon; npos if the key does not occur.
  struct Occurrences {
    std::size_t first = std::string_view::npos;
    std::size_t last = std::string_view::npos;
  };

  std::string_view text;
  std::array<Occurrences, 7> keys;  // indexed by `Key`
};

// Returns the value of a key's first or last occurrence: a string with its escaping backslashes removed, or else the
// bytes up to the next ",", "}" or "]", trimmed. Empty if the key is missing.
[[nodiscard]] std::string JsonValue(const Request& request, Key key, bool lastMatch = false);

// Skips blanks at `position` and returns the quoted string there, with its escaping backslashes removed. Empty if there
// is no quote.
[[nodiscard]] std::string ReadQuoted(std::string_view text, std::size_t position);

// Returns the viewer's name: the value of "viewer", or else the first "name" after "viewers", with any backslashes left
// in. Empty if both are missing.
[[nodiscard]] std::string ReadViewer(const Request& request);

// Returns the first element of "parameters" if it is an array, or its string "value" if it is an object. If that is
// missing or empty and the code starts with "colorstore" or "ccolorstore", returns the part of the code after its first
// "_". Otherwise returns an empty string.
[[nodiscard]] std::string ReadParameters(const Request& request);

// Reads a signed 32-bit decimal integer; white space and one sign may come first. Returns false, with `value`
// unchanged, if there are no digits, the number does not fit or other bytes follow it.
[[nodiscard]] bool ParseInt(std::string_view text, std::int32_t& value) noexcept;

// Builds the command for an effect request. Does not check the code; leaves `receivedAtMs` at 0. Throws
// std::range_error("bad conversion") if the viewer or the parameters are not UTF-8. May throw std::bad_alloc.
[[nodiscard]] std::shared_ptr<Command> ReadCommand(const Request& request, std::uint32_t id, std::int32_t type);
