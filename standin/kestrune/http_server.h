// An HTTP server on the loopback interface for one person's browser. Accepts requests only from the panel's own page
// and from programs that send the panel's address as the Host.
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
  bool isStream = false;  // the connection stays open, and more text follows the body
};

class HttpServer {
 public:
  virtual ~HttpServer() = default;

  // Starts to accept connections on 127.0.0.1 at `port`; for port 0 the system picks one. Returns an error message;
  // empty on success. Call it once.
  [[nodiscard]] virtual std::string Listen(std::uint16_t port) = 0;

  // Stops the server for good. The handler is not called afterwards. Do not call `Stop` on the server's thread.
  virtual void Stop() = 0;

  [[nodiscard]] virtual std::uint16_t Port() const = 0;

  // Queues `work` to run on the server's thread between two requests. Work that is still queued when the server stops
  // is dropped. Any thread.
  virtual void Post(std::function<void()> work) = 0;

  // Sends `text` to every open stream. Call it on the server's thread only.
  virtual void SendToStreams(const std::string& text) = 0;
};

// `handler` is called on the server's own thread, for one request at a time. The server itself refuses requests with a
// foreign Host or Origin.
std::unique_ptr<HttpServer> MakeHttpServer(std::function<HttpReply(const HttpRequest&)> handler);

}  // namespace kestrune
