#include "connector/message_texts.h"

namespace {

constexpr std::int32_t kGameUpdate = 253;

// The front of every message, with room for the rest of one without a text.
std::string Opening(std::uint32_t id) {
  constexpr std::size_t kCommonLength = 64;
  std::string text;
  text.reserve(kCommonLength);
  text.append("{\"id\":").append(std::to_string(id));
  return text;
}

void AppendStatus(std::string& text, std::int32_t status) {
  text.append(", \"status\":").append(std::to_string(status));
}

void AppendMessage(std::string& text, std::string_view message) {
  if (!message.empty()) {
    text.append(",\"message\":\"").append(JsonEscape(message)).append("\"");
  }
}

}  // namespace

std::string JsonEscape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char byte : text) {
    switch (byte) {
      case '"':
        escaped += "\\\"";
        break;
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\t':
        escaped += "\\t";
        break;
      default:
        escaped += byte;
    }
  }
  return escaped;
}

std::string ResponseText(std::uint32_t id, std::int32_t status, std::string_view message) {
  std::string text = Opening(id);
  AppendStatus(text, status);
  AppendMessage(text, message);
  text.append("}");
  return text;
}

std::string TimedResponseText(std::uint32_t id, std::int32_t status, std::string_view message,
                              std::int32_t timeRemaining) {
  std::string text = Opening(id);
  AppendStatus(text, status);
  text.append(", \"timeRemaining\":").append(std::to_string(timeRemaining));
  AppendMessage(text, message);
  text.append("}");
  return text;
}

std::string GameUpdateText(std::uint32_t requestId, std::int32_t state) {
  std::string text = Opening(requestId);
  text.append(",\"type\":").append(std::to_string(kGameUpdate));
  text.append(",\"state\":").append(std::to_string(state));
  text.append("}");
  return text;
}

std::string EchoReplyText(std::uint32_t id) {
  std::string text = Opening(id);
  text.append(",\"type\":241,\"status\":0}");
  return text;
}
