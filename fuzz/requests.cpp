#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "connector/message_stream.h"
#include "connector/request_reader.h"
#include "fuzz/cuts.h"
#include "fuzz/plain_reader.h"
#include "fuzz/plain_stream.h"
#include "fuzz/target.h"
#include "fuzz/utf8.h"
#include "support/utf.h"

namespace fuzz {
namespace {

using Messages = std::vector<std::string>;

Messages CutTogether(const std::vector<std::string_view>& pieces) {
  MessageStream stream;
  PlainStream plain;
  Messages all;
  for (const std::string_view piece : pieces) {
    // In memory of its own, so that reading beyond it is noticed.
    const std::vector<char> own(piece.begin(), piece.end());
    const Messages messages = stream.ExtractMessages({own.data(), own.size()});
    Require(messages == plain.Extract(piece), "the bytes are cut into messages by the plain rule");
    all.insert(all.end(), messages.begin(), messages.end());
  }
  return all;
}

// Single objects that a 0 byte ends come out as they are, wherever they are cut.
void RequireSameAtAnyCut(const Messages& messages, char cuts) {
  std::string framed(1, cuts);
  Messages objects;
  for (const std::string& message : messages) {
    if (PlainStream().Extract(message) == Messages{message}) {
      objects.push_back(message);
      framed += message + '\0';
    }
  }
  Require(CutTogether(CutByFirstByte(framed)) == objects, "an object is a message, whatever pieces it comes in");
}

struct KeyRow {
  Key key;
  const char* name;
  bool last;
};

constexpr KeyRow kKeys[] = {{Key::Type, "type", true},          {Key::Id, "id", true},
                            {Key::Code, "code", false},         {Key::Duration, "duration", false},
                            {Key::Quantity, "quantity", false}, {Key::Viewer, "viewer", false}};

void RequireSameCommand(const Request& request, const std::string& text) {
  const std::string viewer = plain::Viewer(text);
  const std::string parameters = plain::Parameters(text);
  std::shared_ptr<const Command> command;
  try {
    command = ReadCommand(request, 0, 0);
  } catch (const std::range_error&) {
  }
  Require((command != nullptr) == (IsUtf8(viewer) && IsUtf8(parameters)), "no command without UTF-8, and any with it");
  if (command) {
    Require(command->code == plain::Value(text, "code", false), "the code is read by the plain rule");
    Require(command->viewer == viewer, "the viewer is read by the plain rule");
    Require(command->parameters == parameters, "the parameters are read by the plain rule");
    const auto number = [&](const char* key) { return plain::Number(plain::Value(text, key, false)); };
    Require(command->duration == number("duration").value_or(0), "what is no duration counts as none");
    Require(command->quantity == std::max(number("quantity").value_or(1), 1), "no quantity is less than one");
  }
}

void RequireSameReading(const std::string& text) {
  constexpr std::int32_t kUnread = -7;
  const std::vector<char> own(text.begin(), text.end());
  const Request request({own.data(), own.size()});
  for (const auto& [key, name, last] : kKeys) {
    const std::string value = plain::Value(text, name, last);
    Require(JsonValue(request, key, last) == value, "a key's value is read by the plain rule");
    const auto expected = plain::Number(value);
    std::int32_t number = kUnread;
    Require(ParseInt(value, number) == expected.has_value() && number == expected.value_or(kUnread),
            "a number is read as by strtol");
  }
  RequireSameCommand(request, text);
}

void RequireStrictConversion(const std::string& text) {
  bool converted = true;
  try {
    Require(ToUtf16(text).size() <= text.size(), "no more units than bytes");
  } catch (const std::range_error&) {
    converted = false;
  }
  Require(converted == IsUtf8(text), "UTF-8 and nothing else can be converted");
}

}  // namespace

void ReadRequests(std::string_view input) {
  const Messages messages = CutTogether(CutByFirstByte(input));
  for (const std::string& message : messages) {
    RequireSameReading(message);
    RequireStrictConversion(message);
  }
  RequireSameAtAnyCut(messages, input.empty() ? '\0' : input[0]);
}

}  // namespace fuzz
