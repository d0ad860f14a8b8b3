// Runs commands from the prompt, a script or the panel.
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
inline constexpr int kExitMisused = 2;  // invalid input, port in use, or no bridge for `kestrune send`

// Completes a start request: a timed effect without a duration gets 30 s. Shows a warning if the code looks mistyped or
// lacks its argument, or if the effect would have no end.
Request ReadyToSend(Request request, Printer& printer);

// Returns the help text: each command with its arguments and what it does.
std::string CommandHelp();

std::vector<std::string_view> CommandNames();

// Not thread-safe.
class Session {
 public:
  Session(Peer& bridge, Journal& events, const Ledger& requests, Printer& output, std::uint16_t listenPort)
      : peer(bridge), journal(events), ledger(requests), printer(output), port(listenPort) {}

  struct Result {
    int exitStatus;
    std::string problem;  // empty on success
    std::uint32_t id;     // id of the request that the command sent; 0 if it sent none
  };

  // Runs one line. Refuses commands that wait (`expect`, `wait`) or end the program (`quit`, `exit`).
  Result Do(std::string_view line);

  [[nodiscard]] bool BridgeIsConnected() const { return peer.IsConnected(); }

  // Returns the next line, or nullopt at the end.
  using LineSource = std::function<std::optional<std::string>()>;

  // Run lines until they end or one is "quit" or "exit", and return the exit status. `RunConsole` returns the highest
  // status of any command. `RunScript` stops at the first command that fails and returns that command's status; `name`
  // is the script's name, for messages.
  int RunConsole(const LineSource& next);
  int RunScript(const LineSource& next, std::string_view name);

  // Checks a script without running it. Shows what is wrong with each bad line. Returns the exit status.
  static int CheckScript(const LineSource& next, std::string_view name, Printer& printer);

 private:
  enum class Outcome { Done, Quit, Failed, Misused };
  struct Arguments {
    std::string_view text;           // the rest of the line as typed
    std::vector<std::string> words;  // `text` split into words; empty for `raw`
  };
  struct Command;
  struct ReadLine {
    const Command* command = nullptr;  // null if the line has no known command
    Arguments arguments{};
    std::string problem{};  // empty if the line is understood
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
  std::string lastProblem;   // problem of the current command; empty if none
  std::uint32_t sentId = 0;  // id of the request that the current command sent; 0 if none
  std::uint32_t nextId = 1;
};

}  // namespace kestrune
