#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "connector/connector.h"
#include "connector/message_texts.h"
#include "connector/request_reader.h"
#include "support/config.h"
#include "support/log.h"
#include "support/utf.h"

namespace {

constexpr std::int32_t kEchoRequest = 240;
constexpr std::int32_t kStateRequest = 253;

constexpr int kTrafficKind = 0;

void LogTraffic(std::u16string_view line) {
  if (BridgeConfig::LogTcpMessages()) {
    Log::WriteWide(kTrafficKind, line);
  }
}

void LogSkippedMessage(std::string_view reason, std::string_view message) {
  constexpr std::size_t kExcerptBytes = 160;
  if (!BridgeConfig::LogTcpMessages()) {
    return;
  }
  std::string line("[Kestrune] Skipped TCP message (");
  line.append(reason).append("): ").append(message.substr(0, kExcerptBytes));
  if (message.size() > kExcerptBytes) {
    line.append("...");
  }
  Log::WriteWide(kTrafficKind, ToUtf16(line));
}

void RequireUtf8(std::string_view text) {
  static_cast<void>(ToUtf16(text));
}

std::optional<std::uint32_t> ReadId(std::string_view message) {
  std::int32_t id = 0;
  if (!ParseInt(JsonValue(message, "id", Match::Last), id) || id < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(id);
}

// `otherwise` when the key is missing or no number.
std::int32_t ReadNumber(std::string_view message, std::string_view key, std::int32_t otherwise) noexcept {
  std::int32_t number = otherwise;
  try {
    static_cast<void>(ParseInt(JsonValue(message, key, Match::First), number));
  } catch (const std::exception&) {
    return otherwise;
  }
  return number;
}

// Returns the code as the log shows it: nothing when the code is not UTF-8, which is no reason to drop the request.
std::u16string ReadCode(std::string_view message, std::string& code) noexcept {
  try {
    code = JsonValue(message, "code", Match::First);
    return ToUtf16(code);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

void Connector::HandleMessage(std::string_view message) {
  std::int32_t type = 0;
  if (!ParseInt(JsonValue(message, "type", Match::Last), type)) {
    LogSkippedMessage("invalid type", message);
    return;
  }
  switch (type) {
    case 224:
    case 255:
      break;  // known, and nothing to do
    case kEchoRequest:
      Send(EchoReplyText(ReadId(message).value_or(0)));
      break;
    case kStateRequest:
      RecordStateRequest(ReadId(message).value_or(0));
      break;
    case 0:
    case 1:
    case kStopRequest:
      HandleEffectRequest(message, type);
      break;
    default:
      LogSkippedMessage("unsupported request type", message);
  }
}

void Connector::HandleEffectRequest(std::string_view message, std::int32_t type) {
  const std::optional<std::uint32_t> id = ReadId(message);
  if (!id) {
    LogSkippedMessage("invalid id", message);
    return;
  }
  Command command;
  command.id = *id;
  command.type = type;
  std::u16string line = u"Received command: " + ReadCode(message, command.code);
  command.viewer = ReadViewer(message);
  RequireUtf8(command.viewer);
  command.parameters = ReadParameters(message);
  const std::u16string parameters = ToUtf16(command.parameters);
  if (!parameters.empty()) {
    line.append(u" (params: ").append(parameters).append(u")");
  }
  LogTraffic(line);
  command.duration = ReadNumber(message, "duration", 0);
  command.quantity = std::max(ReadNumber(message, "quantity", 1), 1);
  if (type == kStopRequest && command.code.empty()) {
    command.code = "stopall";
  }
  LogTraffic(u"Adding command to queue");
  command.receivedAtMs = ElapsedMs();
  QueueCommand(std::make_shared<const Command>(std::move(command)));
}

void Connector::Respond(std::uint32_t id, EffectStatus status, std::string_view message) noexcept {
  try {
    SendResponse(ResponseText(id, static_cast<std::int32_t>(status), message));
  } catch (const std::exception& error) {
    Log::Write(LogLevel::Verb, "Respond error normal: %s\n", error.what());
  }
}

void Connector::Respond(std::uint32_t id, EffectStatus status, std::string_view message,
                        std::int32_t timeRemaining) noexcept {
  try {
    SendResponse(TimedResponseText(id, static_cast<std::int32_t>(status), message, timeRemaining));
  } catch (const std::exception& error) {
    Log::Write(LogLevel::Verb, "Respond error normal: %s\n", error.what());
  }
}

// A text that can't be logged is not sent, whether or not it would be logged.
void Connector::SendResponse(const std::string& text) {
  LogTraffic(u"Sending Response: " + ToUtf16(text));
  Send(text);
}

void Connector::SendGameUpdate(std::uint32_t requestId, std::int32_t state) noexcept {
  try {
    if (!CurrentConnection()) {
      return;
    }
    const std::string text = GameUpdateText(requestId, state);
    LogTraffic(u"[Kestrune] Sending GameUpdate: " + ToUtf16(text));
    Send(text);
  } catch (const std::exception&) {
    Log::Write(LogLevel::Verb, "SendGameUpdate error\n");
  }
}

void Connector::Send(std::string text) {
  text.push_back('\0');
  if (const auto connection = CurrentConnection()) {
    connection->Send(text);
  }
}
