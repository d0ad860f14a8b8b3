#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tests/connector/connector_fixture.h"

namespace {

using namespace std::string_literals;
using fake_sockets::Peer;

using Fields =
    std::tuple<std::uint32_t, std::string, std::string, std::string, std::int32_t, std::int32_t, std::int32_t>;

// What a session leaves behind.
struct Outcome {
  std::vector<Fields> commands;
  std::vector<std::string> answers;
  std::uint32_t stateRequest = 0;
  std::vector<std::u16string> log;

  bool operator==(const Outcome&) const = default;
};

// Requests of every kind and with every trap for a reader, 4 KiB of them.
std::string LongSession() {
  constexpr std::size_t kSize = 4096;
  const std::string viewer = "Z\xc3\xb6\xf0\x9f\x98\x80";
  std::string session;
  for (int id = 1; session.size() < kSize; ++id) {
    const std::string number = std::to_string(id);
    const std::string forms[] = {
        R"({"id":)" + number + R"(,"type":1,"code":"giant","duration":30000,"quantity":3,"viewer":"A{n}n \"B\" \\"})",
        R"({"viewers":[{"name":")" + viewer + R"(", "id":99}], "type":"1", "code":"x","id":")" + number + "\"}",
        R"( {"type":240,"id":)" + number + "}",
        R"({"id":)" + number + R"(,"type":2,"parameters":["}{", "b"]})",
        R"({"type":253,"id":)" + number + "}",
        R"({"id":)" + number + R"(,"type":7,"code":"none"})",
        R"({"id":)" + number + R"(,"type":1,"code":"colorstore_teal_2","parameters":{"value":"\\\"}"}})",
    };
    session += forms[static_cast<std::size_t>(id) % std::size(forms)] + '\0';
  }
  return session;
}

class Session : public ConnectorFixture {
 protected:
  // Lets the app send the pieces one after the other.
  Outcome Play(const std::vector<std::string_view>& pieces) {
    fake_support::Reset();
    for (const std::string_view piece : pieces) {
      Deliver(peer, piece);
    }
    Outcome outcome;
    while (const auto command = Pop()) {
      outcome.commands.emplace_back(command->id, command->code, command->viewer, command->parameters, command->type,
                                    command->duration, command->quantity);
      connector.ForgetCommand(command->id);
    }
    outcome.answers = peer.TakeSends();
    EXPECT_TRUE(connector.TakeStateRequest(outcome.stateRequest));
    outcome.log = LogTexts();
    return outcome;
  }

  Peer peer = Connect();
};

TEST_F(Session, HasTheSameOutcomeWhereverItIsCut) {
  const std::string session = LongSession();
  const std::string_view whole(session);
  const Outcome expected = Play({whole});
  EXPECT_GT(expected.commands.size(), 20u);
  EXPECT_GT(expected.answers.size(), 5u);
  for (std::size_t cut = 1; cut < whole.size(); ++cut) {
    ASSERT_EQ(Play({whole.substr(0, cut), whole.substr(cut)}), expected) << "cut at " << cut;
  }
  std::vector<std::string_view> bytes;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    bytes.push_back(whole.substr(i, 1));
  }
  EXPECT_EQ(Play(bytes), expected) << "byte by byte";
}

}  // namespace
