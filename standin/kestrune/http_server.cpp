#include "standin/kestrune/http_server.h"

#include <cstddef>
#include <deque>
#include <utility>

#include "standin/kestrune/listening.h"

namespace kestrune {
namespace {

constexpr std::size_t kLongestHead = std::size_t{16} << 10;
constexpr std::size_t kLongestBody = std::size_t{64} << 10;
// A browser that has stopped reading must not fill the memory.
constexpr std::size_t kMostUnsent = std::size_t{32} << 20;
constexpr std::string_view kHeadEnd = "\r\n\r\n";

}  // namespace

struct HttpServer::Connection {
  explicit Connection(asio::ip::tcp::socket accepted) : socket(std::move(accepted)) {}

  asio::ip::tcp::socket socket;
  std::string received;
  std::deque<std::string> unsent;  // the first one is being sent
  std::size_t unsentBytes = 0;
  bool isStream = false;
};

HttpServer::HttpServer(std::function<HttpReply(const HttpRequest&)> requestHandler)
    : handler(std::move(requestHandler)) {}

void HttpServer::Stop() {
  context.stop();
  if (thread.joinable()) {
    thread.join();
  }
}

std::string HttpServer::Listen(std::uint16_t wantedPort) {
  std::string problem = ListenOnLoopback(acceptor, wantedPort);
  if (problem.empty()) {
    port = acceptor.local_endpoint().port();
    AcceptAll(acceptor, acceptPause,
              [this](asio::ip::tcp::socket socket) { ReadHead(std::make_shared<Connection>(std::move(socket))); });
    thread = std::thread([this] { context.run(); });
  }
  return problem;
}

void HttpServer::Post(std::function<void()> work) {
  asio::post(context, std::move(work));
}

void HttpServer::SendToStreams(const std::string& text) {
  const std::set<Shared> receivers = streams;
  for (const Shared& stream : receivers) {
    Send(stream, text);
  }
}

void HttpServer::ReadHead(const Shared& connection) {
  asio::async_read_until(connection->socket, asio::dynamic_buffer(connection->received, kLongestHead), kHeadEnd,
                         [this, connection](asio::error_code error, std::size_t size) {
                           if (error == asio::error::not_found) {
                             return Answer(connection, {.status = 413, .body = "the request is too long\n"});
                           }
                           if (error) {
                             return Close(connection);
                           }
                           const std::string_view head(connection->received.data(), size - kHeadEnd.size());
                           auto request = ReadRequestHead(head);
                           const auto length = request ? BodyLength(*request) : std::nullopt;
                           connection->received.erase(0, size);
                           if (!length) {
                             return Answer(connection, {.status = 400, .body = "the request is not understood\n"});
                           }
                           ReadBody(connection, std::move(*request), *length);
                         });
}

void HttpServer::ReadBody(const Shared& connection, HttpRequest request, std::size_t length) {
  if (length > kLongestBody) {
    return Answer(connection, {.status = 413, .body = "the request is too long\n"});
  }
  const std::size_t missing = length > connection->received.size() ? length - connection->received.size() : 0;
  asio::async_read(connection->socket, asio::dynamic_buffer(connection->received), asio::transfer_exactly(missing),
                   [this, connection, length, read = std::move(request)](asio::error_code error, std::size_t) mutable {
                     if (error) {
                       return Close(connection);
                     }
                     read.body = connection->received.substr(0, length);
                     Answer(connection, handler(read));
                   });
}

void HttpServer::Answer(const Shared& connection, const HttpReply& reply) {
  if (reply.isStream) {
    connection->isStream = true;
    streams.insert(connection);
    AwaitEnd(connection);
  }
  Send(connection, ReplyText(reply));
}

void HttpServer::Send(const Shared& connection, std::string text) {
  connection->unsentBytes += text.size();
  if (connection->unsentBytes > kMostUnsent) {
    return Close(connection);
  }
  connection->unsent.push_back(std::move(text));
  if (connection->unsent.size() == 1) {
    SendNext(connection);
  }
}

void HttpServer::SendNext(const Shared& connection) {
  asio::async_write(connection->socket, asio::buffer(connection->unsent.front()),
                    [this, connection](asio::error_code error, std::size_t size) {
                      if (error) {
                        return Close(connection);
                      }
                      connection->unsentBytes -= size;
                      connection->unsent.pop_front();
                      if (!connection->unsent.empty()) {
                        SendNext(connection);
                      } else if (!connection->isStream) {
                        Close(connection);
                      }
                    });
}

// A stream's browser sends nothing more; what is read is its end.
void HttpServer::AwaitEnd(const Shared& connection) {
  connection->received.resize(1);
  connection->socket.async_read_some(asio::buffer(connection->received),
                                     [this, connection](asio::error_code error, std::size_t) {
                                       if (error) {
                                         Close(connection);
                                       } else {
                                         AwaitEnd(connection);
                                       }
                                     });
}

void HttpServer::Close(const Shared& connection) {
  streams.erase(connection);
  asio::error_code ignored;
  connection->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  connection->socket.close(ignored);
}

}  // namespace kestrune
