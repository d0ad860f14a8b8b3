// Tests the bridge's log lines, the overlay's text and the order of the steps within a pass. The simulation tests the
// answers, and which effects start and end.
#include <gtest/gtest.h>

#include <stdexcept>

#include "bridge/start.h"
#include "bridge/timed_effects.h"
#include "connector/message_texts.h"
#include "effects/catalogue.h"
#include "overlay/overlay.h"
#include "platform/threads.h"
#include "support/config.h"
#include "tests/bridge/bridge_fixture.h"

// The linker replaces DispatchEffect and ApplyTimedEffect with these wrappers, which throw for the code "error".
DispatchResult RealDispatch(std::string_view code,
                            std::int32_t quantity) __asm__("__real__Z14DispatchEffect" CODE_ARGUMENT "i");
DispatchResult WrappedDispatch(std::string_view code,
                               std::int32_t quantity) __asm__("__wrap__Z14DispatchEffect" CODE_ARGUMENT "i");
bool RealApply(std::string_view code) __asm__("__real__Z16ApplyTimedEffect" CODE_ARGUMENT);
bool WrappedApply(std::string_view code) __asm__("__wrap__Z16ApplyTimedEffect" CODE_ARGUMENT);

namespace {

constexpr std::int32_t kSafe[] = {9621};

std::vector<void (*)()> startedThreads;

void ThrowIfError(std::string_view code) {
  if (code == "error") {
    throw std::runtime_error("no luck");
  }
}

class Bridge : public BridgeFixture {
 protected:
  void Rest(bool resting) { world->As<std::int32_t>("animation") = resting ? 68000 : 0; }
};

TEST_F(Bridge, StartsTheWorkerLast) {
  theConnector = nullptr;
  StartBridge();
  // StartBridge never destroys its connector. This pointer keeps it reachable, so that it is not reported as a leak.
  [[maybe_unused]] static const Connector* const kept = theConnector;
  one_thread::TakeStarted().at(0)->Step();
  EXPECT_EQ(fake_sockets::LastAddress(), "127.0.0.1:33942");
  ASSERT_FALSE(startedThreads.empty());
  EXPECT_EQ(startedThreads.back(), &BridgeMain) << "after the overlay, where there is one";
  EXPECT_NE(theConnector, nullptr);
  EXPECT_TRUE(BridgeConfig::Overlay()) << "the settings of the file are in force";
  EXPECT_EQ(log.Take(), (Texts{"[INFO] Duskhollow Kestrune bridge starting (version 1.0.0)",
                               "[INFO] Duskhollow Kestrune bridge ready on port 33942"}));
}

TEST_F(Bridge, LogsTheLinkOnce) {
  standin::image::Withdraw();
  Pass();
  log.Take();
  world.emplace();
  EXPECT_EQ(LoggedInPass().back(), "[INFO] Duskhollow game link initialized");
  EXPECT_EQ(LoggedInPass(), Texts{});
}

TEST_F(Bridge, LogsStatesAndRequests) {
  Play();
  AskForState(12);
  EXPECT_EQ(LoggedInPass(), Texts{"[VERB] game state -> 1 (request=12)"});
  Start(1, "giant", 500);
  EXPECT_EQ(LoggedInPass(), Texts{"[INFO] effect giant: applied (id=1 dur=500 qty=1)"});
  Start(2, "stopall_all");
  EXPECT_EQ(LoggedInPass(), Texts{"[WARN] effect stopall_all: unknown code"});
  Start(2, "healb");
  EXPECT_EQ(LoggedInPass(), Texts{}) << "refused, since HP is full";
  Start(2, "error");
  EXPECT_EQ(LoggedInPass(), Texts{"[ERROR] effect error: error: no luck"});

  world->SetSpecialEffects(kSafe);
  Start(3, "ohko");
  EXPECT_EQ(LoggedInPass(), (Texts{"[INFO] safe area: entered (speffects: 9621)", "[VERB] game state -> -9 (request=0)",
                                   "[VERB] effect ohko: deferred (safe area)"}));
  Rest(true);
  Start(3, "ohko");
  EXPECT_EQ(LoggedInPass(), (Texts{"[VERB] game state -> -13 (request=0)",
                                   "[VERB] timed 1 (giant): paused, state=Resting (100 ms left)",
                                   "[VERB] effect ohko: deferred (resting at grace)"}));
  Rest(false);
  EXPECT_EQ(LoggedInPass(),
            (Texts{"[VERB] game state -> -9 (request=0)", "[VERB] timed 1 (giant): resumed (100 ms left)",
                   "[INFO] timed 1 (giant): finished"}));

  Start(4, "giant", 60000);
  LoggedInPass();
  Start(5, "stopall");
  Stop(6, "giant");
  EXPECT_EQ(LoggedInPass(), Texts{}) << "a stop is not logged";

  TimedEffects()[1] = {"error", 1000};
  EXPECT_EQ(LoggedInPass(), Texts{"[ERROR] pass error: no luck"});
}

TEST_F(Bridge, UndoesAnEffectBeforeItReportsTheEnd) {
  const struct {
    const char* code;  // code of the request that ends the effect; null if the effect expires
    bool stops;
    std::vector<float> scales;
  } cases[] = {{nullptr, false, {1.0F}}, {"giant", true, {1.0F}}, {"clearState", false, {1.0F, 1.0F}}};
  Play();
  for (const auto& [code, stops, scales] : cases) {
    Start(1, "giant", code == nullptr ? 100 : 60000);
    EXPECT_EQ(ScalesAtSendsOfPass(), std::vector<float>{2.0F});
    if (code != nullptr) {
      stops ? Stop(1, code) : Start(2, code);
    }
    EXPECT_EQ(ScalesAtSendsOfPass(), scales) << (code != nullptr ? code : "time is up");
  }
}

TEST_F(Bridge, ShowsTheStateInTheOverlay) {
  const struct {
    const char *state, *name;
    void (*enter)(standin::World& host);
  } cases[] = {
      {"1", "Ready", [](standin::World&) {}},
      {"-9", "SafeArea", [](standin::World& host) { host.SetSpecialEffects(kSafe); }},
      {"-13", "Resting", [](standin::World& host) { host.As<std::int32_t>("animation") = 68099; }},
      {"-6", "Loading", [](standin::World& host) { host.SetLoading(true); }},
      {"-12", "Dead", [](standin::World& host) { host.As<std::int32_t>("hp") = 0; }},
      {"0", "Unknown", [](standin::World& host) { host.As<std::uint8_t>("scene") = 0x40; }},
  };
  SetOverlayText("as before");
  Pass();
  EXPECT_EQ(CopyOverlayText(), "as before") << "linked, but not connected";
  standin::image::Withdraw();
  game::forget_link();
  Connect();
  Pass();
  EXPECT_EQ(CopyOverlayText(), "as before") << "connected, but not linked";
  for (const auto& [state, name, enter] : cases) {
    world.emplace();
    enter(*world);
    Settle();
    const std::string text = CopyOverlayText();
    EXPECT_TRUE(text.starts_with("[KS] state=" + std::string(state) + " hp=")) << text;
    EXPECT_TRUE(text.ends_with(" (" + std::string(name) + ")")) << text;
  }
}

TEST_F(Bridge, LeavesEffectsAloneWithoutAConnector) {
  theConnector = nullptr;
  TimedEffects()[1] = {"giant", 500};
  Pass();
  EXPECT_EQ(TimedEffects().at(1).remainingMs, 500);
  EXPECT_EQ(Scale(), 1.0F);
}

}  // namespace

DispatchResult WrappedDispatch(std::string_view code, std::int32_t quantity) {
  ThrowIfError(code);
  return RealDispatch(code, quantity);
}

bool WrappedApply(std::string_view code) {
  ThrowIfError(code);
  return RealApply(code);
}

namespace platform {

bool StartDetached(void (*procedure)()) noexcept {
  startedThreads.push_back(procedure);
  return true;
}

void KeepLibraryLoaded() noexcept {}

}  // namespace platform
