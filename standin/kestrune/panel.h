// The panel: a page at which a person starts effects and watches what the bridge says.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "standin/kestrune/http_server.h"
#include "standin/kestrune/printer.h"
#include "standin/kestrune/session.h"

namespace kestrune {

class Panel {
 public:
  // What the page asks of the program. Called on the server's thread, until `Stop`.
  struct Services {
    std::function<Session::Result(std::string_view line)> carryOut;
    std::function<bool()> bridgeIsConnected;
  };

  // Serves the page on this port of 127.0.0.1; 0 is one that the system picks. Empty on success, otherwise why not.
  // Once.
  [[nodiscard]] std::string Serve(std::uint16_t port, Services services);

  // Closes every page's connection; the services are not called afterwards.
  void Stop() { server->Stop(); }

  // Where a browser finds the page.
  [[nodiscard]] std::string Address() const;

  // Tells every page, those that are opened later as well, what has just been shown. Any thread.
  void Tell(const Json& json);

 private:
  HttpReply Reply(const HttpRequest& request);
  [[nodiscard]] HttpReply OpenStream() const;
  [[nodiscard]] HttpReply CarryOut(const HttpRequest& request) const;
  void Keep(std::string event);

  const std::chrono::system_clock::time_point startTime = std::chrono::system_clock::now();
  const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  // The rest belongs to the server's thread, once it runs.
  Services services;
  std::deque<std::string> events;  // for pages that are opened later, the oldest first
  // The last: its thread uses the others.
  std::unique_ptr<HttpServer> server = MakeHttpServer([this](const HttpRequest& request) { return Reply(request); });
};

// Serves `panel` on this port and carries out the lines of the console that it was started from, which may be what the
// panel may, until their end or "quit". Returns the exit status. Nothing is served afterwards.
int RunPanel(Panel& panel, std::uint16_t port, Session& session, Printer& printer, const Session::LineSource& next);

// The files of the page, held in the program.
struct PanelFile {
  std::string_view target;  // as a browser asks for it
  std::string_view type;
  std::string_view content;
};

std::span<const PanelFile> PanelFiles();

}  // namespace kestrune
