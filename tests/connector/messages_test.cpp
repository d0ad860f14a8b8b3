#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/connector/connector_fixture.h"

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// What the log tells of them, or that they can't be logged. What becomes of requests, the simulation covers.
class Messages : public ConnectorFixture {
 protected:
  Messages() {
    Attempt(platform::ConnectOutcome::Connected);
    log.Take();
  }
};

TEST_F(Messages, ThatArriveAreLogged) {
  constexpr char kNotConverted[] = "[VERB] Run error: bad conversion";
  const std::string skipped = "[VERB] [Kestrune] Skipped TCP message ";
  const struct {
    std::string message;
    Lines lines;
  } cases[] = {
      {R"({"type":224,"id":1}{"type":255,"id":1}{"type":240}{"type":253})", {}},
      {R"({"type":2,"id":1})", {"[VERB] Received command: ", "[VERB] Adding command to queue"}},
      {"{\"id\":4,\"type\":1,\"code\":\"item_caf\xc3\xa9\",\"parameters\":[\"red\"]}",
       {"[VERB] Received command: item_caf\xe9 (params: red)", "[VERB] Adding command to queue"}},
      {R"({"type":"x"})", {skipped + R"((invalid type): {"type":"x"})"}},
      {R"({"type":3})", {skipped + R"((unsupported request type): {"type":3})"}},
      {R"({"type":-1})", {skipped + R"((unsupported request type): {"type":-1})"}},
      {R"({"type":1,"code":"x"})", {skipped + R"((invalid id): {"type":1,"code":"x"})"}},
      {R"({"type":2,"id":-1})", {skipped + R"((invalid id): {"type":2,"id":-1})"}},
      {std::string(160, 'x') + '\0', {skipped + "(invalid type): " + std::string(160, 'x')}},
      {std::string(160, 'x') + "\xff\0"s, {skipped + "(invalid type): " + std::string(160, 'x') + "..."}},
      {"{" + std::string(158, 'x') + "\xc3\xa9}", {kNotConverted}},
      {"{\"id\":1,\"type\":1,\"code\":\"\xff\",\"parameters\":[5]}",
       {"[VERB] Received command:  (params: 5)", "[VERB] Adding command to queue"}},
      {"{\"id\":2,\"type\":1,\"viewer\":\"\xc3\"}", {kNotConverted}},
      {"{\"id\":2,\"type\":1,\"parameters\":[\"\xc0\x80\"]}", {kNotConverted}},
  };
  for (const auto& [message, lines] : cases) {
    Deliver(message);
    EXPECT_EQ(log.Take(), lines) << message;
  }
  EXPECT_EQ(link.app->TakeSends(), Lines{R"({"id":0,"type":241,"status":0})"s + '\0'});
  std::uint32_t asked = 1;
  EXPECT_TRUE(connector.TakeStateRequest(asked));
  EXPECT_EQ(asked, 0U);
}

TEST_F(Messages, LeaveInOnePieceEachWithALine) {
  const Lines texts = {R"({"id":4294967295, "status":3,"message":"\"no\""})",
                       R"({"id":19, "status":6, "timeRemaining":-1,"message":"\\"})",
                       R"({"id":19, "status":6, "timeRemaining":1500})", R"({"id":4294967295,"type":253,"state":-9})"};
  connector.Respond(4294967295, EffectStatus::NotApplied, "\"no\"");
  connector.Respond(19, EffectStatus::Paused, "\\", -1);
  connector.Respond(19, EffectStatus::Paused, "", 1500);
  connector.SendGameUpdate(4294967295, -9);
  EXPECT_EQ(log.Take(),
            (Lines{"[VERB] Sending Response: " + texts[0], "[VERB] Sending Response: " + texts[1],
                   "[VERB] Sending Response: " + texts[2], "[VERB] [Kestrune] Sending GameUpdate: " + texts[3]}));
  Lines sent;
  for (const std::string& text : texts) {
    sent.push_back(text + '\0');
  }
  EXPECT_EQ(link.app->TakeSends(), sent);
}

TEST_F(Messages, ThatCannotBeLoggedAreNotSentThoughNothingWouldBeLogged) {
  fake_settings::inForce.logTcpMessages = false;
  connector.Respond(1, EffectStatus::Success, "\xff");
  connector.Respond(1, EffectStatus::Success, "\xff", 5);
  EXPECT_EQ(link.app->TakeSends(), Lines{});
  const std::string line = "[VERB] Respond error normal: bad conversion";
  EXPECT_EQ(log.Take(), (Lines{line, "", line, ""}));
}

TEST_F(Messages, ThatAreSkippedNeedNotBeUtf8WhenNothingIsLogged) {
  fake_settings::inForce.logTcpMessages = false;
  Deliver("{\"type\":3,\"code\":\"\xff\"}{\"type\":240,\"id\":5}");
  EXPECT_EQ(link.app->TakeSends(), Lines{R"({"id":5,"type":241,"status":0})"s + '\0'});
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(Messages, WithoutALinkAnAnswerIsLoggedAndAGameUpdateIsNot) {
  link.app->Close();
  link.receiver->Step();
  log.Take();
  connector.Respond(1, EffectStatus::Success, "");
  connector.SendGameUpdate(0, 1);
  EXPECT_EQ(log.Take(), Lines{R"([VERB] Sending Response: {"id":1, "status":0})"});
  EXPECT_EQ(link.app->TakeSends(), Lines{});
}

}  // namespace
