// Serves one person's browser on the loopback interface. Accepts requests only from the panel's own page and from
// programs that name the panel as their host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kestrune {

struct HttpRequest {
  std::string method;
  std::string target;
  std::string body;
};

struct HttpReply {
  unsigned status = 200;
  std::string type{"text/plain; charset=utf-8"};
  std::string body{};
  bool isStream = false;  // more follows the body for as long as the connection lasts
};

class HttpServer {
 public:
  virtual ~HttpServer() = default;

  // Starts to accept connections on 127.0.0.1; with port 0 the system picks the port. Returns the reason for a failure;
  // empty on success. Call it once, first.
  [[nodiscard]] virtual std::string Listen(std::uint16_t port) = 0;

  // Ends the server for good; `handler` is not called afterwards. Not on the server's thread.
  virtual void Stop() = 0;

  [[nodiscard]] virtual std::uint16_t Port() const = 0;

  // Runs `work` on the server's thread between two requests. Dropped once the server is ending. Any thread.
  virtual void Post(std::function<void()> work) = 0;

  // Sends `text` to everyone whose reply is a stream. On the server's thread only.
  virtual void SendToStreams(const std::string& text) = 0;
};

// `handler` answers the requests, one at a time, on the server's own thread. It gets only requests that are allowed.
std::unique_ptr<HttpServer> MakeHttpServer(std::function<HttpReply(const HttpRequest&)> handler);

}  // namespace kestrune
