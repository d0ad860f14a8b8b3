#include "standin/kestrune/peer.h"

#include <cstddef>
#include <deque>
#include <future>
#include <utility>

#include "standin/kestrune/listening.h"
#include "standin/kestrune/protocol.h"
#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

// The bridge's messages are short; a peer that sends this much without ending one is none.
constexpr std::size_t kLongestMessage = std::size_t{1} << 20;

// Has `context`'s thread do `work`, and returns what it returns.
template <class Work>
auto DoOn(asio::io_context& context, Work work) {
  std::packaged_task<decltype(work())()> task(std::move(work));
  auto done = task.get_future();
  // Through a lambda: asio would take the task's future for itself.
  asio::post(context, [&task] { task(); });
  return done.get();
}

std::string LossReason(const asio::error_code& error) {
  if (error == asio::error::eof) {
    return "closed by the bridge";
  }
  if (error == asio::error::not_found) {
    return "closed by the app: a message without an end";
  }
  return Joined({"lost: ", error.message()});
}

}  // namespace

struct Peer::Link {
  explicit Link(asio::ip::tcp::socket accepted) : socket(std::move(accepted)) {}

  asio::ip::tcp::socket socket;
  std::string received;
  std::deque<std::string> unsent;  // the first one is being sent
};

Peer::Peer(std::function<void(Event)> handler) : onEvent(std::move(handler)) {
  thread = std::thread([this] { context.run(); });
}

Peer::~Peer() {
  // What was given to Send before goes out first: a small message is with the system once its turn has come.
  DoOn(context, [] {});
  context.stop();
  thread.join();
}

std::string Peer::Listen(std::uint16_t port) {
  return DoOn(context, [this, port] { return ListenNow(port); });
}

void Peer::StopListening() {
  DoOn(context, [this] {
    asio::error_code ignored;
    acceptor.close(ignored);
    acceptPause.cancel();
  });
}

void Peer::Disconnect() {
  DoOn(context, [this] { Drop("closed by the app"); });
}

bool Peer::Send(std::string text) {
  if (!connected) {
    return false;
  }
  text.push_back('\0');
  asio::post(context, [this, message = std::move(text)]() mutable {
    if (!link) {
      return;
    }
    link->unsent.push_back(std::move(message));
    if (link->unsent.size() == 1) {
      SendNext(link);
    }
  });
  return true;
}

std::string Peer::ListenNow(std::uint16_t port) {
  if (acceptor.is_open()) {
    return "already listening";
  }
  std::string problem = ListenOnLoopback(acceptor, port);
  if (problem.empty()) {
    AcceptAll(acceptor, acceptPause, [this](asio::ip::tcp::socket socket) { Adopt(std::move(socket)); });
  }
  return problem;
}

void Peer::Adopt(asio::ip::tcp::socket socket) {
  Drop("replaced by a newer connection");
  link = std::make_shared<Link>(std::move(socket));
  connected = true;
  onEvent(Connected{});
  ReceiveNext(link);
}

void Peer::ReceiveNext(const std::shared_ptr<Link>& from) {
  asio::async_read_until(from->socket, asio::dynamic_buffer(from->received, kLongestMessage), '\0',
                         [this, from](asio::error_code error, std::size_t size) {
                           if (from != link) {
                             return;
                           }
                           if (error) {
                             Drop(LossReason(error));
                             return;
                           }
                           onEvent(ReadMessage({from->received.data(), size - 1}));
                           from->received.erase(0, size);
                           ReceiveNext(from);
                         });
}

void Peer::SendNext(const std::shared_ptr<Link>& to) {
  asio::async_write(to->socket, asio::buffer(to->unsent.front()), [this, to](asio::error_code error, std::size_t) {
    // A failed send needs no word of its own: the receiving side sees the same end.
    if (error || to != link) {
      return;
    }
    to->unsent.pop_front();
    if (!to->unsent.empty()) {
      SendNext(to);
    }
  });
}

void Peer::Drop(const std::string& reason) {
  if (!link) {
    return;
  }
  asio::error_code ignored;
  link->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  link->socket.close(ignored);
  link.reset();
  connected = false;
  onEvent(Disconnected{reason});
}

}  // namespace kestrune
