// Plays the conversations in conversations.txt. Its header explains the steps.
#include <map>
#include <memory>
#include <optional>

#include "support/config.h"
#include "tests/connector/new_connector.h"
#include "tests/fakes/app_link.h"
#include "tests/fakes/clock.h"
#include "tests/game/logged_lines.h"
#include "tests/support/recorded.h"

namespace {

using platform::ConnectOutcome;

BridgeSettings settings;
bool settingsThrow = false;

// A new connector, whose app, clock, tasks and settings the steps control.
class Conversation {
 public:
  Conversation() {
    settings = {};
    fake_sockets::Reset();
  }

  // Takes one step. Returns a line for each thing that the connector did.
  Lines Play(const std::string& text) {
    const AppLink before = link;
    const bool wasConnected = connector.IsConnected();
    const bool wasShutDown = link.app && link.app->broken;
    seen.clear();
    std::istringstream step(text);
    std::string action;
    step >> action;
    Act(action, step);
    for (const std::string& line : log.Take()) {
      See(line.empty() ? "(an empty line)" : line);
    }
    for (const std::string& message : link.app ? link.app->TakeSends() : Lines()) {
      See("sends " + message);
    }
    if (link.app != before.app) {
      See(fmt::format("limits sends to {} ms", link.app->sendLimitMs));
    }
    SeeIf(link.receiver != before.receiver, "starts the receive task");
    SeeIf(link.timer != before.timer, "starts the timer task");
    SeeIf(link.app && link.app->broken && !wasShutDown, "the connection is shut down");
    SeeIf(connector.IsConnected() != wasConnected, wasConnected ? "is not connected" : "is connected");
    return seen;
  }

 private:
  static std::string Rest(std::istream& step) { return {std::istreambuf_iterator<char>(step >> std::ws), {}}; }
  void See(const std::string& what) { seen.push_back(what); }
  void SeeIf(bool isSeen, const std::string& what) {
    if (isSeen) {
      See(what);
    }
  }

  void Act(const std::string& action, std::istream& step) {
    std::uint32_t id = 0;
    std::int32_t number = 0;
    std::int32_t timeLeft = 0;
    if (action == "pass") {
      connector.EnsureConnected("33942");
      const auto started = one_thread::TakeStarted();
      attempt = started.empty() ? attempt : started.at(0);
      SeeIf(!started.empty(), "starts an attempt");
    } else if (action == "connected" || action == "refused") {
      link.EndAttempt(*attempt, action == "connected" ? ConnectOutcome::Connected : ConnectOutcome::Refused);
    } else if (action == "receive") {
      link.app->Push(Rest(step));
      try {
        SeeIf(!link.receiver->Step(), "the receive task ends");
      } catch (int) {
        See("the receive task throws");
      }
    } else if (action == "close") {
      link.app->Close();
    } else if (action == "break") {
      link.app->Break();
    } else if (action == "take") {
      See("takes request " + fmt::to_string(connector.PopCommand()->id));
    } else if (action == "take_state") {
      const bool isTaken = connector.TakeStateRequest(id);
      SeeIf(isTaken, "takes state request " + fmt::to_string(id));
    } else if (action == "answer" && step >> id >> number) {
      connector.Respond(id, EffectStatus{number}, Rest(step));
    } else if (action == "timed_answer" && step >> id >> number >> timeLeft) {
      connector.Respond(id, EffectStatus{number}, Rest(step), timeLeft);
    } else if (action == "report" && step >> id >> number) {
      connector.SendGameUpdate(id, number);
    } else if (action == "wait" && step >> number) {
      fake_clock::Advance(number);
    } else if (action == "timer") {
      link.timer->Step();
      See(fmt::format("sleeps {} ms", fake_clock::lastSleepMs.load()));
    } else if (action == "pack") {
      settings.packName = Rest(step);
    } else {
      const std::map<std::string, bool*> switches = {
          {"log_messages", &settings.logTcpMessages},
          {"log_events", &settings.logConnectionEvents},
          {"settings_throw", &settingsThrow},
          {"no_threads", &one_thread::outOfThreads},
          {"app_is_stuck", link.app ? &link.app->stopsReading : nullptr},
      };
      std::string position;
      step >> position;
      *switches.at(action) = position == "on";
    }
  }

  LoggedLines log;
  AppLink link{NewConnector(), {}, {}, {}};
  Connector& connector = link.connector;
  std::shared_ptr<one_thread::Task> attempt;
  Lines seen;
};

TEST(Connector, ActsAsRecorded) {
  std::optional<Conversation> conversation;
  ExpectRecorded(FOLDER "/conversations.txt", [&](const std::string& step) {
    if (step == "start") {
      conversation.emplace();
      return Lines();
    }
    return conversation->Play(step);
  });
}

}  // namespace

// Linked in place of the functions in support/config.cpp. LogTcpMessages throws an int, not a std::exception.
namespace BridgeConfig {

bool LogTcpMessages() {
  return settingsThrow ? throw 1 : settings.logTcpMessages;
}

bool LogConnectionEvents() {
  return settings.logConnectionEvents;
}

const std::string& PackName() {
  return settings.packName;
}

}  // namespace BridgeConfig
