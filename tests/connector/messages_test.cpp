#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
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
    app = Connect();
  }

  void Silence() {
    settings.logTcpMessages = false;
    fake_support::SetSettings(settings);
  }

  std::optional<Peer> app;

 private:
  BridgeSettings settings;
};

using Fields = std::tuple<std::uint32_t, std::string_view, std::string_view, std::string_view, std::int32_t,
                          std::int64_t, std::int32_t, std::int32_t>;

Fields FieldsOf(const Command& command) {
  return {command.id,   command.code,         command.viewer,   command.parameters,
          command.type, command.receivedAtMs, command.duration, command.quantity};
}

TEST_F(Messages, BecomeCommands) {
  struct {
    const char* message;
    Fields expected;
    const char16_t* shown;  // in the log
  } const cases[] = {
      {R"({"id":12,"type":1,"code":"giant","viewer":"Ann","duration":30000,"quantity":3})",
       {12, "giant", "Ann", "", 1, 1234, 30000, 3},
       u"giant"},
      {R"({"id":"12","type":"1","code":"a\"b","quantity":0})", {12, "a\"b", "", "", 1, 1234, 0, 1}, u"a\"b"},
      {R"({"id":0,"type":0,"quantity":"many","duration":"-500"})", {0, "", "", "", 0, 1234, -500, 1}, u""},
      {R"({"id":1,"type":0,"quantity":-3,"duration":2.5})", {1, "", "", "", 0, 1234, 0, 1}, u""},
      {R"({"id":2147483647,"type":2})", {2147483647, "stopall", "", "", 2, 1234, 0, 1}, u""},
      {R"({"id":3,"type":2,"code":"giant"})", {3, "giant", "", "", 2, 1234, 0, 1}, u"giant"},
      {R"({"id":7,"type":1,"code":"x","viewers":[{"id":99,"name":"Bob"}]})", {99, "x", "Bob", "", 1, 1234, 0, 1}, u"x"},
      {"{\"id\":4,\"type\":1,\"code\":\"item_caf\xc3\xa9\",\"parameters\":[\"red\"]}",
       {4, "item_caf\xc3\xa9", "", "red", 1, 1234, 0, 1},
       u"item_caf\u00e9 (params: red)"},
  };
  fake_clock::Advance(1234);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    fake_support::Reset();
    Deliver(*app, c.message);
    const auto command = Pop();
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(FieldsOf(*command), c.expected);
    EXPECT_EQ(fake_support::Lines(), (std::vector<LogLine>{{LogLevel::Verb, u"Received command: "s + c.shown},
                                                           {LogLevel::Verb, u"Adding command to queue"}}));
  }
}

TEST_F(Messages, ThatAreNoRequestsAreSkippedWithALine) {
  const std::string padding(160, 'x');
  struct {
    std::string message;
    std::u16string line;
  } const cases[] = {
      {R"({"type":"x"})", uR"((invalid type): {"type":"x"})"},
      {R"({"type":3})", uR"((unsupported request type): {"type":3})"},
      {R"({"type":-1})", uR"((unsupported request type): {"type":-1})"},
      {R"({"type":1,"code":"x"})", uR"((invalid id): {"type":1,"code":"x"})"},
      {R"({"type":2,"id":-1})", uR"((invalid id): {"type":2,"id":-1})"},
      {padding + '\0', u"(invalid type): " + std::u16string(160, 'x')},
      {padding + "y\0"s, u"(invalid type): " + std::u16string(160, 'x') + u"..."},
  };
  Deliver(*app, R"({"type":224,"id":1}{"type":255,"id":1}{"type":240})");
  EXPECT_TRUE(LogTexts().empty()) << "these are known, and nothing is to be done but answer the last";
  EXPECT_EQ(app->TakeSends(), std::vector{R"({"id":0,"type":241,"status":0})"s + '\0'});
  for (const auto& c : cases) {
    fake_support::Reset();
    Deliver(*app, c.message);
    const std::vector<LogLine> expected = {{LogLevel::Verb, u"[Kestrune] Skipped TCP message " + c.line}};
    EXPECT_EQ(fake_support::Lines(), expected);
  }
  EXPECT_EQ(connector.PendingCount(), 0);
  EXPECT_TRUE(app->TakeSends().empty());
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
    Deliver(*app, c.message + next);
    EXPECT_EQ(connector.PendingCount(), (c.queued ? 1 : 0) + (c.goesOn ? 1 : 0));
    EXPECT_EQ(fake_support::Lines().front(), (LogLine{LogLevel::Verb, c.line}));
    connector.ForgetCommand(1);
    Deliver(*app, next);
    EXPECT_NE(Pop(), nullptr);
  }
}

TEST_F(Messages, GoUnloggedWhenTheSettingsAskForIt) {
  Silence();
  const std::string unreadable = "{\"x\xff\":1}";
  Deliver(*app, unreadable + R"({"id":1,"type":1,"code":"giant"})");
  connector.Respond(1, EffectStatus::Success, "");
  connector.SendGameUpdate(0, 1);
  EXPECT_EQ(connector.PendingCount(), 1);
  EXPECT_EQ(app->TakeSends().size(), 2u);
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(Messages, LeaveInOnePieceEachWithALine) {
  connector.Respond(17, EffectStatus::NotApplied, "refused");
  connector.Respond(19, EffectStatus::Paused, "", 1500);
  connector.SendGameUpdate(5, -9);
  EXPECT_EQ(app->TakeSends(), (std::vector{R"({"id":17, "status":3,"message":"refused"})"s + '\0',
                                           R"({"id":19, "status":6, "timeRemaining":1500})"s + '\0',
                                           R"({"id":5,"type":253,"state":-9})"s + '\0'}));
  const std::vector<LogLine> lines = {
      {LogLevel::Verb, uR"(Sending Response: {"id":17, "status":3,"message":"refused"})"},
      {LogLevel::Verb, uR"(Sending Response: {"id":19, "status":6, "timeRemaining":1500})"},
      {LogLevel::Verb, uR"([Kestrune] Sending GameUpdate: {"id":5,"type":253,"state":-9})"},
  };
  EXPECT_EQ(fake_support::Lines(), lines);
}

TEST_F(Messages, ThatCannotBeLoggedAreNotSent) {
  Silence();
  connector.Respond(1, EffectStatus::Success, "\xff");
  connector.Respond(1, EffectStatus::Success, "\xff", 5);
  EXPECT_TRUE(app->TakeSends().empty());
  const std::vector<LogLine> lines(2, {LogLevel::Verb, u"Respond error normal: bad conversion\n"});
  EXPECT_EQ(fake_support::Lines(), lines);
}

}  // namespace
