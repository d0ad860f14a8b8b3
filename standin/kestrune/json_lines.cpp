#include "standin/kestrune/json_lines.h"

#include <nlohmann/json.hpp>
#include <variant>

namespace kestrune {
namespace {

using Json = nlohmann::ordered_json;

// ASCII, so that no reader has to agree on an encoding; bytes that are no UTF-8 are replaced.
std::string Dump(const Json& object) {
  return object.dump(-1, ' ', true, Json::error_handler_t::replace);
}

struct ObjectOf {
  std::string_view code;

  Json operator()(const Connected&) const { return {{"event", "connected"}}; }

  Json operator()(const Disconnected& event) const { return {{"event", "disconnected"}, {"reason", event.reason}}; }

  Json operator()(const Answer& answer) const {
    Json object{
        {"event", "answer"}, {"id", answer.id}, {"status", StatusName(answer.status)}, {"statusNumber", answer.status}};
    if (!code.empty()) {
      object["code"] = code;
    }
    if (!answer.message.empty()) {
      object["message"] = answer.message;
    }
    if (answer.timeRemaining) {
      object["timeRemaining"] = *answer.timeRemaining;
    }
    return object;
  }

  Json operator()(const StateUpdate& update) const {
    return {{"event", "state"},
            {"state", StateName(update.state)},
            {"stateNumber", update.state},
            {"requestId", update.requestId}};
  }

  Json operator()(const EchoReply& reply) const { return {{"event", "echo"}, {"id", reply.id}}; }

  Json operator()(const Unreadable& message) const { return {{"event", "unreadable"}, {"text", message.text}}; }
};

}  // namespace

std::string ListeningJson(std::uint16_t port) {
  return Dump({{"event", "listening"}, {"port", port}});
}

std::string PanelJson(std::string_view address) {
  return Dump({{"event", "panel"}, {"address", address}});
}

std::string RequestJson(const Request& request) {
  Json object{{"event", "sent"}};
  object.update(Json::parse(RequestText(request)));
  return Dump(object);
}

std::string BytesJson(std::string_view text) {
  return Dump({{"event", "sent"}, {"text", text}});
}

std::string ExpectationJson(std::string_view words, bool met) {
  return Dump({{"event", met ? "met" : "unmet"}, {"expected", words}});
}

std::string ProblemJson(std::string_view problem) {
  return Dump({{"event", "error"}, {"message", problem}});
}

std::string CodeJson(const CodeEntry& entry) {
  return Dump({{"event", "code"},
               {"code", entry.code},
               {"group", entry.group},
               {"kind", entry.kind},
               {"waitsInSafeArea", entry.waitsInSafeArea},
               {"arguments", entry.arguments},
               {"takesLevel", entry.takesLevel},
               {"summary", entry.summary},
               {"refusedWhen", entry.refusedWhen}});
}

std::string ResultJson(std::string_view problem) {
  return Dump(problem.empty() ? Json{{"ok", true}} : Json{{"ok", false}, {"problem", problem}});
}

std::optional<std::string> ReadCommandJson(std::string_view text) {
  const Json command = Json::parse(text, nullptr, false);
  const auto line = command.is_object() ? command.find("line") : command.end();
  if (line == command.end() || !line->is_string()) {
    return std::nullopt;
  }
  return line->get<std::string>();
}

std::string EventJson(const Event& event, std::string_view code) {
  return Dump(std::visit(ObjectOf{code}, event));
}

}  // namespace kestrune
