#include <algorithm>
#include <charconv>
#include <string>
#include <variant>
#include <vector>

#include "connector/message_stream.h"
#include "connector/message_texts.h"
#include "connector/request_reader.h"
#include "fuzz/target.h"
#include "fuzz/utf8.h"
#include "standin/kestrune/completion.h"
#include "standin/kestrune/expectation.h"
#include "standin/kestrune/protocol.h"
#include "standin/kestrune/request_words.h"
#include "standin/kestrune/words.h"

namespace fuzz {
namespace {

// JSON has escapes for control characters that the bridge and the app do not share.
bool IsPlainText(const std::string& text) {
  return IsUtf8(text) && std::ranges::all_of(text, [](char byte) { return static_cast<unsigned char>(byte) >= ' '; });
}

std::string NumberText(const std::optional<std::int32_t>& number) {
  return number ? std::to_string(*number) : std::string();
}

void RequireBridgeUnderstands(const kestrune::Request& sent) {
  const std::string text = kestrune::RequestText(sent);
  const std::string sentBytes = text + '\0';
  MessageStream stream;
  const auto messages = stream.ExtractMessages(sentBytes);
  Require(messages.size() == 1 && messages[0] == text, "a request is one message");
  const Request read(text);
  Require(JsonValue(read, Key::Id, true) == std::to_string(sent.id), "the bridge reads the id that was sent");
  Require(JsonValue(read, Key::Type, true) == std::to_string(sent.type), "the bridge reads the type");
  Require(JsonValue(read, Key::Duration) == NumberText(sent.duration), "the bridge reads the duration");
  Require(JsonValue(read, Key::Quantity) == NumberText(sent.quantity), "the bridge reads the quantity");
  if (IsPlainText(sent.code) && IsPlainText(sent.viewer)) {
    Require(JsonValue(read, Key::Code) == sent.code, "the bridge reads the code");
    Require(ReadViewer(read) == sent.viewer, "the bridge reads the viewer");
  }
}

void RequireAppUnderstands(const std::string& message) {
  const auto event = kestrune::ReadMessage(TimedResponseText(7, 6, message, -5));
  const bool control = std::ranges::any_of(message, [](char byte) {
    return static_cast<unsigned char>(byte) < ' ' && byte != '\n' && byte != '\r' && byte != '\t';
  });
  const auto* answer = std::get_if<kestrune::Answer>(&event);
  Require((answer != nullptr) == (IsUtf8(message) && !control), "the app reads the bridge's answers");
  Require(answer == nullptr ||
              (answer->id == 7 && answer->status == 6 && answer->message == message && answer->timeRemaining == -5),
          "the app reads what the bridge said");
}

void ReadWords(const std::vector<std::string>& words) {
  const auto request = kestrune::ReadSendWords(words);
  if (const auto* sent = std::get_if<kestrune::Request>(&request)) {
    RequireBridgeUnderstands(*sent);
  }
  const auto expectation = kestrune::ReadExpectation(words);
  if (const auto* expected = std::get_if<kestrune::Expectation>(&expectation)) {
    Require(!kestrune::Meets(kestrune::Connected{}, *expected) || expected->subject == kestrune::Subject::Connected,
            "an event meets only what it was asked for");
  }
}

void RequireFittingCompletion(std::string_view line) {
  const kestrune::Completion completion = kestrune::CompleteLine(line, {"send", "stop", "state", "expect"});
  Require(completion.start <= line.size(), "a completion begins in the line");
  const std::string_view typed = line.substr(completion.start);
  const std::string common = kestrune::CommonBeginning(completion.candidates);
  for (const std::string& candidate : completion.candidates) {
    Require(candidate.starts_with(typed) && candidate.starts_with(common), "a completion goes on as the line does");
  }
}

}  // namespace

void ReadAppTexts(std::string_view input) {
  const std::string text(input);
  if (const auto words = kestrune::SplitWords(text)) {
    ReadWords(*words);
  }
  RequireFittingCompletion(text);
  static_cast<void>(kestrune::ReadMessage(text));
  RequireAppUnderstands(text);
}

}  // namespace fuzz
