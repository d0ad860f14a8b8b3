#include "connector/message_stream.h"
#include "tests/connector/connector_fixture.h"

namespace {

using namespace std::string_literals;

// Tests how messages are logged and converted. The simulation covers what happens to requests, and the fuzzer
// fuzz/requests.cpp covers how bytes are split into messages.
class Messages : public ConnectorFixture {
 protected:
  Messages() {
    Attempt();
    log.Take();
  }
};

TEST_F(Messages, AreLoggedWhenReceived) {
  const std::string notConverted = "[VERB] Run error: bad conversion", queued = "[VERB] Adding command to queue";
  const std::string received = "[VERB] Received command: ", skipped = "[VERB] [Kestrune] Skipped TCP message ";
  const struct {
    std::string message;
    Lines lines;
  } cases[] = {
      {R"({"type":224,"id":1}{"type":255,"id":1}{"type":240}{"type":253})", {}},
      {R"({"type":2,"id":1})", {received, queued}},
      {"{\"id\":4,\"type\":1,\"code\":\"item_caf\xc3\xa9\",\"parameters\":[\"red\"]}",
       {received + "item_caf\xe9 (params: red)", queued}},
      {R"({"type":"x"})", {skipped + R"((invalid type): {"type":"x"})"}},
      {R"({"type":3})", {skipped + R"((unsupported request type): {"type":3})"}},
      {R"({"type":-1})", {skipped + R"((unsupported request type): {"type":-1})"}},
      {R"({"type":1,"code":"x"})", {skipped + R"((invalid id): {"type":1,"code":"x"})"}},
      {R"({"type":2,"id":-1})", {skipped + R"((invalid id): {"type":2,"id":-1})"}},
      {std::string(160, 'x') + '\0', {skipped + "(invalid type): " + std::string(160, 'x')}},
      {std::string(160, 'x') + "\xff\0"s, {skipped + "(invalid type): " + std::string(160, 'x') + "..."}},
      {"{" + std::string(158, 'x') + "\xc3\xa9}", {notConverted}},
      {"{\"id\":1,\"type\":1,\"code\":\"\xff\",\"parameters\":[5]}", {received + " (params: 5)", queued}},
      {"{\"id\":2,\"type\":1,\"viewer\":\"\xc3\"}", {notConverted}},
      {"{\"id\":2,\"type\":1,\"parameters\":[\"\xc0\x80\"]}", {notConverted}},
  };
  for (const auto& [message, lines] : cases) {
    Receive(message);
    EXPECT_EQ(log.Take(), lines) << message;
  }
  ExpectSent({R"({"id":0,"type":241,"status":0})"});
  std::uint32_t asked = 1;
  EXPECT_TRUE(connector.TakeStateRequest(asked));
  EXPECT_EQ(asked, 0U);
}

TEST_F(Messages, AreLoggedWhenSent) {
  connector.Respond(4294967295, EffectStatus::NotApplied, "a\"b\\c\nd\re\tf \x01\b\f/\x7f");
  connector.Respond(19, EffectStatus::Paused, "\\", -1);
  connector.Respond(19, EffectStatus::Paused, "", 1500);
  connector.SendGameUpdate(4294967295, -9);
  const Lines texts = {R"({"id":4294967295, "status":3,"message":"a\"b\\c\nd\re\tf )"s + "\x01\b\f/\x7f\"}",
                       R"({"id":19, "status":6, "timeRemaining":-1,"message":"\\"})",
                       R"({"id":19, "status":6, "timeRemaining":1500})", R"({"id":4294967295,"type":253,"state":-9})"};
  const std::string response = "[VERB] Sending Response: ";
  EXPECT_EQ(log.Take(), (Lines{response + texts[0], response + texts[1], response + texts[2],
                               "[VERB] [Kestrune] Sending GameUpdate: " + texts[3]}));
  ExpectSent(texts);
}

TEST_F(Messages, MustBeUtf8ToBeSent) {
  fake_settings::inForce.logTcpMessages = false;
  Receive("{\"type\":3,\"code\":\"\xff\"}{\"type\":240,\"id\":5}");
  ExpectSent({R"({"id":5,"type":241,"status":0})"});
  EXPECT_EQ(log.Take(), Lines{});
  connector.Respond(1, EffectStatus::Success, "\xff");
  connector.Respond(1, EffectStatus::Success, "\xff", 5);
  ExpectSent({});
  const std::string line = "[VERB] Respond error normal: bad conversion";
  EXPECT_EQ(log.Take(), (Lines{line, "", line, ""}));
}

TEST_F(Messages, ResponsesAreLoggedWithoutAConnection) {
  link.app->Close();
  link.receiver->Step();
  log.Take();
  connector.Respond(1, EffectStatus::Success, "");
  connector.SendGameUpdate(0, 1);
  EXPECT_EQ(log.Take(), Lines{R"([VERB] Sending Response: {"id":1, "status":0})"});
  ExpectSent({});
}

// If each piece caused another scan of the whole buffer, this test would take many minutes.
TEST(MessageStream, TakesALargeObjectInSmallPieces) {
  const std::string object = "{\"" + std::string(64 << 20, '}') + "\"}";
  MessageStream stream;
  Lines messages;
  for (std::size_t start = 0; start < object.size(); start += 8192) {
    ASSERT_TRUE(messages.empty());
    messages = stream.ExtractMessages(std::string_view(object).substr(start, 8192));
  }
  EXPECT_TRUE(messages == Lines{object});
}

}  // namespace
