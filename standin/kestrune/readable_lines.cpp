#include "standin/kestrune/readable_lines.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <variant>

#include "standin/kestrune/words.h"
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
  const std::string number = std::to_string(id);
  return code.empty() ? number : Joined({number, " (", Printable(code), ")"});
}

struct LineOf {
  std::string_view code;

  std::string operator()(const Connected&) const { return "the bridge is connected"; }

  std::string operator()(const Disconnected& event) const {
    return Joined({"the bridge is gone: ", Printable(event.reason)});
  }

  std::string operator()(const Answer& answer) const {
    std::string line = Joined({"answer ", Subject(answer.id, code), ": ", StatusName(answer.status)});
    if (answer.timeRemaining) {
      line += Joined({", ", Seconds(*answer.timeRemaining), " left"});
    }
    if (!answer.message.empty()) {
      line += Joined({", ", Printable(answer.message)});
    }
    return line;
  }

  std::string operator()(const StateUpdate& update) const {
    std::string line = Joined({"the game is ", StateName(update.state)});
    if (update.requestId != 0) {
      line += Joined({", as asked by ", std::to_string(update.requestId)});
    }
    return line;
  }

  std::string operator()(const EchoReply& reply) const { return Joined({"echo ", std::to_string(reply.id)}); }

  std::string operator()(const Unreadable& message) const {
    return Joined({"not understood: ", Printable(message.text)});
  }
};

std::string_view Ask(const Request& request) {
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
  std::string line = Joined({"sent ", Subject(request.id, request.code), ": ", Ask(request)});
  if (request.duration) {
    line += Joined({", for ", Seconds(*request.duration)});
  }
  if (request.quantity) {
    line += Joined({", quantity ", std::to_string(*request.quantity)});
  }
  if (!request.viewer.empty()) {
    line += Joined({", from ", Printable(request.viewer)});
  }
  return line;
}

std::string CodeLine(const CodeEntry& entry) {
  std::string line(entry.code);
  line.resize(std::max(line.size() + 1, kKindColumn), ' ');
  line += entry.kind;
  line.resize(kSummaryColumn, ' ');
  line += entry.summary;
  if (entry.waitsInSafeArea) {
    line += " (waits in a safe area)";
  }
  if (entry.arguments.empty()) {
    return line;
  }
  line += Joined({"\n", std::string(kSummaryColumn, ' '), entry.code, "_...:"});
  for (const std::string_view argument : entry.arguments) {
    line += Joined({" ", argument});
  }
  return line;
}

std::string CodeHelp(const CodeEntry& entry) {
  std::string example(entry.code);
  std::string arguments = "none";
  if (!entry.arguments.empty()) {
    example += Joined({"_", entry.arguments[0]});
    arguments = Joined({"after \"", entry.code, "_\":"});
    for (const std::string_view argument : entry.arguments) {
      arguments += Joined({" ", argument});
    }
  }
  const bool isTimed = entry.kind == "timed";
  return Joined({entry.code, ": ", entry.summary, "\n", "  kind          ",
                 isTimed ? "timed: lasts its duration, in milliseconds of play" : entry.kind, "\n", "  arguments     ",
                 arguments, "\n", "  in safe areas ", entry.waitsInSafeArea ? "refused" : "applied", "\n",
                 "  refused when  ", entry.refusedWhen.empty() ? "only as every effect is" : entry.refusedWhen, "\n",
                 "  example       send ", example, isTimed ? " duration=10000" : ""});
}

std::string EventLine(const Event& event, std::string_view code) {
  return std::visit(LineOf{code}, event);
}

}  // namespace kestrune
