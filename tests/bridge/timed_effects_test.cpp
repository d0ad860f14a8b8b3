#include "bridge/timed_effects.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "connector/message_texts.h"
#include "platform/clock.h"
#include "tests/bridge/bridge_fixture.h"
#include "tests/fakes/clock.h"

namespace {

std::string Paused(std::uint32_t id, std::int32_t remaining) {
  return TimedResponseText(id, 6, "", remaining);
}
std::string Resumed(std::uint32_t id, std::int32_t remaining) {
  return TimedResponseText(id, 7, "", remaining);
}
std::string Finished(std::uint32_t id) {
  return ResponseText(id, 8, "");
}

class TimedEffectPasses : public BridgeFixture {
 protected:
  // A player who is settled, and a "giant" effect with the id 1.
  void StartGiant(std::int32_t duration) {
    Play();
    Start(1, "giant", duration);
    Pass();
    Received();
    log.Take();
  }

  // Lets the player rest, or not: the one state that comes and goes without settling.
  void Rest(bool resting) { world->As<std::int32_t>("animation") = resting ? 68000 : 0; }
};

// The texts without the game updates among them.
Texts Answers(Texts texts) {
  std::erase_if(texts, [](const std::string& text) { return text.find("\"type\"") != std::string::npos; });
  return texts;
}

TEST_F(TimedEffectPasses, TakeTheirOwnLengthButForStalls) {
  const struct {
    std::int64_t length;
    std::int32_t counted;
  } cases[] = {{0, 0}, {1, 1}, {100, 100}, {137, 137}, {500, 500}, {501, 100}, {3000, 100}, {3'000'000'000, 100}};
  StartGiant(100'000);
  std::int32_t remaining = 100'000;
  for (const auto& row : cases) {
    Pass(row.length);
    remaining -= row.counted;
    EXPECT_EQ(Remaining(1), remaining) << row.length;
  }
  EXPECT_EQ(Received(), Texts{});
}

TEST_F(TimedEffectPasses, DropTheRestBelowAMillisecond) {
  StartGiant(1000);
  for (int i = 0; i < 3; ++i) {
    fake_clock::Set(platform::SteadyNanoseconds() + 1'999'999);
    Pass(0);
  }
  EXPECT_EQ(Remaining(1), 997);
}

TEST_F(TimedEffectPasses, DoNotCountTheTimeWithoutEffects) {
  Play();
  Pass(100);
  Pass(100);
  Start(1, "giant", 1000);
  Pass(100);
  EXPECT_EQ(Remaining(1), 1000);
  Pass(50);
  EXPECT_EQ(Remaining(1), 950);
}

TEST_F(TimedEffectPasses, EndAnEffectWhenItsTimeIsUp) {
  StartGiant(200);
  EXPECT_EQ(ReceivedInPass(199), Texts{});
  EXPECT_EQ(Scale(), 2.0F);
  EXPECT_EQ(ReceivedInPass(1), Texts{Finished(1)});
  EXPECT_EQ(log.Take(), Texts{"[INFO] timed 1 (giant): finished"});
  EXPECT_EQ(Scale(), 1.0F);
  EXPECT_TRUE(TimedEffects().empty());
  EXPECT_EQ(ReceivedInPass(), Texts{});

  Scale() = 3.0F;
  Stop(1, "fast");
  EXPECT_EQ(ReceivedInPass(), Texts{ResponseText(1, 0, "")});
  EXPECT_EQ(Scale(), 3.0F) << "the ended effect is not undone again";
}

TEST_F(TimedEffectPasses, EndAOneMillisecondEffectAtTheNextTick) {
  StartGiant(1);
  EXPECT_EQ(ReceivedInPass(), Texts{Finished(1)});
}

TEST_F(TimedEffectPasses, EndEachEffectAtItsOwnTime) {
  Play();
  Start(1, "giant", 250);
  Start(2, "fast", 150);
  Start(3, "nogravity", 150);
  Pass();
  Received();
  EXPECT_EQ(ReceivedInPass(100), Texts{});
  Texts received = ReceivedInPass(50);
  std::ranges::sort(received);
  EXPECT_EQ(received, (Texts{Finished(2), Finished(3)}));
  EXPECT_EQ(ReceivedInPass(100), Texts{Finished(1)});
}

TEST_F(TimedEffectPasses, KeepAnEffectApplied) {
  StartGiant(1000);
  Scale() = 1.0F;
  Pass();
  EXPECT_EQ(Scale(), 2.0F);
}

TEST_F(TimedEffectPasses, PauseAndResumeOnceEach) {
  StartGiant(1000);
  Pass(300);
  Rest(true);
  EXPECT_EQ(Answers(ReceivedInPass(100)), Texts{Paused(1, 700)}) << "nothing of the pass that pauses is counted";
  EXPECT_EQ(log.Take(), (Texts{"[VERB] game state -> -13 (request=0)",
                               "[VERB] timed 1 (giant): paused, state=Resting (700 ms left)"}));
  Scale() = 1.0F;
  EXPECT_EQ(ReceivedInPass(400), Texts{});
  EXPECT_EQ(Scale(), 1.0F) << "a paused effect is not kept applied";
  Rest(false);
  EXPECT_EQ(Answers(ReceivedInPass(200)), Texts{Resumed(1, 700)});
  EXPECT_EQ(log.Take(), (Texts{"[VERB] game state -> 1 (request=0)", "[VERB] timed 1 (giant): resumed (700 ms left)"}));
  EXPECT_EQ(Scale(), 2.0F);
  EXPECT_EQ(Remaining(1), 500) << "the pass that resumes counts";
  EXPECT_EQ(ReceivedInPass(100), Texts{});
}

TEST_F(TimedEffectPasses, ResumeAndEndAnEffectInOneTick) {
  StartGiant(150);
  Rest(true);
  Pass(100);
  Received();
  Rest(false);
  EXPECT_EQ(Answers(ReceivedInPass(150)), (Texts{Resumed(1, 150), Finished(1)}));
}

TEST_F(TimedEffectPasses, RunOnlyWhileTheGameTakesEffects) {
  Connect();
  for (const Situation& situation : Situations()) {
    SCOPED_TRACE(situation.name);
    world.emplace();
    Settle();
    TimedEffects()[1] = {"giant", 5000};
    situation.enter(*world);
    const bool runs = situation.state == GameState::Ready || situation.state == GameState::SafeArea;
    EXPECT_EQ(Answers(ReceivedInPass(100)), runs ? Texts{} : Texts{Paused(1, 5000)});
    EXPECT_EQ(Remaining(1), runs ? 4900 : 5000);
    TimedEffects().clear();
  }
}

TEST_F(TimedEffectPasses, GoOnWhileTheAppIsAway) {
  StartGiant(250);
  Disconnect();
  Pass(100);
  EXPECT_EQ(Remaining(1), 150);
  Rest(true);
  Pass(100);
  EXPECT_TRUE(TimedEffects().at(1).paused);
  Rest(false);
  Pass(100);
  Pass(100);
  EXPECT_TRUE(TimedEffects().empty());
  EXPECT_EQ(Scale(), 1.0F);
  Connect();
  EXPECT_EQ(Answers(ReceivedInPass()), Texts{}) << "lost answers are not made up for";
}

}  // namespace
