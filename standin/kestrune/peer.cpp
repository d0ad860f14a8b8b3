#include "standin/kestrune/peer.h"

#include <fmt/format.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <future>
#include <thread>
#include <type_traits>
#include <utility>

#include <boost/asio.hpp>

#include "standin/kestrune/listener.h"
#include "standin/kestrune/protocol.h"

namespace kestrune {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

// The bridge's messages are short. A client that sends this much without a 0 byte is not the bridge.
constexpr std::size_t kMaxMessage = std::size_t{1} << 20;

std::string LossReason(const error_code& error) {
  if (error == asio::error::eof) {
    return "closed by the bridge";
  }
  if (error == asio::error::not_found) {
    return "closed by the app: a message without an end";
  }
  return fmt::format("lost: {}", error.message());
}

struct Link {
  explicit Link(tcp::socket accepted) : socket(std::move(accepted)) {}

  tcp::socket socket;
  std::string received;
  std::deque<std::string> unsent;  // the first one is being sent
};

class Network final : public Peer {
 public:
  explicit Network(std::function<void(const Event&)> handler) : onEvent(std::move(handler)) {
    thread = std::thread([this] { context.run(); });
  }

  ~Network() override {
    // Waits until the peer's thread has handled all earlier `Send` calls, then stops the thread.
    Do([] {});
    context.stop();
    thread.join();
  }

  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  std::string Listen(std::uint16_t port) override {
    return Do([this, port] { return listener.IsOpen() ? "already listening" : listener.Open(port); });
  }

  void StopListening() override {
    Do([this] { listener.Close(); });
  }

  void Disconnect() override {
    Do([this] { Drop("closed by the app"); });
  }

  bool Send(std::string text) override {
    if (!connected) {
      return false;
    }
    asio::post(context, [this, message = std::move(text) + '\0']() mutable { SendNow(std::move(message)); });
    return true;
  }

  [[nodiscard]] bool IsConnected() const override { return connected; }

 private:
  // Runs `action` on the peer's thread and returns its result. Call it on any other thread.
  template <class Action>
  std::invoke_result_t<Action> Do(Action action) {
    std::packaged_task<std::invoke_result_t<Action>()> task(std::move(action));
    auto done = task.get_future();
    // Posts a lambda, not the task itself: Boost.Asio would call the task's get_future, which works only once.
    asio::post(context, [&task] { task(); });
    return done.get();
  }

  // The functions below run on the peer's thread.

  void Drop(const std::string& reason) {
    if (!link) {
      return;
    }
    error_code ignored;
    link->socket.shutdown(tcp::socket::shutdown_both, ignored);
    link->socket.close(ignored);
    link.reset();
    connected = false;
    onEvent(Disconnected{reason});
  }

  void Adopt(tcp::socket socket) {
    replacements = link ? replacements + 1 : 0;
    // If two games run the bridge, their connections keep replacing each other.
    Drop(replacements > 1 ? "replaced by a newer connection again: two games with the bridge are running"
                          : "replaced by a newer connection");
    link = std::make_shared<Link>(std::move(socket));
    connected = true;
    onEvent(Connected{});
    ReceiveNext(link);
    // Asks for the state now: without a request, the bridge reports it only when it changes.
    SendNow(RequestText({.type = kState}) + '\0');
  }

  void ReceiveNext(const std::shared_ptr<Link>& from) {
    asio::async_read_until(from->socket, asio::dynamic_buffer(from->received, kMaxMessage), '\0',
                           [this, from](error_code error, std::size_t size) {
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

  void SendNow(std::string message) {
    if (!link) {
      return;
    }
    link->unsent.push_back(std::move(message));
    if (link->unsent.size() == 1) {
      SendNext(link);
    }
  }

  void SendNext(const std::shared_ptr<Link>& to) {
    asio::async_write(to->socket, asio::buffer(to->unsent.front()), [this, to](error_code error, std::size_t) {
      // A failed send is not reported here: the pending receive fails too and reports it.
      if (error || to != link) {
        return;
      }
      to->unsent.pop_front();
      if (!to->unsent.empty()) {
        SendNext(to);
      }
    });
  }

  const std::function<void(const Event&)> onEvent;
  std::atomic<bool> connected = false;

  // Only the peer's thread uses the listener, the link and `replacements`. Other threads may only post to `context` or
  // stop it.
  asio::io_context context{1};
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(context);
  Listener listener{context, [this](tcp::socket socket) { Adopt(std::move(socket)); }};
  std::shared_ptr<Link> link;  // null when there is no connection
  int replacements = 0;        // how many connections in a row have replaced another one
  std::thread thread;
};

}  // namespace

std::unique_ptr<Peer> MakePeer(std::function<void(const Event&)> onEvent) {
  return std::make_unique<Network>(std::move(onEvent));
}

}  // namespace kestrune
