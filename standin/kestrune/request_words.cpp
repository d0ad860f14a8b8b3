#include "standin/kestrune/request_words.h"

#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

// Empty when `value` is taken; otherwise what is wrong with it.
std::string SetField(Request& request, const std::string& key, const std::string& value) {
  if (key == "viewer") {
    request.viewer = value;
    return {};
  }
  if (key == "id") {
    const auto id = ReadNumber<std::uint32_t>(value);
    if (!id || *id == 0 || *id > kHighestId) {
      return Joined({"id takes a number from 1 to 2147483647, not '", value, "'"});
    }
    request.id = *id;
    return {};
  }
  if (key != "duration" && key != "quantity") {
    return Joined({"unknown key '", key, "'"});
  }
  const auto number = ReadNumber<std::int32_t>(value);
  if (!number) {
    return Joined({key, " takes a whole number of 32 bits, not '", value, "'"});
  }
  (key == "duration" ? request.duration : request.quantity) = number;
  return {};
}

}  // namespace

std::span<const std::string_view> SendKeys() {
  static constexpr std::string_view kKeys[] = {"duration", "quantity", "viewer", "id"};
  return kKeys;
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
      return Misuse{Joined({"'", word, "' is not of the form key=value"})};
    }
    if (std::string problem = SetField(request, assignment->first, assignment->second); !problem.empty()) {
      return Misuse{std::move(problem)};
    }
  }
  return request;
}

}  // namespace kestrune
