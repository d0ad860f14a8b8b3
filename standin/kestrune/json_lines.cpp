#include "standin/kestrune/json_lines.h"

#include <nlohmann/json.hpp>
#include <variant>

namespace kestrune {
namespace {

struct ObjectOf {
  std::string_view code;

  Json operator()(const Connected&) const { return {{"event", "connected"}}; }

  Json operator()(const Disconnected& event) const { return {{"event", "disconnected"}, {"reason", event.reason}}; }

  Json operator()(const Answer& answer) const {
    Json object{{"event", "answer"},
                {"id", answer.id},
                {"status", NameOf(Statuses(), answer.status)},
                {"statusNumber", answer.status}};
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
            {"state", NameOf(States(), update.state)},
            {"stateNumber", update.state},
            {"requestId", update.requestId}};
  }

  Json operator()(const EchoReply& reply) const { return {{"event", "echo"}, {"id", reply.id}}; }

  Json operator()(const Unreadable& message) const { return {{"event", "unreadable"}, {"text", message.text}}; }
};

}  // namespace

std::string JsonText(const Json& json) {
  return json.dump(-1, ' ', true, Json::error_handler_t::replace);
}

Json RequestJson(const Request& request) {
  Json object{{"event", "sent"}};
  object.update(Json::parse(RequestText(request)));
  return object;
}

Json CodeJson(const CodeEntry& entry) {
  return {{"event", "code"},
          {"code", entry.code},
          {"group", entry.group},
          {"kind", entry.kind},
          {"waitsInSafeArea", entry.waitsInSafeArea},
          {"arguments", entry.arguments},
          {"takesLevel", entry.takesLevel},
          {"summary", entry.summary},
          {"refusedWhen", entry.refusedWhen}};
}

Json EventJson(const Event& event, std::string_view code) {
  return std::visit(ObjectOf{code}, event);
}

}  // namespace kestrune
