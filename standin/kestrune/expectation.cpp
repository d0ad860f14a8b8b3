#include "standin/kestrune/expectation.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace kestrune {
namespace {

constexpr std::string_view kSubjects[] = {"connected", "disconnected", "answer", "state", "echo"};

// Sets the field named `key`. Returns false if the key is unknown or the value can't be parsed.
bool SetField(Expectation& expectation, const std::string& key, const std::string& value) {
  const auto set = [&expectation](const char* name, const auto& number) {
    if (number) {
      expectation.object[name] = *number;
    }
    return number.has_value();
  };
  if (key == "message") {
    return set("message", std::optional(value));
  }
  if (key == "id") {
    return set("id", ReadNumber<std::uint32_t>(value));
  }
  if (key == "status") {
    return set("statusNumber", NumberOf(kStatuses, value));
  }
  if (key == "timeRemaining") {
    return set("timeRemaining", ReadNumber<std::int32_t>(value));
  }
  if (key == "state") {
    expectation.object["event"] = "state";
    return set("stateNumber", NumberOf(kStates, value));
  }
  const auto within = ReadNumber<std::uint32_t>(value);
  expectation.within = std::chrono::milliseconds(within.value_or(0));
  return key == "within" && within;
}

}  // namespace

std::variant<Expectation, Misuse> ReadExpectation(std::span<const std::string> words) {
  Expectation expectation;
  if (!words.empty() && words[0] == "none") {
    expectation.absent = true;
    words = words.subspan(1);
  }
  if (words.empty()) {
    return Misuse{"expect needs something to expect"};
  }
  for (const std::string& word : words) {
    const auto assignment = SplitAssignment(word);
    const bool isSubject = std::ranges::find(kSubjects, word) != std::end(kSubjects);
    if (isSubject) {
      expectation.object["event"] = word;
    } else if (!assignment || !SetField(expectation, assignment->first, assignment->second)) {
      return Misuse{
          fmt::format("expect does not understand '{}'; it takes {}", word, fmt::join(ExpectationWords(), " "))};
    }
  }
  return expectation;
}

std::vector<std::string_view> ExpectationWords() {
  std::vector<std::string_view> words = {"none", "id=", "status=", "message=", "timeRemaining=", "state=", "within="};
  words.insert(words.begin() + 1, std::begin(kSubjects), std::end(kSubjects));
  return words;
}

bool Meets(const Event& event, const Expectation& expectation) {
  const Json object = LineOf(event, {}).json;
  return std::ranges::all_of(expectation.object.items(), [&object](const auto& item) {
    const bool isState = object["event"] == "state";
    const auto actual = object.find(isState && item.key() == "id" ? "requestId" : item.key());
    return actual == object.end() ? item.value() == "" : *actual == item.value();
  });
}

}  // namespace kestrune
