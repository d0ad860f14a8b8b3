// The panel: a page to start effects and watch the bridge.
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
  // Serves the page on 127.0.0.1 at `port` (with 0 the system picks it) and carries out the console's lines until their
  // end or "quit". Returns the exit status. Call it once.
  int Run(std::uint16_t port, Session& consoleSession, Printer& printer, const Session::LineSource& next);

  // Sends what was just shown to every page, including pages opened later. Any thread.
  void Tell(const Json& json);

 private:
  HttpReply Reply(const HttpRequest& request);
  [[nodiscard]] HttpReply OpenStream() const;
  [[nodiscard]] HttpReply CarryOut(const HttpRequest& request);
  Session::Result Do(std::string_view line);

  const std::chrono::system_clock::time_point startTime = std::chrono::system_clock::now();
  const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  std::mutex lock;  // one command at a time
  Session* session = nullptr;

  // Once the server's thread runs, only that thread uses the rest.
  std::deque<std::string> events;  // for pages that are opened later, the oldest first
  // Declared last, since its thread uses the other members.
  std::unique_ptr<HttpServer> server = MakeHttpServer([this](const HttpRequest& request) { return Reply(request); });
};

// The page's files, embedded in the program.
struct PanelFile {
  std::string_view target;  // as a browser requests it
  std::string_view type;
  std::string_view content;
};

std::span<const PanelFile> PanelFiles();

}  // namespace kestrune
