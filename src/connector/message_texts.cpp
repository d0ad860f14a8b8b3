#include "connector/message_texts.h"

namespace {

std::string JsonStart(std::uint32_t id) {
  return "{\"id\":" + std::to_string(id);
}

std::string MessageField(std::string_view message) {
  return message.empty() ? "" : ",\"message\":\"" + JsonEscape(message) + "\"";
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
  return JsonStart(id) + ", \"status\":" + std::to_string(status) + MessageField(message) + "}";
}

std::string TimedResponseText(std::uint32_t id, std::int32_t status, std::string_view message,
                              std::int32_t timeRemaining) {
  return JsonStart(id) + ", \"status\":" + std::to_string(status) +
         ", \"timeRemaining\":" + std::to_string(timeRemaining) + MessageField(message) + "}";
}

std::string GameUpdateText(std::uint32_t requestId, std::int32_t state) {
  return JsonStart(requestId) + ",\"type\":253,\"state\":" + std::to_string(state) + "}";
}

std::string EchoReplyText(std::uint32_t id) {
  return JsonStart(id) + ",\"type\":241,\"status\":0}";
}
