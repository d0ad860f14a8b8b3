#include "standin/kestrune/expectation.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace kestrune {
namespace {

struct SubjectWord {
  std::string_view word;
  Subject subject;
};

constexpr SubjectWord kSubjects[] = {
    {"connected", Subject::Connected}, {"disconnected", Subject::Disconnected},
    {"answer", Subject::Answer},       {"state", Subject::State},
    {"echo", Subject::Echo},
};

bool SetSubject(Expectation& expectation, std::string_view word) {
  const auto* found = std::ranges::find(kSubjects, word, &SubjectWord::word);
  if (found == std::end(kSubjects)) {
    return false;
  }
  expectation.subject = found->subject;
  return true;
}

// False when the key is unknown or the value can't be read.
bool SetField(Expectation& expectation, const std::string& key, const std::string& value) {
  if (key == "message") {
    expectation.message = value;
    return true;
  }
  if (key == "id") {
    return (expectation.id = ReadNumber<std::uint32_t>(value)).has_value();
  }
  if (key == "status") {
    return (expectation.status = NumberOf(Statuses(), value)).has_value();
  }
  if (key == "timeRemaining") {
    return (expectation.timeRemaining = ReadNumber<std::int32_t>(value)).has_value();
  }
  if (key == "state") {
    expectation.subject = Subject::State;
    return (expectation.state = NumberOf(States(), value)).has_value();
  }
  if (key != "within") {
    return false;
  }
  const auto within = ReadNumber<std::uint32_t>(value);
  if (within) {
    expectation.within = std::chrono::milliseconds(*within);
  }
  return within.has_value();
}

template <class Value>
bool Agrees(const std::optional<Value>& wanted, const std::optional<Value>& actual) {
  return !wanted || wanted == actual;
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
    const bool understood =
        assignment ? SetField(expectation, assignment->first, assignment->second) : SetSubject(expectation, word);
    if (!understood) {
      return Misuse{
          fmt::format("expect does not understand '{}'; it takes {}", word, fmt::join(ExpectationWords(), " "))};
    }
  }
  return expectation;
}

std::vector<std::string_view> ExpectationWords() {
  std::vector<std::string_view> words = {"none"};
  for (const SubjectWord& subject : kSubjects) {
    words.push_back(subject.word);
  }
  words.insert(words.end(), {"id=", "status=", "message=", "timeRemaining=", "state=", "within="});
  return words;
}

bool Meets(const Event& event, const Expectation& expectation) {
  switch (expectation.subject) {
    case Subject::Connected:
      return std::holds_alternative<Connected>(event);
    case Subject::Disconnected:
      return std::holds_alternative<Disconnected>(event);
    case Subject::Answer:
      if (const auto* answer = std::get_if<Answer>(&event)) {
        return Agrees(expectation.id, std::optional(answer->id)) &&
               Agrees(expectation.status, std::optional(answer->status)) &&
               Agrees(expectation.message, std::optional(answer->message)) &&
               Agrees(expectation.timeRemaining, answer->timeRemaining);
      }
      return false;
    case Subject::State:
      if (const auto* update = std::get_if<StateUpdate>(&event)) {
        return Agrees(expectation.id, std::optional(update->requestId)) &&
               Agrees(expectation.state, std::optional(update->state));
      }
      return false;
    case Subject::Echo:
      if (const auto* reply = std::get_if<EchoReply>(&event)) {
        return Agrees(expectation.id, std::optional(reply->id));
      }
      return false;
  }
  return false;
}

}  // namespace kestrune
