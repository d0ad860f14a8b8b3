// Start-up, with the system's threads played by the test. What happens when one can't be started, the fault runs cover.
#include "bridge/start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/main_loop.h"
#include "bridge/the_connector.h"
#include "platform/threads.h"
#include "support/config.h"
#include "tests/fakes/one_thread.h"
#include "tests/fakes/sockets.h"
#include "tests/game/logged_lines.h"

namespace {

std::vector<void (*)()> startedThreads;
Connector* connectorForTheWorker = nullptr;

TEST(StartUp, ConnectsAndStartsTheWorkerLast) {
  LoggedLines log;
  StartBridge();
  one_thread::TakeStarted().at(0)->Step();
  EXPECT_EQ(fake_sockets::LastAddress(), "127.0.0.1:33942");
  ASSERT_FALSE(startedThreads.empty());
  EXPECT_EQ(startedThreads.back(), &BridgeMain) << "after the overlay, where there is one";
  EXPECT_NE(connectorForTheWorker, nullptr) << "it is there before the worker";
  EXPECT_TRUE(BridgeConfig::Overlay()) << "the settings of the file are in force";
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"[INFO] Duskhollow Kestrune bridge starting (version 1.0.0)",
                                                  "[INFO] Duskhollow Kestrune bridge ready on port 33942"}));
}

}  // namespace

namespace platform {

bool StartDetached(void (*procedure)()) noexcept {
  startedThreads.push_back(procedure);
  connectorForTheWorker = theConnector;
  return true;
}

void KeepLibraryLoaded() noexcept {}

}  // namespace platform
