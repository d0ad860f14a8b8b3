// What a pass does about errors. The effects are the test's: they throw when asked to.
#include <gtest/gtest.h>

#include <stdexcept>

#include "bridge/main_loop.h"
#include "bridge/timed_effects.h"
#include "connector/message_texts.h"
#include "effects/catalogue.h"
#include "tests/bridge/bridge_fixture.h"

namespace {

void ThrowIf(bool asked) {
  if (asked) {
    throw std::runtime_error("no luck");
  }
}

class Errors : public BridgeFixture {};

TEST_F(Errors, CostOnlyTheRequestThatRunsIntoThem) {
  Play();
  Start(1, "fails at start", 1000);
  Stop(2, "fails at undo");
  Start(3, "good", 1000);
  EXPECT_EQ(ReceivedInPass(),
            (Texts{ResponseText(1, 3, "effect could not be applied"), ResponseText(2, 3, "effect could not be applied"),
                   TimedResponseText(3, 0, "", 1000)}));
  EXPECT_EQ(log.Take(),
            (Texts{"[ERROR] effect fails at start: error: no luck", "[ERROR] effect fails at undo: error: no luck",
                   "[INFO] effect good: applied (id=3 dur=1000 qty=1)"}));
  EXPECT_EQ(ReceivedInPass(), Texts{});
}

TEST_F(Errors, CostOnlyTheRestOfThePass) {
  Play();
  TimedEffects()[1] = {"fails at apply", 1000};
  Start(2, "good");
  EXPECT_EQ(ReceivedInPass(), Texts{});
  EXPECT_EQ(log.Take(), Texts{"[ERROR] pass error: no luck"});
  TimedEffects().clear();
  EXPECT_EQ(ReceivedInPass(), Texts{ResponseText(2, 0, "")});
}

}  // namespace

DispatchResult DispatchEffect(std::string_view code, std::int32_t /*quantity*/) {
  ThrowIf(code == "fails at start");
  return DispatchResult::Applied;
}

bool IsTimedEffect(std::string_view /*code*/) noexcept {
  return true;
}

bool IsBlockedInSafeArea(std::string_view /*code*/) noexcept {
  return false;
}

bool ApplyTimedEffect(std::string_view code) {
  ThrowIf(code == "fails at apply");
  return true;
}

bool UndoTimedEffect(std::string_view code) {
  ThrowIf(code == "fails at undo");
  return true;
}
