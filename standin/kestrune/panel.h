// The panel: a web page to start effects and watch the bridge.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "standin/kestrune/http_server.h"
#include "standin/kestrune/printer.h"
#include "standin/kestrune/session.h"

namespace kestrune {

class Panel {
 public:
  // Serves the page on 127.0.0.1 at `port` (for 0 the system picks one) and runs the commands from `next` until they
  // end or one is "quit" or "exit". Returns the exit status. Call it once.
  int Run(std::uint16_t port, Session& consoleSession, Printer& printer, const Session::LineSource& next);

  // Sends the event `json` to every open page, and stores it for pages opened later. Any thread.
  void Publish(const Json& json);

 private:
  HttpReply Reply(const HttpRequest& request);
  [[nodiscard]] HttpReply OpenStream() const;
  [[nodiscard]] HttpReply CarryOut(const HttpRequest& request);
  Session::Result Do(std::string_view line);

  const std::chrono::system_clock::time_point startTime = std::chrono::system_clock::now();
  const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  std::mutex lock;  // held while a command runs
  Session* session = nullptr;

  // Once the server's thread runs, only that thread uses `events`.
  std::deque<std::string> events;  // for pages opened later, oldest first
  // Declared last and so destroyed first, since its thread uses the other members.
  std::unique_ptr<HttpServer> server = MakeHttpServer([this](const HttpRequest& request) { return Reply(request); });
};

// The page's files, embedded in the program.
struct PanelFile {
  std::string_view target;  // the path that a browser requests
  std::string_view type;
  std::string_view content;
};

std::span<const PanelFile> PanelFiles();

}  // namespace kestrune
