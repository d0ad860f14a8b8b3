#include "standin/kestrune/readable_lines.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <variant>

#include "support/utf.h"

namespace kestrune {
namespace {

constexpr std::size_t kKindColumn = 18;
constexpr std::size_t kSummaryColumn = 27;

bool IsUtf8(std::string_view text) {
  try {
    (void)ToUtf16(text);
    return true;
  } catch (const std::range_error&) {
    return false;
  }
}

std::string Seconds(std::int32_t milliseconds) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.1f s", milliseconds / 1000.0);
  return text.data();
}

std::string Subject(std::uint32_t id, std::string_view code) {
  return std::to_string(id) + (code.empty() ? std::string() : " (" + Printable(code) + ")");
}

struct LineOf {
  std::string_view code;

  std::string operator()(const Connected&) const { return "the bridge is connected"; }

  std::string operator()(const Disconnected& event) const { return "the bridge is gone: " + Printable(event.reason); }

  std::string operator()(const Answer& answer) const {
    std::string line = "answer " + Subject(answer.id, code) + ": " + StatusName(answer.status);
    if (answer.timeRemaining) line += ", " + Seconds(*answer.timeRemaining) + " left";
    if (!answer.message.empty()) line += ", " + Printable(answer.message);
    return line;
  }

  std::string operator()(const StateUpdate& update) const {
    const std::string line = "the game is " + StateName(update.state);
    return update.requestId == 0 ? line : line + ", as asked by " + std::to_string(update.requestId);
  }

  std::string operator()(const EchoReply& reply) const { return "echo " + std::to_string(reply.id); }

  std::string operator()(const Unreadable& message) const { return "not understood: " + Printable(message.text); }
};

std::string Ask(const Request& request) {
  switch (request.type) {
    case kStop:
      return "stop";
    case kState:
      return "the state, please";
    case kEcho:
      return "echo, please";
    default:
      return "start";
  }
}

}  // namespace

std::string Printable(std::string_view text) {
  const bool isUtf8 = IsUtf8(text);
  std::string printable;
  const auto put = [&printable](unsigned char byte) {
    std::array<char, 5> escaped{};
    std::snprintf(escaped.data(), escaped.size(), "\\x%02X", static_cast<unsigned>(byte));
    printable += escaped.data();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // C2 80 to C2 9F are the control characters beyond ASCII.
    const bool beginsControl = isUtf8 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (beginsControl) {
      put(byte);
      put(static_cast<unsigned char>(text[++i]));
    } else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !isUtf8)) {
      put(byte);
    } else {
      printable.push_back(text[i]);
    }
  }
  return printable;
}

std::string RequestLine(const Request& request) {
  std::string line = "sent " + Subject(request.id, request.code) + ": " + Ask(request);
  if (request.duration) line += ", for " + Seconds(*request.duration);
  if (request.quantity) line += ", " + std::to_string(*request.quantity) + " times";
  if (!request.viewer.empty()) line += ", from " + Printable(request.viewer);
  return line;
}

std::string CodeLine(const CodeEntry& entry) {
  std::string line(entry.code);
  line.resize(std::max(line.size() + 1, kKindColumn), ' ');
  line += entry.kind;
  line.resize(kSummaryColumn, ' ');
  line += entry.summary;
  if (entry.waitsInSafeArea) line += " (waits in a safe area)";
  if (entry.arguments.empty()) return line;
  line += "\n" + std::string(kSummaryColumn, ' ') + std::string(entry.code) + "_...:";
  for (const std::string_view argument : entry.arguments) line += " " + std::string(argument);
  return line;
}

std::string EventLine(const Event& event, std::string_view code) {
  return std::visit(LineOf{code}, event);
}

}  // namespace kestrune
