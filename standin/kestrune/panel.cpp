#include "standin/kestrune/panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "standin/kestrune/effect_codes.h"
#include "standin/kestrune/lines.h"

namespace kestrune {
namespace {

constexpr std::size_t kMaxKeptMessages = 5000;

std::string EventText(std::string_view name, std::string_view data) {
  return fmt::format("event: {}\ndata: {}\n\n", name, data);
}

HttpReply JsonReply(const Json& json, unsigned status = 200) {
  return {.status = status, .type = "application/json", .body = JsonText(json)};
}

HttpReply CodesReply() {
  Json codes = Json::array();
  for (const CodeEntry& entry : AllCodes()) {
    codes.push_back(LineOf(entry).json);
  }
  return JsonReply(codes);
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

int Panel::Run(std::uint16_t port, Session& consoleSession, Printer& printer, const Session::LineSource& next) {
  session = &consoleSession;
  if (const std::string problem = server->Listen(port); !problem.empty()) {
    printer.ShowProblem(problem + " Or choose another port with --panel-port");
    return kExitMisused;
  }
  const std::string address = fmt::format("http://127.0.0.1:{}/", server->Port());
  printer.Show({{{"event", "panel"}, {"address", address}}, "the panel is at " + address});
  for (auto line = next(); line && *line != "quit" && *line != "exit"; line = next()) {
    Do(*line);
  }
  server->Stop();
  return kExitDone;
}

Session::Result Panel::Do(std::string_view line) {
  const std::lock_guard guard(lock);
  return session->Do(line);
}

void Panel::Publish(const Json& json) {
  // Measures from the start with the steady clock, so that setting the system clock doesn't shift the events' times.
  const auto now = startTime + (std::chrono::steady_clock::now() - start);
  const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  Json entry{{"at", static_cast<double>(microseconds) / 1000}};
  entry.update(json);
  server->Post([this, event = EventText("told", JsonText(entry))]() mutable {
    server->SendToStreams(event);
    events.push_back(std::move(event));
    if (events.size() > kMaxKeptMessages) {
      events.pop_front();
    }
  });
}

HttpReply Panel::Reply(const HttpRequest& request) {
  if (request.target == "/command") {
    return request.method == "POST" ? CarryOut(request) : HttpReply{.status = 405, .body = "commands must use POST\n"};
  }
  if (request.method != "GET") {
    return {.status = 405, .body = "only GET is supported\n"};
  }
  if (request.target == "/events") {
    return OpenStream();
  }
  return request.target == "/codes" ? CodesReply() : FileReply(request.target);
}

HttpReply Panel::OpenStream() const {
  // All stored events are sent again, so "begin" tells a page that reconnects to discard what it has.
  HttpReply reply{.type = "text/event-stream", .body = EventText("begin", "{}"), .isStream = true};
  for (const std::string& event : events) {
    reply.body += event;
  }
  // "live" reports whether the bridge is connected, since the "connected" event may have been dropped.
  reply.body += EventText("live", JsonText({{"connected", session->BridgeIsConnected()}}));
  return reply;
}

HttpReply Panel::CarryOut(const HttpRequest& request) {
  const Json command = Json::parse(request.body, nullptr, false);
  if (!command.is_object() || !command.contains("line") || !command["line"].is_string()) {
    return JsonReply({{"ok", false}, {"problem", "a command is an object with a \"line\""}}, 400);
  }
  const Session::Result result = Do(command["line"].get<std::string>());
  Json reply{{"ok", result.problem.empty()}};
  if (!result.problem.empty()) {
    reply["problem"] = result.problem;
  }
  if (result.id != 0) {
    reply["id"] = result.id;
  }
  return JsonReply(reply, HttpStatus(result.exitStatus));
}

}  // namespace kestrune
