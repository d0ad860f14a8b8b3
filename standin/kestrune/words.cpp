#include "standin/kestrune/words.h"

#include <fmt/format.h>

namespace kestrune {
namespace {

// Sets the field named `key`. Returns the problem with `key` or `value`; empty on success.
std::string SetField(Request& request, const std::string& key, const std::string& value) {
  const auto number = ReadNumber<std::int32_t>(value);
  if (key == "viewer") {
    request.viewer = value;
  } else if (key == "id" && number && *number > 0) {
    request.id = static_cast<std::uint32_t>(*number);
  } else if (key == "id") {
    return fmt::format("id takes a number from 1 to {}, not '{}'", kHighestId, value);
  } else if (key == "duration") {
    request.duration = number;
    return number ? "" : fmt::format("duration takes whole milliseconds, at most 2147483 seconds, not '{}'", value);
  } else if (key == "quantity") {
    request.quantity = number;
    return number ? "" : fmt::format("quantity takes a whole number, at most 2147483647, not '{}'", value);
  } else {
    return fmt::format("unknown key '{}'", key);
  }
  return {};
}

}  // namespace

std::optional<std::vector<std::string>> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  bool inWord = false;
  bool inQuotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char character = line[i];
    if (!inQuotes && (character == ' ' || character == '\t' || character == '\r')) {
      inWord = false;
      continue;
    }
    if (!inWord) {
      words.emplace_back();
    }
    inWord = true;
    if (character == '"') {
      inQuotes = !inQuotes;
      continue;
    }
    if (inQuotes && character == '\\' && i + 1 < line.size()) {
      character = line[++i];
    }
    words.back().push_back(character);
  }
  if (inQuotes) {
    return std::nullopt;
  }
  return words;
}

std::optional<std::pair<std::string, std::string>> SplitAssignment(std::string_view word) {
  const std::size_t equals = word.find('=');
  if (equals == std::string_view::npos) {
    return std::nullopt;
  }
  return std::pair(std::string(word.substr(0, equals)), std::string(word.substr(equals + 1)));
}

std::variant<Request, Misuse> ReadSendWords(std::span<const std::string> words) {
  if (words.empty() || words[0].empty()) {
    return Misuse{"send needs a code"};
  }
  Request request;
  request.code = words[0];
  for (const std::string& word : words.subspan(1)) {
    const auto assignment = SplitAssignment(word);
    if (!assignment) {
      return Misuse{fmt::format("'{}' is not of the form key=value", word)};
    }
    if (std::string problem = SetField(request, assignment->first, assignment->second); !problem.empty()) {
      return Misuse{std::move(problem)};
    }
  }
  return request;
}

}  // namespace kestrune
