// Carries out the commands of a person or a script.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "standin/kestrune/journal.h"
#include "standin/kestrune/ledger.h"
#include "standin/kestrune/peer.h"
#include "standin/kestrune/printer.h"

namespace kestrune {

inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;  // refused, failed, or an expectation not met
inline constexpr int kExitMisused = 2;  // not understood, or no bridge

// Completes a start request: a timed effect without a duration gets 30 s. Warns of a mistyped code and of an effect
// without an end.
Request ReadyToSend(Request request, Printer& printer);

// The commands and what they do, a line each.
std::string CommandHelp();

std::vector<std::string_view> CommandNames();

// One thread.
class Session {
 public:
  Session(Peer& bridge, Journal& events, const Ledger& requests, Printer& output, std::uint16_t listenPort)
      : peer(bridge), journal(events), ledger(requests), printer(output), port(listenPort) {}

  struct Result {
    int exitStatus;
    std::string problem;  // empty when the command went through
    std::uint32_t id;     // id of the request it sent; 0: none
  };

  // Carries out one line. Refuses a command that would wait or end the console.
  Result Do(std::string_view line);

  [[nodiscard]] bool BridgeIsConnected() const { return peer.IsConnected(); }

  // The next line; empty at the end.
  using LineSource = std::function<std::optional<std::string>()>;

  // Carry out lines until their end or "quit". The exit status of a console is the highest of its commands, that of a
  // script the one of the first command that failed, where it stops; `name` is the script's.
  int RunConsole(const LineSource& next);
  int RunScript(const LineSource& next, std::string_view name);

  // Reads a script without carrying it out. Shows what is wrong in each line; returns the exit status.
  static int CheckScript(const LineSource& next, std::string_view name, Printer& printer);

 private:
  enum class Outcome { Done, Quit, Failed, Misused };
  struct Arguments {
    std::string_view text;           // the rest of the line as typed
    std::vector<std::string> words;  // the same, split
  };
  struct Command;
  struct ReadLine {
    const Command* command = nullptr;  // null for a line without one
    Arguments arguments{};
    std::string problem{};  // empty when the line is understood
  };
  static std::span<const Command> Commands();
  static ReadLine Read(std::string_view line);
  static int ExitStatus(Outcome outcome);
  friend std::string CommandHelp();
  friend std::vector<std::string_view> CommandNames();

  Outcome Execute(const ReadLine& line);
  Outcome Fail(const std::string& problem, Outcome outcome = Outcome::Failed);
  Outcome Send(Request request);

  Outcome SendEffect(const Arguments& arguments);
  Outcome Stop(const Arguments& arguments);
  Outcome ShowRunning();
  Outcome SendRaw(const Arguments& arguments);
  Outcome Expect(const Arguments& arguments);
  static Outcome Wait(const Arguments& arguments);
  Outcome Listen();
  Outcome StopListening();
  Outcome Help(const Arguments& arguments);
  Outcome List();

  Peer& peer;
  Journal& journal;
  const Ledger& ledger;
  Printer& printer;
  const std::uint16_t port;
  std::string lastProblem;   // of the command being carried out
  std::uint32_t sentId = 0;  // of the request that it sent
  std::uint32_t nextId = 1;
};

}  // namespace kestrune
