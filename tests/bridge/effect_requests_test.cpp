#include "bridge/effect_requests.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "bridge/timed_effects.h"
#include "connector/message_texts.h"
#include "tests/bridge/bridge_fixture.h"

namespace {

std::string Success(std::uint32_t id) {
  return ResponseText(id, 0, "");
}
std::string Refused(std::uint32_t id) {
  return ResponseText(id, 3, "effect could not be applied");
}
std::string Unknown(std::uint32_t id) {
  return ResponseText(id, 1, "unknown effect");
}
std::string Started(std::uint32_t id, std::int32_t duration) {
  return TimedResponseText(id, 0, "", duration);
}

class EffectRequests : public BridgeFixture {};

TEST_F(EffectRequests, AreAnsweredByWhatBecomesOfThem) {
  const struct {
    const char* code;
    std::int32_t duration;
    std::string answer;
    std::string line;
    bool runs;
  } cases[] = {
      {"giant", 30000, Started(7, 30000), "[INFO] effect giant: applied (id=7 dur=30000 qty=1)", true},
      {"giant", 1, Started(7, 1), "[INFO] effect giant: applied (id=7 dur=1 qty=1)", true},
      {"giant", 0, Success(7), "[INFO] effect giant: applied (id=7 dur=0 qty=1)", false},
      {"giant", -500, Success(7), "[INFO] effect giant: applied (id=7 dur=-500 qty=1)", false},
      {"runesups", 30000, Success(7), "[INFO] effect runesups: applied (id=7 dur=30000 qty=1)", false},
      {"nosuchcode", 30000, Unknown(7), "[WARN] effect nosuchcode: unknown code", false},
      {"StopAll", 0, Unknown(7), "[WARN] effect StopAll: unknown code", false},
      {"stopall ", 0, Unknown(7), "[WARN] effect stopall : unknown code", false},
      {"clearstate", 0, Unknown(7), "[WARN] effect clearstate: unknown code", false},
      {"", 0, Unknown(7), "[WARN] effect : unknown code", false},
      {"healb", 0, Refused(7), "", false},  // HP is full
  };
  Play();
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::Message() << row.code << " for " << row.duration);
    TimedEffects().clear();
    Start(7, row.code, row.duration);
    EXPECT_EQ(ReceivedInPass(), Texts{row.answer});
    EXPECT_EQ(log.Take(), row.line.empty() ? Texts{} : Texts{row.line});
    EXPECT_EQ(Remaining(7), row.runs ? std::optional(row.duration) : std::nullopt);
  }
}

TEST_F(EffectRequests, WaitForAGameThatCanTakeThem) {
  const struct {
    GameState state;
    bool runs;         // an effect outside the safe-area list
    bool blockedRuns;  // one inside
    const char* line;
    const char* blockedLine;
  } kinds[] = {
      {GameState::Ready, true, true, "applied", "applied"},
      {GameState::SafeArea, true, false, "applied", "[VERB] effect ohko: deferred (safe area)"},
      {GameState::Resting, false, false, "[VERB] effect giant: deferred (resting at grace)",
       "[VERB] effect ohko: deferred (resting at grace)"},
      {GameState::Loading, false, false, nullptr, nullptr},
      {GameState::Dead, false, false, nullptr, nullptr},
      {GameState::Unknown, false, false, nullptr, nullptr},
  };
  Connect();
  for (const Situation& situation : Situations()) {
    SCOPED_TRACE(situation.name);
    const auto& kind = *std::ranges::find(kinds, situation.state, [](const auto& row) { return row.state; });
    world.emplace();
    situation.enter(*world);
    Settle();
    for (const bool blocked : {false, true}) {
      const bool runs = blocked ? kind.blockedRuns : kind.runs;
      const char* line = blocked ? kind.blockedLine : kind.line;
      Start(3, blocked ? "ohko" : "giant", 1000);
      EXPECT_EQ(ReceivedInPass(), Texts{runs ? Started(3, 1000) : Refused(3)});
      EXPECT_EQ(Remaining(3).has_value(), runs);
      const Texts lines = log.Take();
      ASSERT_EQ(lines.size(), line == nullptr ? 0U : 1U);
      EXPECT_TRUE(line == nullptr || lines[0].find(line) != std::string::npos) << lines[0];
      TimedEffects().clear();
    }
    EXPECT_EQ(Scale(), kind.runs ? 2.0F : 1.0F);
  }
}

TEST_F(EffectRequests, WaitUntilThePlayerHasSettled) {
  Connect();
  Pass();
  Received();
  Start(1, "giant", 1000);
  EXPECT_EQ(ReceivedInPass(1999), Texts{Refused(1)});
  Start(2, "giant", 1000);
  const Texts expected = {R"({"id":0,"type":253,"state":1})", Started(2, 1000)};
  EXPECT_EQ(ReceivedInPass(1), expected);
}

TEST_F(EffectRequests, AreRefusedWhileTheHostIsNotFound) {
  standin::image::Withdraw();
  Connect();
  Settle();
  Start(1, "giant", 1000);
  Start(2, "nosuchcode");
  const Texts expected = {Refused(1), Refused(2)};
  EXPECT_EQ(ReceivedInPass(), expected);
}

TEST_F(EffectRequests, TakeAQuantityOfAtLeastOne) {
  Play();
  std::int32_t runes = world->As<std::int32_t>("runes");
  for (const std::int32_t quantity : {-3, 0, 1, 4}) {
    Command command;
    command.id = 8;
    command.code = "runesups";
    command.quantity = quantity;
    EXPECT_TRUE(StartEffect(command));
    runes += 10 * std::max(quantity, 1);
    EXPECT_EQ(world->As<std::int32_t>("runes"), runes);
    EXPECT_EQ(log.Take(), Texts{"[INFO] effect runesups: applied (id=8 dur=0 qty=" + std::to_string(quantity) + ")"});
  }
}

TEST_F(EffectRequests, StartARunningEffectOfTheSameIdAnew) {
  Play();
  Start(5, "giant", 1000);
  Pass();
  Pass(300);
  TimedEffects().at(5).paused = true;
  Received();
  Start(5, "fast", 2000);
  EXPECT_EQ(ReceivedInPass(), (Texts{TimedResponseText(5, 7, "", 700), Started(5, 2000)}));
  EXPECT_EQ(Remaining(5), 2000);
  EXPECT_EQ(TimedEffects().at(5).code, "fast");
  EXPECT_FALSE(TimedEffects().at(5).paused);
  EXPECT_EQ(TimedEffects().size(), 1U);
}

TEST_F(EffectRequests, StopOneEffectInEverySituation) {
  Connect();
  for (const Situation& situation : Situations()) {
    SCOPED_TRACE(situation.name);
    world.emplace();
    Settle();
    Start(1, "giant", 60000);
    Start(2, "fast", 60000);
    Pass();
    situation.enter(*world);
    Settle();
    Stop(1, "slow");  // the running effect's own code counts, not the request's
    EXPECT_EQ(ReceivedInPass(), Texts{Success(1)});
    EXPECT_FALSE(Remaining(1));
    EXPECT_TRUE(Remaining(2));
    if (situation.state != GameState::Loading) {
      EXPECT_EQ(Scale(), 1.0F);
      EXPECT_EQ(world->As<float>("speed"), 2.0F);
    }
    EXPECT_TRUE(log.Take().empty());
    TimedEffects().clear();
  }
}

TEST_F(EffectRequests, StopAnEffectThatDoesNotRunByItsCode) {
  Play();
  Scale() = 2.0F;
  Stop(1, "giant");
  EXPECT_EQ(ReceivedInPass(), Texts{Success(1)});
  EXPECT_EQ(Scale(), 1.0F);

  Scale() = 2.0F;
  Command withoutCode;
  withoutCode.id = 2;
  withoutCode.type = kStopRequest;
  EXPECT_TRUE(StopEffect(withoutCode));
  EXPECT_EQ(Received(), Texts{Success(2)});
  EXPECT_EQ(Scale(), 2.0F);
}

TEST_F(EffectRequests, StopNothingElseWithoutACode) {
  Play();
  Start(1, "giant", 60000);
  Pass();
  Received();
  Stop(9);
  EXPECT_EQ(ReceivedInPass(), Texts{Success(9)});
  EXPECT_TRUE(Remaining(1));
}

TEST_F(EffectRequests, StopAllEffectsInEverySituation) {
  Connect();
  for (const char* code : {"stopall", "clearState"}) {
    for (const Situation& situation : Situations()) {
      SCOPED_TRACE(testing::Message() << code << ", " << situation.name);
      world.emplace();
      Settle();
      Start(1, "giant", 60000);
      Start(2, "fast", 60000);
      Start(3, "ohko", 60000);
      Pass();
      situation.enter(*world);
      Settle();
      Start(9, code);
      Texts received = ReceivedInPass();
      ASSERT_FALSE(received.empty());
      EXPECT_EQ(received.back(), Success(9));
      std::ranges::sort(received);
      EXPECT_EQ(received, (Texts{Success(1), Success(2), Success(3), Success(9)}));
      EXPECT_TRUE(TimedEffects().empty());
      EXPECT_TRUE(log.Take().empty());
      if (situation.state != GameState::Loading) {
        EXPECT_EQ(Scale(), 1.0F);
        EXPECT_EQ(world->As<float>("speed"), 1.0F);
      }
    }
  }
}

TEST_F(EffectRequests, StopAllEvenWhileTheHostIsNotFound) {
  standin::image::Withdraw();
  Connect();
  Settle();
  TimedEffects()[4] = {"giant", 500};
  Start(9, "stopall");
  const Texts expected = {TimedResponseText(4, 6, "", 500), Success(4), Success(9)};
  EXPECT_EQ(ReceivedInPass(), expected);
  EXPECT_TRUE(TimedEffects().empty());
}

}  // namespace
