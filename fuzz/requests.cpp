// Fuzzes the connector's message reading. The first byte is the seed for splitting the rest into pieces. If it is 0,
// the rest is one piece.
#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "connector/message_stream.h"
#include "connector/request_reader.h"
#include "fuzz/plain_reader.h"
#include "fuzz/require.h"
#include "support/utf.h"

namespace plain = fuzz::plain;
using fuzz::Require;

namespace {

using Messages = std::vector<std::string>;

Messages Extract(char cuts, std::string_view input) {
  std::minstd_rand random(static_cast<unsigned char>(cuts));
  MessageStream stream;
  plain::Stream plainStream;
  Messages all;
  while (!input.empty()) {
    constexpr std::size_t kMaxPiece = 24;
    const std::size_t size =
        cuts == '\0' ? input.size() : std::min<std::size_t>(1 + random() % kMaxPiece, input.size());
    // Copied, so that AddressSanitizer detects a read beyond the piece.
    const std::vector<char> piece(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(size));
    const Messages messages = stream.ExtractMessages({piece.data(), piece.size()});
    Require(messages == plainStream.Extract(input.substr(0, size)),
            "the bytes are cut into messages by the plain rule");
    all.insert(all.end(), messages.begin(), messages.end());
    input.remove_prefix(size);
  }
  return all;
}

void RequireSameCommand(const Request& request, const std::string& text) {
  const std::string viewer = plain::Viewer(text);
  const std::string parameters = plain::Parameters(text);
  std::shared_ptr<const Command> command;
  try {
    command = ReadCommand(request, 0, 0);
  } catch (const std::range_error&) {
  }
  Require((command != nullptr) == (plain::Utf16(viewer) && plain::Utf16(parameters)), "only UTF-8 makes a command");
  if (command) {
    const auto number = [&](const char* key) { return plain::Number(plain::Value(text, key, false)); };
    Require(command->code == plain::Value(text, "code", false) && command->viewer == viewer &&
                command->parameters == parameters && command->duration == number("duration").value_or(0) &&
                command->quantity == std::max(number("quantity").value_or(1), 1),
            "a command is read by the plain rule");
  }
}

void RequireSameReading(const std::string& text) {
  const std::vector<char> own(text.begin(), text.end());
  const Request request({own.data(), own.size()});
  for (const auto& [key, name] : {std::pair(Key::Type, "type"), std::pair(Key::Id, "id")}) {
    const std::string value = plain::Value(text, name, true);
    Require(JsonValue(request, key, true) == value, "a key's last value is read by the plain rule");
    const auto expected = plain::Number(value);
    constexpr std::int32_t kUnread = -7;
    std::int32_t number = kUnread;
    Require(ParseInt(value, number) == expected.has_value() && number == expected.value_or(kUnread),
            "a number is read as by strtoll");
  }
  RequireSameCommand(request, text);
}

void RequireSameConversion(const std::string& text) {
  std::optional<std::u16string> converted;
  try {
    converted = ToUtf16(text);
  } catch (const std::range_error&) {
  }
  Require(converted == plain::Utf16(text), "a text is converted as by iconv");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const char cuts = input.empty() ? '\0' : input[0];
  const Messages messages = Extract(cuts, input.substr(std::min<std::size_t>(size, 1)));
  for (const std::string& message : messages) {
    RequireSameReading(message);
    RequireSameConversion(message);
  }
  return 0;
}
