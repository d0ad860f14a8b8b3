#include "tests/connector/connector_fixture.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace {

constexpr int kPassesInVain = 1'000'000;  // many more than an attempt that is due takes to begin

int timers = 0;  // timer tasks of all connectors: each starts with the first connection

}  // namespace

ConnectorFixture::ConnectorFixture() {
  fake_sockets::Reset();
  fake_support::Reset();
}

ConnectorFixture::~ConnectorFixture() {
  for (fake_sockets::Peer& peer : peers) {
    peer.Close();
    peer.AwaitHandleClosed();
  }
  while (Pop()) {
  }
  for (const std::uint32_t id : popped) {
    connector.ForgetCommand(id);
  }
}

fake_sockets::Peer ConnectorFixture::Connect() {
  fake_sockets::AnswerConnects(platform::ConnectOutcome::Connected);
  PassUntilAttempt();
  return TakePeer();
}

fake_sockets::Peer ConnectorFixture::TakePeer() {
  if (peers.empty()) {
    ++timers;
  }
  peers.push_back(fake_sockets::AwaitPeer());
  peers.back().AwaitDrained();
  return peers.back();
}

void ConnectorFixture::AwaitTimers() {
  fake_clock::AwaitSleepers(timers);
}

void ConnectorFixture::PassUntilAttempt() {
  const int attempts = fake_sockets::Attempts();
  // Held, it can't end and let the next pass begin another.
  fake_sockets::HoldConnects();
  for (int passes = 0; fake_sockets::Attempts() == attempts; ++passes) {
    if (passes == kPassesInVain) {
      throw std::runtime_error("no pass begins an attempt to connect");
    }
    connector.EnsureConnected(kPort);
    std::this_thread::yield();
  }
  fake_sockets::ReleaseConnects();
}

void ConnectorFixture::Deliver(fake_sockets::Peer& peer, std::string_view bytes) {
  peer.Push(bytes);
  peer.AwaitDrained();
}

std::shared_ptr<const Command> ConnectorFixture::Pop() {
  auto command = connector.PopCommand();
  if (command) {
    popped.push_back(command->id);
  }
  return command;
}

std::vector<std::u16string> ConnectorFixture::LogTexts() {
  std::vector<std::u16string> texts;
  for (const fake_support::LogLine& line : fake_support::Lines()) {
    texts.push_back(line.text);
  }
  return texts;
}

int ConnectorFixture::CountInLog(std::u16string_view text) {
  const std::vector<std::u16string> texts = LogTexts();
  return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}
