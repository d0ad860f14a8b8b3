#include <gtest/gtest.h>

#include <string>

#include "tests/connector/connector_fixture.h"

namespace {

using fake_sockets::Peer;

std::string Request(int id, int type = 1) {
  return R"({"id":)" + std::to_string(id) + R"(,"type":)" + std::to_string(type) + R"(,"code":"giant"})";
}

std::string Failure(int id) {
  return R"({"id":)" + std::to_string(id) + R"(, "status":1})" + '\0';
}

class CommandTables : public ConnectorFixture {
 protected:
  // Lets time pass until the timer task looks at the tables again.
  static void PassTime(std::int64_t milliseconds) {
    AwaitTimers();
    fake_clock::Advance(milliseconds);
  }
};

TEST_F(CommandTables, GiveUpStartRequestsAfterFifteenSeconds) {
  Peer peer = Connect();
  Deliver(peer, Request(1, 2) + Request(2, 0) + Request(9) + Request(6) + Request(3, 2));
  EXPECT_EQ(Pop()->id, 1U);
  EXPECT_EQ(Pop()->id, 2U);
  fake_clock::Advance(1);
  Deliver(peer, Request(7));

  PassTime(15'000);
  for (const int id : {6, 9, 2}) {
    EXPECT_EQ(peer.AwaitSend(), Failure(id));
  }
  EXPECT_EQ(connector.PendingCount(), 2) << "the stop request, and the one that has waited for 15 s exactly";
  connector.Respond(2, EffectStatus::Failure, "");
  EXPECT_EQ(peer.AwaitSend(), Failure(2)) << "the worker may answer what was given up";

  PassTime(500);
  EXPECT_EQ(peer.AwaitSend(), Failure(7));
  PassTime(3'600'000);
  Deliver(peer, Request(8));
  EXPECT_EQ(Pop()->id, 3U);
  EXPECT_EQ(Pop()->id, 8U);
  EXPECT_TRUE(peer.TakeSends().empty());
}

}  // namespace
