#include "standin/kestrune/lines.h"

#include <fmt/format.h>

#include <cstddef>
#include <stdexcept>
#include <variant>

#include "support/utf.h"

namespace kestrune {
namespace {

constexpr std::string_view kMarkdownHead = R"(# Effect codes

<!-- Written by `kestrune list --markdown`. Change src/effects/catalogue.cpp and write it again. -->

A request contains a code. If the table lists arguments for a code, append one of them after "_", as in `skin_teal`. A
weapon's code may end with an upgrade level: `weapl_dagger_3`.

- A *timed* effect lasts for its duration, pauses while the game can't be played, and is then undone. Without a duration
  it has no end: only a stop request with its code undoes it. `stopall` and `clearState` undo all running effects that
  have a duration.
- Every effect is refused (`NotApplied`, "effect could not be applied") while the game is loading, plays a scene or has
  been ready for less than 2 s, while the player is dead or resting at a grace, and when the bridge can't find the
  values it needs. The last column lists further reasons.
- A code or argument that is not listed is answered with `Failure`, "unknown effect". Only a spawn with an unknown
  argument is refused instead.
- If two timed effects change the same value, for example `skin_red` and then `skin_blue`, the newer one shows while
  both run. Each undo restores the last saved value. `skin_blue` saved red when it started, so red comes back when
  either effect ends.
)";

constexpr std::string_view kTableHead =
    "| code | arguments | kind | in a safe area | what it changes | refused when |\n"
    "|---|---|---|---|---|---|\n";

bool IsUtf8(std::string_view text) {
  try {
    RequireUtf8(text);
    return true;
  } catch (const std::range_error&) {
    return false;
  }
}

std::string Seconds(std::int32_t milliseconds) {
  return fmt::format("{:.1f} s", milliseconds / 1000.0);
}

std::string Subject(std::uint32_t id, std::string_view code) {
  return code.empty() ? fmt::format("{}", id) : fmt::format("{} ({})", id, Printable(code));
}

Colour ColourOf(std::int32_t status) {
  switch (status) {
    case kSuccess:
    case kResumed:
    case kFinished:
      return Colour::Green;
    case kNotApplied:
    case kPaused:
      return Colour::Yellow;
    default:
      return Colour::Red;
  }
}

struct EventLine {
  std::string_view code;

  Line operator()(const Connected&) const {
    return {{{"event", "connected"}}, "the bridge is connected", Colour::Green};
  }

  Line operator()(const Disconnected& event) const {
    return {{{"event", "disconnected"}, {"reason", event.reason}},
            "the bridge is gone: " + Printable(event.reason),
            Colour::Red};
  }

  Line operator()(const Answer& answer) const {
    const std::string status = NameOf(kStatuses, answer.status);
    Line line{{{"event", "answer"}, {"id", answer.id}, {"status", status}, {"statusNumber", answer.status}},
              fmt::format("answer {}: {}", Subject(answer.id, code), status),
              ColourOf(answer.status)};
    if (!code.empty()) {
      line.json["code"] = code;
    }
    if (answer.timeRemaining) {
      line.text += fmt::format(", {} left", Seconds(*answer.timeRemaining));
    }
    if (!answer.message.empty()) {
      line.json["message"] = answer.message;
      line.text += ", " + Printable(answer.message);
    }
    if (answer.timeRemaining) {
      line.json["timeRemaining"] = *answer.timeRemaining;
    }
    return line;
  }

  Line operator()(const StateUpdate& update) const {
    const std::string state = NameOf(kStates, update.state);
    const std::string asked = update.requestId == 0 ? "" : fmt::format(", requested by {}", update.requestId);
    return {{{"event", "state"}, {"state", state}, {"stateNumber", update.state}, {"requestId", update.requestId}},
            fmt::format("the game is {}{}", state, asked),
            Colour::Blue};
  }

  Line operator()(const EchoReply& reply) const {
    return {{{"event", "echo"}, {"id", reply.id}}, fmt::format("echo {}", reply.id), Colour::Blue};
  }

  Line operator()(const Unreadable& message) const {
    return {
        {{"event", "unreadable"}, {"text", message.text}}, "not understood: " + Printable(message.text), Colour::Red};
  }
};

std::string_view Ask(const Request& request) {
  switch (request.type) {
    case kStop:
      return "stop";
    case kState:
      return "state request";
    case kEcho:
      return "echo request";
    default:
      return "start";
  }
}

}  // namespace

std::string Printable(std::string_view text) {
  const bool isUtf8 = IsUtf8(text);
  std::string printable;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // C2 80 to C2 9F are the control characters beyond ASCII.
    const bool beginsControl = isUtf8 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (beginsControl) {
      printable += fmt::format("\\x{:02X}\\x{:02X}", byte, static_cast<unsigned char>(text[++i]));
    } else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !isUtf8)) {
      printable += fmt::format("\\x{:02X}", byte);
    } else {
      printable.push_back(text[i]);
    }
  }
  return printable;
}

std::string JsonText(const Json& json) {
  return json.dump(-1, ' ', true, Json::error_handler_t::replace);
}

std::string Painted(std::string_view text, Colour colour) {
  return colour == Colour::Plain ? std::string(text) : fmt::format("\x1b[{}m{}\x1b[0m", static_cast<int>(colour), text);
}

Line LineOf(const Request& request) {
  Json json{{"event", "sent"}};
  json.update(Json::parse(RequestText(request)));
  std::string line = fmt::format("sent {}: {}", Subject(request.id, request.code), Ask(request));
  if (request.duration) {
    line += *request.duration > 0 ? fmt::format(", for {}", Seconds(*request.duration)) : ", without an end";
  }
  if (request.quantity) {
    line += fmt::format(", quantity {}", *request.quantity);
  }
  if (!request.viewer.empty()) {
    line += ", from " + Printable(request.viewer);
  }
  return {json, line, Colour::Faint};
}

Line LineOf(const Event& event, std::string_view code) {
  return std::visit(EventLine{code}, event);
}

Line LineOf(const CodeEntry& entry) {
  std::string line = fmt::format("{:17} {:8} {}{}", entry.code, entry.kind, entry.summary,
                                 entry.waitsInSafeArea ? " (refused in a safe area)" : "");
  if (!entry.arguments.empty()) {
    line += fmt::format("\n{:27}{}_...: {}", "", entry.code, fmt::join(entry.arguments, " "));
  }
  return {{{"event", "code"},
           {"code", entry.code},
           {"group", entry.group},
           {"kind", entry.kind},
           {"waitsInSafeArea", entry.waitsInSafeArea},
           {"arguments", entry.arguments},
           {"takesLevel", entry.takesLevel},
           {"summary", entry.summary},
           {"refusedWhen", entry.refusedWhen}},
          line};
}

Line HelpOf(const CodeEntry& entry) {
  std::string example(entry.code);
  std::string arguments = "none";
  if (!entry.arguments.empty()) {
    example += fmt::format("_{}", entry.arguments[0]);
    arguments = fmt::format("after \"{}_\": {}{}", entry.code, fmt::join(entry.arguments, " "),
                            entry.takesLevel ? "; then optionally \"_\" and a level, 0 to 25" : "");
    example += entry.takesLevel ? "_3" : "";
  }
  const bool isTimed = entry.kind == "timed";
  const std::string text = fmt::format(
      "{}: {}\n"
      "  kind          {}\n"
      "  arguments     {}\n"
      "  in safe areas {}\n"
      "  refused when  {}\n"
      "  example       send {}{}",
      entry.code, entry.summary, isTimed ? "timed: lasts its duration, in milliseconds of play" : entry.kind, arguments,
      entry.waitsInSafeArea ? "refused" : "applied",
      entry.refusedWhen.empty() ? "only while loading, in a scene, dead or resting" : entry.refusedWhen, example,
      isTimed ? " duration=10000" : "");
  return {LineOf(entry).json, text};
}

std::string CodesAsMarkdown(std::span<const CodeEntry> entries) {
  std::string text(kMarkdownHead);
  std::string_view group;
  for (const CodeEntry& entry : entries) {
    if (entry.group != group) {
      group = entry.group;
      text += fmt::format("\n## {}\n\n{}", group, kTableHead);
    }
    const std::string arguments =
        entry.arguments.empty() ? std::string() : fmt::format("`{}`", fmt::join(entry.arguments, "` `"));
    text += fmt::format("| `{}` | {} | {} | {} | {} | {} |\n", entry.code, arguments, entry.kind,
                        entry.waitsInSafeArea ? "refused" : "applied", entry.summary, entry.refusedWhen);
  }
  return text;
}

}  // namespace kestrune
