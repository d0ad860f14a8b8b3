#include "standin/kestrune/key_reader.h"

#include <cstddef>
#include <optional>
#include <utility>

namespace kestrune {
namespace {

constexpr char kEscape = '\x1b';

struct Sequence {
  std::string_view bytes;
  KeyName name;
};

constexpr Sequence kSequences[] = {
    {"\r", KeyName::Enter},
    {"\n", KeyName::Enter},
    {"\t", KeyName::Tab},
    {"\x7f", KeyName::Backspace},
    {"\b", KeyName::Backspace},
    {"\x01", KeyName::Home},
    {"\x02", KeyName::Left},
    {"\x03", KeyName::Cancel},
    {"\x04", KeyName::EndOfInput},
    {"\x05", KeyName::End},
    {"\x06", KeyName::Right},
    {"\x0b", KeyName::EraseToEnd},
    {"\x0e", KeyName::Down},
    {"\x10", KeyName::Up},
    {"\x15", KeyName::EraseToStart},
    {"\x17", KeyName::EraseWord},
    {"\x1b[A", KeyName::Up},
    {"\x1bOA", KeyName::Up},
    {"\x1b[B", KeyName::Down},
    {"\x1bOB", KeyName::Down},
    {"\x1b[C", KeyName::Right},
    {"\x1bOC", KeyName::Right},
    {"\x1b[D", KeyName::Left},
    {"\x1bOD", KeyName::Left},
    {"\x1b[H", KeyName::Home},
    {"\x1bOH", KeyName::Home},
    {"\x1b[1~", KeyName::Home},
    {"\x1b[F", KeyName::End},
    {"\x1bOF", KeyName::End},
    {"\x1b[4~", KeyName::End},
    {"\x1b[3~", KeyName::Delete},
    {"\x1b[1;5C", KeyName::WordRight},
    {"\x1b[1;5D", KeyName::WordLeft},
    {"\x1b"
     "f",
     KeyName::WordRight},
    {"\x1b"
     "b",
     KeyName::WordLeft},
};

// The length of the sequence that begins `bytes`, an escape at its front; empty when its end is still to come. After
// "[" come parameters and one letter or "~"; after "O" one character; anything else is one character after the escape.
std::optional<std::size_t> SequenceLength(std::string_view bytes) {
  if (bytes.size() < 2) {
    return std::nullopt;
  }
  if (bytes[1] == kEscape) {
    return 1;
  }
  if (bytes[1] == 'O') {
    return bytes.size() < 3 ? std::nullopt : std::optional<std::size_t>(3);
  }
  if (bytes[1] != '[') {
    return 2;
  }
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    if (bytes[i] < ' ' || bytes[i] > '?') {
      return i + 1;
    }
  }
  return std::nullopt;
}

// How many bytes a character that begins with `first` has; 0 when none begins so.
std::size_t CharacterLength(unsigned char first) {
  if (first < 0x80) {
    return 1;
  }
  if (first >= 0xC2 && first < 0xE0) {
    return 2;
  }
  if (first >= 0xE0 && first < 0xF0) {
    return 3;
  }
  return first >= 0xF0 && first < 0xF5 ? 4 : 0;
}

bool IsContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

// Not every continuation follows every beginning: shorter forms, surrogates and what is beyond Unicode are no
// characters.
bool IsCharacter(std::string_view bytes) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (CharacterLength(first) != bytes.size()) {
    return false;
  }
  const unsigned char second = bytes.size() == 1 ? 0 : static_cast<unsigned char>(bytes[1]);
  switch (first) {
    case 0xE0:
      return second >= 0xA0;
    case 0xED:
      return second < 0xA0;
    case 0xF0:
      return second >= 0x90;
    case 0xF4:
      return second < 0x90;
    default:
      return true;
  }
}

// As `SequenceLength`, for what is no escape. Bytes that are no UTF-8 are one character each.
std::optional<std::size_t> TextLength(std::string_view bytes) {
  const std::size_t length = CharacterLength(static_cast<unsigned char>(bytes[0]));
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) {
      return std::nullopt;
    }
    if (!IsContinuation(bytes[i])) {
      return 1;
    }
  }
  return length == 0 ? 1 : length;
}

std::optional<Key> KeyOf(std::string_view bytes) {
  for (const Sequence& sequence : kSequences) {
    if (sequence.bytes == bytes) {
      return Key{.name = sequence.name};
    }
  }
  if (static_cast<unsigned char>(bytes[0]) < ' ' || !IsCharacter(bytes)) {
    return std::nullopt;
  }
  return Key{.name = KeyName::Text, .text = std::string(bytes)};
}

}  // namespace

std::vector<Key> KeyReader::Take(std::string_view bytes) {
  waiting += bytes;
  std::vector<Key> keys;
  std::string_view rest = waiting;
  while (!rest.empty()) {
    const auto length = rest[0] == kEscape ? SequenceLength(rest) : TextLength(rest);
    if (!length) {
      break;
    }
    if (auto key = KeyOf(rest.substr(0, *length))) {
      keys.push_back(std::move(*key));
    }
    rest.remove_prefix(*length);
  }
  waiting.erase(0, waiting.size() - rest.size());
  return keys;
}

}  // namespace kestrune
