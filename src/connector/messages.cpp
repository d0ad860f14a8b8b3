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

// A text that can't be logged is refused, whether or not it would be logged.
void LogSending(std::u16string_view what, std::string_view text) {
  RequireUtf8(text);
  if (BridgeConfig::LogTcpMessages()) {
    Log::WriteWide(kTrafficKind, std::u16string(what).append(ToUtf16(text)));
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

std::optional<std::uint32_t> ReadId(const Request& request) {
  const std::optional<std::int32_t> id = request.Number(Key::Id);
  return id && *id >= 0 ? std::optional(static_cast<std::uint32_t>(*id)) : std::nullopt;
}

// The code as the log shows it: nothing when it is not UTF-8, which is no reason to drop the request.
std::u16string LoggedCode(std::string_view code) noexcept {
  try {
    return ToUtf16(code);
  } catch (const std::exception&) {
    return {};
  }
}

void LogReceived(const Command& command) {
  if (!BridgeConfig::LogTcpMessages()) {
    return;
  }
  std::u16string line = u"Received command: " + LoggedCode(command.code);
  if (!command.parameters.empty()) {
    line.append(u" (params: ").append(ToUtf16(command.parameters)).append(u")");
  }
  Log::WriteWide(kTrafficKind, line);
}

}  // namespace

void Connector::HandleMessage(StreamSocket& connection, std::string_view message) {
  const Request request(message);
  const std::optional<std::int32_t> type = request.Number(Key::Type);
  if (!type) {
    LogSkippedMessage("invalid type", message);
    return;
  }
  switch (*type) {
    case 224:
    case 255:
      break;  // known, and nothing to do
    case kEchoRequest:
      Send(connection, EchoReplyText(ReadId(request).value_or(0)));
      break;
    case kStateRequest:
      RecordStateRequest(ReadId(request).value_or(0));
      break;
    case 0:
    case 1:
    case kStopRequest:
      if (const std::optional<std::uint32_t> id = ReadId(request)) {
        HandleEffectRequest(ReadCommand(request, *id, *type));
      } else {
        LogSkippedMessage("invalid id", message);
      }
      break;
    default:
      LogSkippedMessage("unsupported request type", message);
  }
}

void Connector::HandleEffectRequest(std::shared_ptr<Command> command) {
  LogReceived(*command);
  if (command->type == kStopRequest && command->code.empty()) {
    command->code = "stopall";
  }
  LogTraffic(u"Adding command to queue");
  command->receivedAtMs = ElapsedMs();
  QueueCommand(std::move(command));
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

void Connector::SendResponse(std::string text) {
  LogSending(u"Sending Response: ", text);
  Send(std::move(text));
}

void Connector::SendGameUpdate(std::uint32_t requestId, std::int32_t state) noexcept {
  try {
    if (!CurrentConnection()) {
      return;
    }
    std::string text = GameUpdateText(requestId, state);
    LogSending(u"[Kestrune] Sending GameUpdate: ", text);
    Send(std::move(text));
  } catch (const std::exception&) {
    Log::Write(LogLevel::Verb, "SendGameUpdate error\n");
  }
}

void Connector::Send(std::string text) {
  if (const auto connection = CurrentConnection()) {
    Send(*connection, std::move(text));
  }
}

void Connector::Send(StreamSocket& connection, std::string text) {
  text.push_back('\0');
  connection.Send(text);
}
