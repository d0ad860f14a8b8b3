// What the log tells of a request, from its start to its end. What the app is told of it, the simulation covers.
#include <gtest/gtest.h>

#include "bridge/timed_effects.h"
#include "connector/message_texts.h"
#include "tests/bridge/bridge_fixture.h"

namespace {

class EffectRequests : public BridgeFixture {
 protected:
  void Rest(bool resting) { world->As<std::int32_t>("animation") = resting ? 68000 : 0; }
};

TEST_F(EffectRequests, AreAnsweredAndLoggedByWhatBecomesOfThem) {
  const std::string success = ResponseText(7, 0, "");
  const std::string unknown = ResponseText(7, 1, "unknown effect");
  const struct {
    const char* code;
    std::int32_t duration;
    std::string answer;
    std::string line;
  } cases[] = {
      {"giant", 1, TimedResponseText(7, 0, "", 1), "[INFO] effect giant: applied (id=7 dur=1 qty=1)"},
      {"giant", 0, success, "[INFO] effect giant: applied (id=7 dur=0 qty=1)"},
      {"giant", -500, success, "[INFO] effect giant: applied (id=7 dur=-500 qty=1)"},
      {"runesups", 30000, success, "[INFO] effect runesups: applied (id=7 dur=30000 qty=1)"},
      {"nosuchcode", 30000, unknown, "[WARN] effect nosuchcode: unknown code"},
      {"stopall ", 0, unknown, "[WARN] effect stopall : unknown code"},
      {"", 0, unknown, "[WARN] effect : unknown code"},
      {"healb", 0, ResponseText(7, 3, "effect could not be applied"), ""},  // HP is full
  };
  Play();
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::Message() << row.code << " for " << row.duration);
    TimedEffects().clear();
    Start(7, row.code, row.duration);
    EXPECT_EQ(ReceivedInPass(), Texts{row.answer});
    EXPECT_EQ(log.Take(), row.line.empty() ? Texts{} : Texts{row.line});
  }
}

TEST_F(EffectRequests, AreDeferredWithALineWhereAPlayerRestsOrIsSafe) {
  const std::int32_t safe[] = {9621};
  Play();
  world->SetSpecialEffects(safe);
  Pass();
  log.Take();
  for (const bool rests : {false, true}) {
    Rest(rests);
    Pass();
    log.Take();
    const std::string reason = rests ? "resting at grace" : "safe area";
    Start(3, "ohko");
    Pass();
    EXPECT_EQ(log.Take(), Texts{"[VERB] effect ohko: deferred (" + reason + ")"});
  }
}

// However many run beside them.
TEST_F(EffectRequests, OfTwoOnOneValueTheNewerShows) {
  Play();
  std::uint32_t id = 0;
  for (const char* code : {"fast", "slow", "giant", "bighead", "nofocus", "allstamina", "camfar", "camhigh", "invis"}) {
    Start(++id, code, 30000);
    Pass();
    Pass();
    EXPECT_EQ(world->As<float>("speed"), id == 1 ? 2.0F : 0.5F) << code;
  }
}

TEST_F(EffectRequests, AreLoggedAsTheyPauseResumeAndEnd) {
  Play();
  Start(1, "giant", 500);
  Pass();
  Pass(300);
  log.Take();
  Rest(true);
  Pass();
  EXPECT_EQ(log.Take(), (Texts{"[VERB] game state -> -13 (request=0)",
                               "[VERB] timed 1 (giant): paused, state=Resting (200 ms left)"}));
  Rest(false);
  Pass();
  EXPECT_EQ(log.Take(), (Texts{"[VERB] game state -> 1 (request=0)", "[VERB] timed 1 (giant): resumed (200 ms left)"}));
  Pass();
  EXPECT_EQ(log.Take(), Texts{"[INFO] timed 1 (giant): finished"});
}

}  // namespace
