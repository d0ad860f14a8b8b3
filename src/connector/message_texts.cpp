#include "connector/message_texts.h"

namespace {

constexpr std::int32_t kGameUpdate = 253;

std::string Opening(std::uint32_t id) {
  return "{\"id\":" + std::to_string(id);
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
  return text.append("}");
}

std::string TimedResponseText(std::uint32_t id, std::int32_t status, std::string_view message,
                              std::int32_t timeRemaining) {
  std::string text = Opening(id);
  AppendStatus(text, status);
  text.append(", \"timeRemaining\":").append(std::to_string(timeRemaining));
  AppendMessage(text, message);
  return text.append("}");
}

std::string GameUpdateText(std::uint32_t requestId, std::int32_t state) {
  return Opening(requestId)
      .append(",\"type\":")
      .append(std::to_string(kGameUpdate))
      .append(",\"state\":")
      .append(std::to_string(state))
      .append("}");
}

std::string EchoReplyText(std::uint32_t id) {
  return Opening(id).append(",\"type\":241,\"status\":0}");
}
