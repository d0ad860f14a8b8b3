// The host's own threads write its values, go through loading screens and take spawn requests while passes run.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "bridge/timed_effects.h"
#include "connector/message_texts.h"
#include "tests/bridge/bridge_fixture.h"

namespace {

class HostThreads : public BridgeFixture {
 protected:
  // One frame of a host that is never still.
  void PlayFrame(int frame) {
    const auto number = static_cast<float>(frame % 50);
    world->As<std::int32_t>("hp") = frame % 40 == 0 ? 0 : 500 + frame % 100;
    world->As<std::int32_t>("stamina") = frame % 90;
    world->As<float>("position") = number;
    world->As<std::int32_t>("animation") = frame % 70 == 0 ? 68000 : frame % 1000;
    world->As<std::uint8_t>("scene") = frame % 60 == 0 ? 1 : 0;
    const std::int32_t effects[] = {17, frame % 30 == 0 ? 9621 : 18};
    world->SetSpecialEffects(effects);
    world->SetLoading(frame % 20 == 0);
    static_cast<void>(world->TakeSpawnRequest());
    static_cast<void>(world->TakeCalls());
  }
};

TEST_F(HostThreads, ChangeEverythingWhilePassesRun) {
  constexpr const char* kCodes[] = {"giant",        "fast",        "runesups",     "spawn_basilisk",
                                    "weapl_dagger", "warpe_first", "charmenemies", "hidden",
                                    "ohko",         "stopall",     "killenemies",  "nosuchcode"};
  constexpr std::uint32_t kRequests = 120;
  Play();
  const float x = world->As<float>("position");
  world->AddCharacter(41000000, 6, 100, 100, x, 0, 0);
  std::map<std::string, int> answers;
  {
    std::atomic<int> frames = 0;
    std::jthread host([&](const std::stop_token& stop) {
      while (!stop.stop_requested()) {
        PlayFrame(++frames);
      }
    });
    for (std::uint32_t id = 1; id <= kRequests; ++id) {
      Start(id, kCodes[id % std::size(kCodes)], 250);
      const int before = frames;
      for (const std::string& text : ReceivedInPass(id % 8 == 0 ? 2000 : 100)) {
        ++answers[text];
      }
      while (frames == before) {
        std::this_thread::yield();  // the host goes on too
      }
    }
  }
  for (std::uint32_t id = 1; id <= kRequests; ++id) {
    const int started = answers[ResponseText(id, 0, "")] + answers[TimedResponseText(id, 0, "", 250)];
    const int refused =
        answers[ResponseText(id, 3, "effect could not be applied")] + answers[ResponseText(id, 1, "unknown effect")];
    EXPECT_TRUE(started > 0 || refused == 1) << id;
  }
  PlayFrame(1);
  Start(kRequests + 1, "stopall");
  Stop(kRequests + 2, "giant");
  Pass();
  Settle();
  EXPECT_TRUE(TimedEffects().empty());
  EXPECT_EQ(Scale(), 1.0F);
  AskForState(1);
  EXPECT_EQ(ReceivedInPass(), Texts{GameUpdateText(1, 1)});
}

}  // namespace
