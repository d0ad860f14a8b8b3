#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/connector/connector_fixture.h"

namespace {

using fake_sockets::Peer;

constexpr std::uint32_t kNoCommand = ~std::uint32_t{0};

std::string Request(int id, int type = 1, const std::string& code = "giant") {
  return R"({"id":)" + std::to_string(id) + R"(,"type":)" + std::to_string(type) + R"(,"code":")" + code + R"("})";
}

std::string Failure(int id) {
  return R"({"id":)" + std::to_string(id) + R"(, "status":1})" + '\0';
}

class CommandTables : public ConnectorFixture {
 protected:
  std::uint32_t PopId() {
    const auto command = Pop();
    return command ? command->id : kNoCommand;
  }

  // Lets time pass until the timer task looks at the tables again.
  static void PassTime(std::int64_t milliseconds) {
    AwaitTimers();
    fake_clock::Advance(milliseconds);
  }
};

TEST_F(CommandTables, HandOutTheLowestIdFirst) {
  Peer peer = Connect();
  EXPECT_EQ(PopId(), kNoCommand);
  Deliver(peer, Request(9) + Request(4) + Request(6));
  EXPECT_EQ(connector.PendingCount(), 3);
  for (const std::uint32_t id : {4u, 6u, 9u, kNoCommand}) {
    EXPECT_EQ(PopId(), id);
  }
  EXPECT_EQ(connector.PendingCount(), 0);
}

TEST_F(CommandTables, KeepTheNewerOfTwoThatWait) {
  Peer peer = Connect();
  Deliver(peer, Request(5, 1, "older") + Request(5, 1, "newer"));
  EXPECT_EQ(connector.PendingCount(), 1);
  EXPECT_EQ(Pop()->code, "newer");
}

TEST_F(CommandTables, ForgetTheDuplicateOfACommandInFlight) {
  Peer peer = Connect();
  Deliver(peer, Request(5));
  const auto command = Pop();
  Deliver(peer, Request(5) + Request(6));
  connector.ForgetCommand(5);
  EXPECT_EQ(command->id, 5u);
  EXPECT_EQ(PopId(), 6u);
  EXPECT_EQ(PopId(), kNoCommand);
}

TEST_F(CommandTables, OutliveTheConnection) {
  Peer peer = Connect();
  Deliver(peer, Request(5) + R"({"type":253,"id":3})");
  peer.Close();
  Connect();
  std::uint32_t id = 0;
  EXPECT_EQ(PopId(), 5u);
  EXPECT_TRUE(connector.TakeStateRequest(id));
}

TEST_F(CommandTables, GiveUpStartRequestsAfterFifteenSeconds) {
  Peer peer = Connect();
  Deliver(peer, Request(1, 2) + Request(2, 0) + Request(9) + Request(6) + Request(3, 2));
  EXPECT_EQ(PopId(), 1u);
  EXPECT_EQ(PopId(), 2u);
  fake_clock::Advance(1);
  Deliver(peer, Request(7));

  PassTime(15'000);
  for (const int id : {6, 9, 2}) {
    EXPECT_EQ(peer.AwaitSend(), Failure(id));
  }
  EXPECT_EQ(connector.PendingCount(), 2) << "the stop request, and the one that has waited for 15 s exactly";

  PassTime(500);
  EXPECT_EQ(peer.AwaitSend(), Failure(7));
  PassTime(3'600'000);
  Deliver(peer, Request(8));
  EXPECT_EQ(PopId(), 3u);
  EXPECT_EQ(PopId(), 8u);
  EXPECT_TRUE(peer.TakeSends().empty());
}

TEST_F(CommandTables, LetTheWorkerAnswerWhatWasGivenUp) {
  Peer peer = Connect();
  Deliver(peer, Request(5));
  EXPECT_EQ(PopId(), 5u);
  PassTime(15'001);
  EXPECT_EQ(peer.AwaitSend(), Failure(5));
  connector.Respond(5, EffectStatus::Failure, "");
  connector.ForgetCommand(5);
  EXPECT_EQ(peer.AwaitSend(), Failure(5));
}

TEST_F(CommandTables, GiveUpRequestsWithoutAConnectionToo) {
  Peer peer = Connect();
  Deliver(peer, Request(5));
  peer.Close();
  peer.AwaitHandleClosed();
  PassTime(15'001);
  fake_support::AwaitLine(uR"(Sending Response: {"id":5, "status":1})");
  EXPECT_EQ(connector.PendingCount(), 0);
}

}  // namespace
