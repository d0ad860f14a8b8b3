#include "standin/kestrune/panel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include "standin/kestrune/code_list.h"
#include "standin/kestrune/json_lines.h"
#include "standin/kestrune/panel_files.h"
#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

constexpr std::size_t kMostKept = 5000;
constexpr std::string_view kJson = "application/json";

std::string EventText(std::string_view name, std::string_view data) {
  return Joined({"event: ", name, "\ndata: ", data, "\n\n"});
}

HttpReply CodesReply() {
  HttpReply reply{.type = std::string(kJson), .body = "["};
  for (const CodeEntry& entry : AllCodes()) {
    reply.body += Joined({reply.body.size() > 1 ? ",\n" : "", CodeJson(entry)});
  }
  reply.body += "]\n";
  return reply;
}

HttpReply FileReply(std::string_view target) {
  const auto files = PanelFiles();
  const auto file = std::ranges::find(files, target, &PanelFile::target);
  if (file == files.end()) {
    return {.status = 404, .body = "there is nothing here\n"};
  }
  return {.type = std::string(file->type), .body = std::string(file->content)};
}

unsigned HttpStatus(int exitStatus) {
  switch (exitStatus) {
    case kExitDone:
      return 200;
    case kExitMisused:
      return 400;
    default:
      return 409;
  }
}

}  // namespace

Panel::Panel() : server([this](const HttpRequest& request) { return Reply(request); }) {}

std::string Panel::Serve(std::uint16_t port, Services offered) {
  services = std::move(offered);
  return server.Listen(port);
}

std::string Panel::Address() const {
  return Joined({"http://127.0.0.1:", std::to_string(server.Port()), "/"});
}

void Panel::Tell(std::string_view json) {
  // By the steady clock, so that the time between two events is right whatever happens to the time of day.
  const auto now = startTime + (std::chrono::steady_clock::now() - start);
  const std::chrono::duration<double, std::milli> at = now.time_since_epoch();
  std::array<char, 32> atText{};
  std::snprintf(atText.data(), atText.size(), "%.3f", at.count());
  server.Post([this, event = EventText("told", Joined({"{\"at\":", atText.data(), ",", json.substr(1)}))]() mutable {
    server.SendToStreams(event);
    Keep(std::move(event));
  });
}

HttpReply Panel::Reply(const HttpRequest& request) {
  if (request.target == "/command") {
    return request.method == "POST" ? CarryOut(request) : HttpReply{.status = 405, .body = "a command is posted\n"};
  }
  if (request.method != "GET") {
    return {.status = 405, .body = "this can only be read\n"};
  }
  if (request.target == "/events") {
    return OpenStream();
  }
  return request.target == "/codes" ? CodesReply() : FileReply(request.target);
}

HttpReply Panel::OpenStream() const {
  // A page that comes back after its connection was lost starts afresh.
  HttpReply reply{.type = "text/event-stream", .body = EventText("begin", "{}"), .isStream = true};
  for (const std::string& event : events) {
    reply.body += event;
  }
  // The word of it may be among the events that are no longer kept.
  reply.body += EventText("live", services.bridgeIsConnected() ? R"({"connected":true})" : R"({"connected":false})");
  return reply;
}

HttpReply Panel::CarryOut(const HttpRequest& request) const {
  const auto line = ReadCommandJson(request.body);
  if (!line) {
    return {.status = 400, .body = "a command is an object with a \"line\"\n"};
  }
  const Session::Result result = services.carryOut(*line);
  return {.status = HttpStatus(result.exitStatus), .type = std::string(kJson), .body = ResultJson(result.problem)};
}

void Panel::Keep(std::string event) {
  events.push_back(std::move(event));
  if (events.size() > kMostKept) {
    events.pop_front();
  }
}

}  // namespace kestrune
