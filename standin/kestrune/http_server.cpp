#include "standin/kestrune/http_server.h"

#include <fmt/format.h>

#include <cstddef>
#include <deque>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "standin/kestrune/listener.h"

namespace kestrune {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using boost::system::error_code;
using Parser = http::request_parser<http::string_body>;
using Message = Parser::value_type;

constexpr std::uint32_t kMaxHead = std::uint32_t{16} << 10;
constexpr std::uint32_t kMaxBody = std::uint32_t{64} << 10;
// Limits the bytes queued for one connection, in case a browser stops reading.
constexpr std::size_t kMaxUnsent = std::size_t{32} << 20;

struct Connection {
  explicit Connection(tcp::socket accepted) : socket(std::move(accepted)) {
    parser.header_limit(kMaxHead);
    parser.body_limit(kMaxBody);
  }

  tcp::socket socket;
  boost::beast::flat_buffer received{kMaxHead + kMaxBody};
  Parser parser;
  std::deque<std::string> unsent;  // the first one is being sent
  std::size_t unsentBytes = 0;
  bool isStream = false;
};

using Shared = std::shared_ptr<Connection>;

template <class Text>
std::string Copy(const Text& text) {
  return {text.data(), text.size()};
}

// Returns the field's value; empty if the field is missing or occurs more than once.
std::string OnlyValue(const Message& request, http::field field) {
  return request.count(field) == 1 ? Copy(request[field]) : std::string();
}

bool IsOurAddress(std::string_view address, std::string_view scheme, std::uint16_t port) {
  return address == fmt::format("{}127.0.0.1:{}", scheme, port) ||
         address == fmt::format("{}localhost:{}", scheme, port);
}

// Returns a reply that refuses the request, or one with an empty body if the request is allowed. Only the panel's own
// page and programs on this machine may use the panel.
HttpReply Refusal(const Message& request, std::uint16_t port) {
  if (!IsOurAddress(OnlyValue(request, http::field::host), "", port)) {
    return {.status = 403, .body = "refused: the Host is not this panel's address on this machine\n"};
  }
  if (request.count(http::field::origin) > 0 &&
      !IsOurAddress(OnlyValue(request, http::field::origin), "http://", port)) {
    return {.status = 403, .body = "refused: the Origin is not the panel\n"};
  }
  // A page from another site can't send application/json without a preflight request.
  const std::string type = OnlyValue(request, http::field::content_type);
  if (request.method() == http::verb::post && type.substr(0, type.find(';')) != "application/json") {
    return {.status = 415, .body = "refused: the Content-Type must be application/json\n"};
  }
  return {};
}

// Builds the reply to a request that can't be read. Returns false if the client has disconnected.
bool ExplainFailure(const error_code& error, HttpReply& reply) {
  if (error == http::error::header_limit || error == http::error::body_limit || error == http::error::buffer_overflow) {
    reply = {.status = 413, .body = "the request is too long\n"};
    return true;
  }
  reply = {.status = 400, .body = "the request is not understood\n"};
  return error.category() == make_error_code(http::error::bad_method).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

// Returns the bytes of the HTTP response. Its headers disable caching and block loading from other servers.
std::string ReplyText(const HttpReply& reply) {
  http::response<http::string_body> response(static_cast<http::status>(reply.status), 11, reply.body);
  response.set(http::field::connection, "close");
  response.set(http::field::content_type, reply.type);
  response.set(http::field::cache_control, "no-store");
  response.set("X-Content-Type-Options", "nosniff");
  response.set("Referrer-Policy", "no-referrer");
  response.set("Content-Security-Policy",
               "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src data:; "
               "base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
  if (!reply.isStream) {
    response.prepare_payload();
  }
  std::ostringstream text;
  text << response;
  return text.str();
}

class Network final : public HttpServer {
 public:
  explicit Network(std::function<HttpReply(const HttpRequest&)> requestHandler) : handler(std::move(requestHandler)) {}

  ~Network() override { End(); }

  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  std::string Listen(std::uint16_t wantedPort) override {
    std::string problem = listener.Open(wantedPort);
    if (problem.empty()) {
      port = listener.Port();
      thread = std::thread([this] { context.run(); });
    }
    return problem;
  }

  void Stop() override { End(); }

  [[nodiscard]] std::uint16_t Port() const override { return port; }

  void Post(std::function<void()> work) override { asio::post(context, std::move(work)); }

  void SendToStreams(const std::string& text) override {
    const std::set<Shared> receivers = streams;
    for (const Shared& stream : receivers) {
      Send(stream, text);
    }
  }

 private:
  void End() {
    context.stop();
    if (thread.joinable()) {
      thread.join();
    }
  }

  void Read(const Shared& connection) {
    http::async_read(connection->socket, connection->received, connection->parser,
                     [this, connection](error_code error, std::size_t) {
                       HttpReply reply;
                       if (!error) {
                         Answer(connection, ReplyTo(connection->parser.get()));
                       } else if (ExplainFailure(error, reply)) {
                         Answer(connection, reply);
                       } else {
                         Close(connection);
                       }
                     });
  }

  HttpReply ReplyTo(const Message& request) {
    HttpReply refusal = Refusal(request, port);
    return refusal.body.empty() ? handler({Copy(request.method_string()), Copy(request.target()), request.body()})
                                : refusal;
  }

  void Answer(const Shared& connection, const HttpReply& reply) {
    if (reply.isStream) {
      connection->isStream = true;
      streams.insert(connection);
      AwaitEnd(connection);
    }
    Send(connection, ReplyText(reply));
  }

  void Send(const Shared& connection, std::string text) {
    connection->unsentBytes += text.size();
    if (connection->unsentBytes > kMaxUnsent) {
      return Close(connection);
    }
    connection->unsent.push_back(std::move(text));
    if (connection->unsent.size() == 1) {
      SendNext(connection);
    }
  }

  void SendNext(const Shared& connection) {
    asio::async_write(connection->socket, asio::buffer(connection->unsent.front()),
                      [this, connection](error_code error, std::size_t size) {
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

  // Closes a stream when the browser disconnects. Anything the browser sends until then is ignored.
  void AwaitEnd(const Shared& connection) {
    connection->received.clear();
    connection->socket.async_read_some(connection->received.prepare(1),
                                       [this, connection](error_code error, std::size_t) {
                                         if (error) {
                                           Close(connection);
                                         } else {
                                           AwaitEnd(connection);
                                         }
                                       });
  }

  void Close(const Shared& connection) {
    streams.erase(connection);
    error_code ignored;
    connection->socket.shutdown(tcp::socket::shutdown_both, ignored);
    connection->socket.close(ignored);
  }

  const std::function<HttpReply(const HttpRequest&)> handler;
  std::uint16_t port = 0;

  // Once the server's thread runs, only that thread uses the listener and the streams. Other threads may only post to
  // `context` or stop it.
  // Not io_context{1}: then work posted by the server's own thread would run after work that others posted later.
  asio::io_context context;
  Listener listener{context, [this](tcp::socket socket) { Read(std::make_shared<Connection>(std::move(socket))); }};
  std::set<Shared> streams;
  std::thread thread;
};

}  // namespace

std::unique_ptr<HttpServer> MakeHttpServer(std::function<HttpReply(const HttpRequest&)> handler) {
  return std::make_unique<Network>(std::move(handler));
}

}  // namespace kestrune
