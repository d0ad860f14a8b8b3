// Serves one person's browser on the loopback interface.
#pragma once

#include <asio.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "standin/kestrune/http_message.h"

namespace kestrune {

class HttpServer {
 public:
  // `handler` answers the requests, one at a time, on the server's own thread.
  explicit HttpServer(std::function<HttpReply(const HttpRequest&)> handler);

  ~HttpServer() { Stop(); }

  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Takes connections on 127.0.0.1 from now on; port 0 is one that the system picks. Empty on success, otherwise why
  // not. Once, before anything else.
  [[nodiscard]] std::string Listen(std::uint16_t port);

  // Ends the server's work for good; `handler` is not called afterwards. Not on its thread.
  void Stop();

  [[nodiscard]] std::uint16_t Port() const { return port; }

  // Has the server's thread do `work` between two requests. Any thread; dropped once the server is ending.
  void Post(std::function<void()> work);

  // Sends `text` to everyone whose reply is a stream. On the server's thread only.
  void SendToStreams(const std::string& text);

 private:
  struct Connection;
  using Shared = std::shared_ptr<Connection>;

  void ReadHead(const Shared& connection);
  void ReadBody(const Shared& connection, HttpRequest request, std::size_t length);
  void Answer(const Shared& connection, const HttpReply& reply);
  void Send(const Shared& connection, std::string text);
  void SendNext(const Shared& connection);
  void AwaitEnd(const Shared& connection);
  void Close(const Shared& connection);

  std::function<HttpReply(const HttpRequest&)> handler;
  std::uint16_t port = 0;

  // The rest belongs to `thread`, once it runs.
  asio::io_context context{1};
  asio::ip::tcp::acceptor acceptor{context};
  asio::steady_timer acceptPause{context};
  std::set<Shared> streams;
  std::thread thread;
};

}  // namespace kestrune
