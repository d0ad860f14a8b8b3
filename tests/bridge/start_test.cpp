#include "bridge/start.h"

#include <gtest/gtest.h>

#include <vector>

#include "bridge/main_loop.h"
#include "bridge/the_connector.h"
#include "overlay/overlay_thread.h"
#include "platform/threads.h"
#include "support/config.h"
#include "support/no_destructor.h"
#include "tests/fakes/sockets.h"
#include "tests/game/logged_lines.h"
#include "tests/simulation/one_thread.h"

namespace {

// The system's threads, in place of the backend's.
struct Threads {
  bool refused = false;
  std::vector<void (*)()> started;
};

Threads threads;

// Connectors are never destroyed; a leak check finds them here.
std::vector<Connector*>& Connectors() {
  static NoDestructor<std::vector<Connector*>> connectors;
  return *connectors;
}

class StartUp : public testing::Test {
 protected:
  StartUp() {
    threads = {};
    SetTheConnector(nullptr);
    fake_sockets::Reset();
    one_thread::TakeStarted();
  }
  ~StartUp() override { Connectors().push_back(TheConnector()); }

  LoggedLines log;
};

TEST_F(StartUp, ConnectsAndStartsTheOverlayAndTheWorker) {
  StartBridge();
  one_thread::TakeStarted().at(0)->Step();
  EXPECT_EQ(fake_sockets::LastAddress(), "127.0.0.1:33942");
  EXPECT_NE(TheConnector(), nullptr);
  EXPECT_EQ(threads.started, (std::vector<void (*)()>{&OverlayThreadMain, &BridgeMain}));
  EXPECT_TRUE(BridgeConfig::Overlay()) << "the settings of the file are in force";
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"[INFO] Duskhollow Kestrune bridge starting (version 1.0.0)",
                                                  "[INFO] Duskhollow Kestrune bridge ready on port 33942"}));
}

TEST_F(StartUp, LogsThreadsThatCannotBeStartedAndReturns) {
  threads.refused = true;
  StartBridge();
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"[INFO] Duskhollow Kestrune bridge starting (version 1.0.0)",
                                                  "[ERROR] start-up: the overlay thread can't be started",
                                                  "[ERROR] start-up: the worker thread can't be started"}));
}

}  // namespace

namespace platform {

bool StartDetached(void (*procedure)()) noexcept {
  if (!threads.refused) {
    threads.started.push_back(procedure);
  }
  return !threads.refused;
}

void KeepLibraryLoaded() noexcept {}

}  // namespace platform
