// The app's end of the link: listens on the loopback address and talks to one bridge at a time.
#pragma once

#include <asio.hpp>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "standin/kestrune/events.h"

namespace kestrune {

inline constexpr std::uint16_t kAppPort = 33942;

class Peer {
 public:
  // `onEvent` is called on the peer's own thread, for one event at a time in the order in which they happened. It must
  // not call the peer.
  explicit Peer(std::function<void(Event)> onEvent);

  // Closes everything without telling; `onEvent` is not called afterwards.
  ~Peer();

  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Takes connections on 127.0.0.1 from now on, a newer one replacing the older. Empty on success, otherwise why not.
  [[nodiscard]] std::string Listen(std::uint16_t port);

  // Takes no further connections; the one that is there stays.
  void StopListening();

  // Ends the connection, if there is one. Waits until the event of it has been told.
  void Disconnect();

  // Sends `text` and a 0 byte. False when there is no connection.
  bool Send(std::string text);

  [[nodiscard]] bool IsConnected() const { return connected; }

 private:
  struct Link;

  std::string ListenNow(std::uint16_t port);
  void Adopt(asio::ip::tcp::socket socket);
  void ReceiveNext(const std::shared_ptr<Link>& from);
  void SendNext(const std::shared_ptr<Link>& to);
  void Drop(const std::string& reason);

  std::function<void(Event)> onEvent;
  std::atomic<bool> connected = false;

  // The rest belongs to `thread`.
  asio::io_context context{1};
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(context);
  asio::ip::tcp::acceptor acceptor{context};
  asio::steady_timer acceptPause{context};
  std::shared_ptr<Link> link;  // null when there is no connection
  std::thread thread;
};

}  // namespace kestrune
