#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/connector/connector_fixture.h"

namespace {

using namespace std::string_literals;
using fake_sockets::Peer;
using fake_support::LogLine;

class Messages : public ConnectorFixture {
 protected:
  Messages() {
    // What connecting logs is not asked for here.
    settings.logConnectionEvents = false;
    fake_support::SetSettings(settings);
    peer.emplace_back(Connect());
  }

  Peer& App() { return peer.front(); }

  void Silence() {
    settings.logTcpMessages = false;
    fake_support::SetSettings(settings);
  }

 private:
  BridgeSettings settings;
  std::vector<Peer> peer;
};

TEST_F(Messages, BecomeCommands) {
  struct {
    const char* message;
    Command expected;
  } const cases[] = {
      {R"({"id":12,"type":1,"code":"giant","viewer":"Ann","duration":30000,"quantity":3})",
       {12, "giant", "Ann", "", 1, 0, 30000, 3}},
      {R"({"id":"12","type":"1","code":"a\"b"})", {12, "a\"b", "", "", 1, 0, 0, 1}},
      {R"({"id":0,"type":0,"quantity":0,"duration":-500})", {0, "", "", "", 0, 0, -500, 1}},
      {R"({"id":1,"type":0,"quantity":-3,"duration":2.5})", {1, "", "", "", 0, 0, 0, 1}},
      {R"({"id":1,"type":0,"quantity":"many","duration":"1000"})", {1, "", "", "", 0, 0, 1000, 1}},
      {R"({"id":2147483647,"type":2})", {2147483647, "stopall", "", "", 2, 0, 0, 1}},
      {R"({"id":3,"type":2,"code":"giant"})", {3, "giant", "", "", 2, 0, 0, 1}},
      {R"({"id":7,"type":1,"code":"x","viewers":[{"id":99,"name":"Bob"}]})", {99, "x", "Bob", "", 1, 0, 0, 1}},
      {R"({"viewers":[{"id":99,"name":"Bob"}],"id":7,"type":1,"code":"x"})", {7, "x", "Bob", "", 1, 0, 0, 1}},
      {R"({"id":4,"type":1,"code":"colorstore_teal_2","parameters":{"value":5}})",
       {4, "colorstore_teal_2", "", "teal_2", 1, 0, 0, 1}},
  };
  fake_clock::Advance(1234);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Deliver(App(), c.message);
    const auto command = Pop();
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->id, c.expected.id);
    EXPECT_EQ(command->code, c.expected.code);
    EXPECT_EQ(command->viewer, c.expected.viewer);
    EXPECT_EQ(command->parameters, c.expected.parameters);
    EXPECT_EQ(command->type, c.expected.type);
    EXPECT_EQ(command->receivedAtMs, 1234);
    EXPECT_EQ(command->duration, c.expected.duration);
    EXPECT_EQ(command->quantity, c.expected.quantity);
  }
}

TEST_F(Messages, AreLoggedAsTheyBecomeCommands) {
  Deliver(App(), R"({"id":1,"type":1,"code":"giant"})");
  Deliver(App(), R"({"id":2,"type":1,"code":"item_caf)"
                 "\xc3\xa9"
                 R"(","parameters":["red"]})");
  Deliver(App(), R"({"id":3,"type":2})");
  const std::vector<LogLine> expected = {
      {LogLevel::Verb, u"Received command: giant"},
      {LogLevel::Verb, u"Adding command to queue"},
      {LogLevel::Verb, u"Received command: item_caf\u00e9 (params: red)"},
      {LogLevel::Verb, u"Adding command to queue"},
      {LogLevel::Verb, u"Received command: "},
      {LogLevel::Verb, u"Adding command to queue"},
  };
  EXPECT_EQ(fake_support::Lines(), expected);
}

TEST_F(Messages, ThatAreNoRequestsAreSkippedWithALine) {
  const std::string padding(160, 'x');
  struct {
    std::string message;
    std::u16string line;
  } const cases[] = {
      {R"({"id":1})", uR"((invalid type): {"id":1})"},
      {R"({"type":"x"})", uR"((invalid type): {"type":"x"})"},
      {R"({"type":3})", uR"((unsupported request type): {"type":3})"},
      {R"({"type":241})", uR"((unsupported request type): {"type":241})"},
      {R"({"type":-1})", uR"((unsupported request type): {"type":-1})"},
      {R"({"type":1,"code":"x"})", uR"((invalid id): {"type":1,"code":"x"})"},
      {R"({"type":2,"id":-1})", uR"((invalid id): {"type":2,"id":-1})"},
      {padding + '\0', u"(invalid type): " + std::u16string(160, 'x')},
      {padding + "y\0"s, u"(invalid type): " + std::u16string(160, 'x') + u"..."},
  };
  for (const auto& c : cases) {
    fake_support::Reset();
    Deliver(App(), c.message);
    const std::vector<LogLine> expected = {{LogLevel::Verb, u"[Kestrune] Skipped TCP message " + c.line}};
    EXPECT_EQ(fake_support::Lines(), expected);
  }
  EXPECT_EQ(connector.PendingCount(), 0);
  EXPECT_TRUE(App().TakeSends().empty());
}

TEST_F(Messages, OfTheIgnoredTypesLeaveNoTrace) {
  Deliver(App(), R"({"type":224,"id":1}{"type":255,"id":1})");
  EXPECT_TRUE(LogTexts().empty());
  EXPECT_TRUE(App().TakeSends().empty());
  EXPECT_EQ(connector.PendingCount(), 0);
}

TEST_F(Messages, OfTheEchoTypeAreAnsweredAtOnce) {
  Deliver(App(), R"({"type":240,"id":8}{"type":240}{"type":240,"id":-8}{"type":240,"id":"x"})");
  const std::string zero = R"({"id":0,"type":241,"status":0})"
                           "\0"s;
  const std::vector<std::string> expected = {R"({"id":8,"type":241,"status":0})"
                                             "\0"s,
                                             zero, zero, zero};
  EXPECT_EQ(App().TakeSends(), expected);
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(Messages, AskForTheStateOneAtATime) {
  std::uint32_t id = 77;
  EXPECT_FALSE(connector.TakeStateRequest(id));
  EXPECT_EQ(id, 77u);
  Deliver(App(), R"({"type":253,"id":3}{"type":253,"id":8})");
  EXPECT_TRUE(connector.TakeStateRequest(id));
  EXPECT_EQ(id, 8u);
  EXPECT_FALSE(connector.TakeStateRequest(id));
  Deliver(App(), R"({"type":253})");
  EXPECT_TRUE(connector.TakeStateRequest(id));
  EXPECT_EQ(id, 0u);
}

TEST_F(Messages, ThatAreNotUtf8CostNoMoreThanTheirChunk) {
  const std::string next = R"({"id":2,"type":1,"code":"next"})";
  struct {
    const char* what;
    std::string message;
    bool queued;  // the message itself
    bool goesOn;  // with the rest of its chunk
    std::u16string line;
  } const cases[] = {
      {"code", "{\"id\":1,\"type\":1,\"code\":\"\xff\",\"parameters\":[5]}", true, true,
       u"Received command:  (params: 5)"},
      {"viewer", "{\"id\":1,\"type\":1,\"viewer\":\"\xc3\"}", false, false, u"Run error: bad conversion"},
      {"parameters", "{\"id\":1,\"type\":1,\"parameters\":[\"\xc0\x80\"]}", false, false, u"Run error: bad conversion"},
      {"excerpt", "{" + std::string(158, 'x') + "\xc3\xa9}", false, false, u"Run error: bad conversion"},
      {"behind the excerpt", "{" + std::string(159, 'x') + "\xff}", false, true,
       u"[Kestrune] Skipped TCP message (invalid type): {" + std::u16string(159, 'x') + u"..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_support::Reset();
    Deliver(App(), c.message + next);
    EXPECT_EQ(connector.PendingCount(), (c.queued ? 1 : 0) + (c.goesOn ? 1 : 0));
    EXPECT_EQ(fake_support::Lines().front(), (LogLine{LogLevel::Verb, c.line}));
    connector.ForgetCommand(1);
    Deliver(App(), next);
    EXPECT_NE(Pop(), nullptr);
  }
}

TEST_F(Messages, GoUnloggedWhenTheSettingsAskForIt) {
  Silence();
  const std::string unreadable = "{\"x\xff\":1}";
  Deliver(App(), unreadable + R"({"id":1,"type":1,"code":"giant"})");
  connector.Respond(1, EffectStatus::Success, "");
  connector.SendGameUpdate(0, 1);
  EXPECT_EQ(connector.PendingCount(), 1);
  EXPECT_EQ(App().TakeSends().size(), 2u);
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(Messages, LeaveInOnePieceEach) {
  connector.Respond(17, EffectStatus::NotApplied, "effect could not be applied");
  connector.Respond(18, EffectStatus::Success, "");
  connector.Respond(19, EffectStatus::Paused, "", 1500);
  connector.SendGameUpdate(5, -9);
  const std::vector<std::string> expected = {
      R"({"id":17, "status":3,"message":"effect could not be applied"})"
      "\0"s,
      R"({"id":18, "status":0})"
      "\0"s,
      R"({"id":19, "status":6, "timeRemaining":1500})"
      "\0"s,
      R"({"id":5,"type":253,"state":-9})"
      "\0"s,
  };
  EXPECT_EQ(App().TakeSends(), expected);
  const std::vector<LogLine> lines = {
      {LogLevel::Verb, uR"(Sending Response: {"id":17, "status":3,"message":"effect could not be applied"})"},
      {LogLevel::Verb, uR"(Sending Response: {"id":18, "status":0})"},
      {LogLevel::Verb, uR"(Sending Response: {"id":19, "status":6, "timeRemaining":1500})"},
      {LogLevel::Verb, uR"([Kestrune] Sending GameUpdate: {"id":5,"type":253,"state":-9})"},
  };
  EXPECT_EQ(fake_support::Lines(), lines);
}

TEST_F(Messages, ThatCannotBeLoggedAreNotSent) {
  Silence();
  connector.Respond(1, EffectStatus::Success, "\xff");
  connector.Respond(1, EffectStatus::Success, "\xff", 5);
  EXPECT_TRUE(App().TakeSends().empty());
  const std::vector<LogLine> lines(2, {LogLevel::Verb, u"Respond error normal: bad conversion\n"});
  EXPECT_EQ(fake_support::Lines(), lines);
}

TEST_F(Messages, WithoutAConnectionAreLost) {
  App().Close();
  App().AwaitHandleClosed();
  connector.Respond(1, EffectStatus::Success, "");
  connector.SendGameUpdate(0, 1);
  EXPECT_EQ(LogTexts(), std::vector<std::u16string>{uR"(Sending Response: {"id":1, "status":0})"});
}

}  // namespace
