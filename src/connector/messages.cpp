#include <array>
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

void LogTraffic(std::u16string_view line) {
  if (BridgeConfig::LogTcpMessages()) {
    Log::WriteWide(LogKind::Traffic, line);
  }
}

// Logs a message before it is sent. Throws std::range_error if `text` is not UTF-8, even if messages are not logged.
void LogSending(std::u16string_view what, std::string_view text) {
  LogTraffic(std::u16string(what).append(ToUtf16(text)));
}

void LogRunError(const std::exception& error) noexcept {
  Log::Write(LogLevel::Verb, "Run error: %s", error.what());
}

// Reads "type" or "id". If the key occurs more than once, the last occurrence counts.
std::optional<std::int32_t> ReadLastNumber(const Request& request, Key key) {
  std::int32_t number = 0;
  return ParseInt(JsonValue(request, key, true), number) ? std::optional(number) : std::nullopt;
}

std::optional<std::uint32_t> ReadId(const Request& request) {
  const std::optional<std::int32_t> id = ReadLastNumber(request, Key::Id);
  return id && *id >= 0 ? std::optional(static_cast<std::uint32_t>(*id)) : std::nullopt;
}

// Returns the code for the log, or an empty string if it is not UTF-8. An exception would drop the request.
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
  Log::WriteWide(LogKind::Traffic, line);
}

}  // namespace

bool Connector::Run() {
  const auto connection = ConnectionToReceive();
  if (!connection) {
    return false;
  }
  if (const char* const reason = ReceiveFrom(*connection)) {
    try {
      Disconnect(connection, reason);
    } catch (const std::exception& error) {
      LogRunError(error);  // the link is down either way; only its log line is missing
    }
  }
  return true;
}

// Reads `socket` and sets `receiving` under one lock. BringUp checks `receiving` under the same lock, so every
// connection has exactly one receive task.
std::shared_ptr<StreamSocket> Connector::ConnectionToReceive() {
  const std::lock_guard hold(connectionLock);
  receiving = socket != nullptr;
  return socket;
}

const char* Connector::ReceiveFrom(StreamSocket& connection) {
  std::array<char, 8192> buffer;  // left uninitialised: only received bytes are read
  const platform::Received received = connection.Receive(buffer.data(), buffer.size());
  switch (received.outcome) {
    case platform::ReceiveOutcome::Bytes:
      HandleChunk(connection, {buffer.data(), received.size});
      break;
    case platform::ReceiveOutcome::WouldBlock:
      break;
    case platform::ReceiveOutcome::Closed:
      return "connection closed";
    case platform::ReceiveOutcome::Failed:
      return "recv failed";
  }
  return nullptr;
}

// After an error, the remaining messages of the chunk are dropped, but the connection stays up.
void Connector::HandleChunk(StreamSocket& connection, std::string_view received) {
  try {
    for (const std::string& message : receiveBuffer.ExtractMessages(received)) {
      HandleMessage(connection, message);
    }
  } catch (const std::exception& error) {
    LogRunError(error);
  }
}

void Connector::HandleMessage(StreamSocket& connection, std::string_view message) {
  const Request request(message);
  const std::optional<std::int32_t> type = ReadLastNumber(request, Key::Type);
  if (!type) {
    LogSkippedMessage("invalid type", message);
    return;
  }
  switch (*type) {
    case 224:
    case 255:
      break;  // known, but needs no action
    case kEchoRequest:
      SendEchoReply(connection, ReadId(request).value_or(0));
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
    // The protocol requires this code. In a stop request it matches no effect, so StopEffect only stops the effect with
    // the request's id.
    command->code = "stopall";
  }
  LogTraffic(u"Adding command to queue");
  command->receivedAtMs = ElapsedMs();
  QueueCommand(std::move(command));
}

void Connector::LogSkippedMessage(std::string_view reason, std::string_view message) {
  constexpr std::size_t kExcerptBytes = 160;
  if (!BridgeConfig::LogTcpMessages()) {
    return;
  }
  std::string line("[Kestrune] Skipped TCP message (");
  line.append(reason).append("): ").append(message.substr(0, kExcerptBytes));
  if (message.size() > kExcerptBytes) {
    line.append("...");
  }
  Log::WriteWide(LogKind::Traffic, ToUtf16(line));
}

void Connector::SendEchoReply(StreamSocket& connection, std::uint32_t id) {
  Send(connection, EchoReplyText(id));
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
