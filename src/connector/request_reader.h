// Reads requests by substring, without a document tree. All functions are pure and safe on any bytes; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class Match { First, Last };

// The value of `key`: for a string its bytes with each backslash dropped before the byte it escapes, else the bytes up
// to the next ",", "}" or "]", trimmed. A place counts as the key only where "{" or "," is the nearest non-blank byte
// before it, at any depth; `match` chooses among several. Empty when there is none.
std::string JsonValue(std::string_view text, std::string_view key, Match match);

// Reads a base-10 signed 32-bit integer; white space and one sign may lead. False when there are no digits, the number
// does not fit or a byte is left over; `value` is then unchanged.
[[nodiscard]] bool ParseInt(std::string_view text, std::int32_t& value) noexcept;

// The string that starts, after blanks, at `position`, read as by JsonValue; empty when no quote is there.
std::string ReadQuoted(std::string_view text, std::size_t position);

// The name of the viewer: "viewer", or else the first "name" in "viewers", taken raw. Empty when none.
std::string ReadViewer(std::string_view text);

// The first request parameter, or for a "colorstore" code the part of the code after its first "_". Empty when none.
std::string ReadParameters(std::string_view text);
