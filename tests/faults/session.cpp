// Plays session.txt, a session of the bridge with the app and the host. The header of session.txt explains the steps.
//
//   faults                           fails if a step has other results than the recorded ones
//   faults --record                  records the results
//   faults KIND NUMBER once|onwards  makes the given call fail; fails if the bridge does not cope with that
//
// Prints the number of calls of each kind on one line, then the session as played. Prints the failed checks on standard
// error.
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/start.h"
#include "overlay/overlay.h"
#include "platform/threads.h"
#include "standin/duskhollow/console.h"
#include "support/log.h"
#include "tests/faults/app.h"
#include "tests/faults/calls.h"
#include "tests/faults/threads.h"

namespace {

using calls::fault;

bool Has(std::string_view text, std::string_view part) {
  return text.find(part) != text.npos;
}

std::set<std::string> IdsIn(const std::string& text) {
  static const std::regex id("\"id\":([0-9]+)");
  return {std::sregex_token_iterator(text.begin(), text.end(), id, 1), {}};
}

// Returns the event without addresses, which differ from run to run.
std::string Shown(const std::string& event) {
  static const std::regex address("=[0-9A-F]{8,}");
  std::string shown;
  for (const char byte : std::regex_replace(event, address, "=ADDRESS")) {
    shown += byte >= ' ' && byte <= '~' ? std::string(1, byte) : fmt::format("\\x{:02X}", byte);
  }
  return shown;
}

// Returns the part of a session that must be the same in every run: after the recovery, the messages to the app, the
// host's answers and the number of threads.
std::string AfterRecovery(const std::string& session) {
  static const std::regex varying("  (log|overlay|thread) .*\n");
  return std::regex_replace(session.substr(session.find("\n> recovered\n")), varying, "");
}

std::string LineAt(std::size_t offset, const std::string& text) {
  const std::size_t start = text.rfind('\n', offset - 1) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

class Session {
 public:
  Session() { static_cast<void>(host.simulation.AddLate("efm", 16)); }  // after 16 ms, a frame

  // Plays the recorded session and runs all checks. Returns the session with the results of this run.
  std::string Play(const std::string& recorded) {
    const std::ptrdiff_t descriptors = Descriptors();
    std::istringstream lines(recorded);
    std::string played;
    for (std::string line; !failedToStart && std::getline(lines, line);) {
      if (!line.starts_with("  ")) {
        played += line + '\n' + (line.starts_with("> ") ? PlayStep(line.substr(2)) : "");
      }
    }
    CheckDescriptors(descriptors);
    CheckAnswers();
    CheckReason();
    return played;
  }

  // Compares the results with the recorded ones. After a fault, the bridge must recover, unless it failed to start.
  void Compare(const std::string& recorded, const std::string& played) {
    if (hasFault && failedToStart) {
      return;
    }
    const std::string expected = hasFault ? AfterRecovery(recorded) : recorded;
    const std::string actual = hasFault ? AfterRecovery(played) : played;
    if (expected != actual) {
      const auto offset = static_cast<std::size_t>(std::ranges::mismatch(expected, actual).in1 - expected.begin());
      Complain(fmt::format("recorded: '{}', played: '{}'", LineAt(offset, expected), LineAt(offset, actual)));
    }
  }

  // Returns a description of every failed check; empty if all passed.
  [[nodiscard]] const std::string& Complaints() const { return complaints; }

 private:
  void Complain(const std::string& complaint) { complaints += (complaints.empty() ? "" : "; ") + complaint; }

  // Returns the step's results, one per line.
  std::string PlayStep(const std::string& step) {
    const std::size_t space = step.find(' ');
    const std::string name = step.substr(0, space);
    const std::string rest = space == step.npos ? "" : step.substr(space + 1);
    if (name == "start") {
      StartUp();
    } else if (name == "pass") {
      Pass(std::stol(rest));
    } else if (name == "send") {
      Send(rest + '\0');
    } else if (name == "part") {
      Send(rest);
    } else if (name == "leave") {
      leftConnected = app.IsConnected();
      app.Leave();
      threads::RunUntilStill();
    } else if (name == "arrive") {
      app.Arrive();
    } else if (name == "host") {
      calls::Record("host", AnswerTo(rest, host));
    } else if (name == "fail") {
      FailLater(rest);
    } else if (name == "succeed") {
      calls::counting = false;
      failedToStart = LogHas("[ERROR] start-up") || (log.empty() && threads::Living() == 0);
    } else if (name == "recovered") {
      calls::Record("threads", std::to_string(threads::Living()));
    } else {
      throw std::runtime_error("unknown step: " + step);
    }
    return TakeResults();
  }

  static void StartUp() {
    static const char insideTheProgram = 0;
    calls::counting = true;
    calls::AsTheBridge([] {
      Log::Open(&insideTheProgram);
      platform::KeepLibraryLoaded();
      StartBridge();
    });
  }

  void FailLater(const std::string& kindAndNumber) const {
    if (!hasFault) {
      std::istringstream(kindAndNumber) >> fault.kind >> fault.number;
      fault.number += calls::Count(fault.kind);
    }
  }

  // Runs a pass. If it refuses all requests that it answers, it must not have changed the host, unless an access to the
  // host failed and left an effect half done.
  void Pass(std::int64_t milliseconds) {
    app.Poll();
    host.world.TakeCalls();
    const std::string before = HostState();
    threads::Pass(milliseconds);
    host.simulation.PlayFrame();
    const auto count = [](std::string_view text) {
      return std::ranges::count_if(calls::events, [&](const std::string& event) { return Has(event, text); });
    };
    const auto refusals = count(R"(, "status":3)");
    const bool accessFails = fault.kind == "copy" || fault.kind == "call" || fault.kind == "protect";
    if (refusals > 0 && refusals == count(R"(, "status":)") && HostState() != before && !accessFails) {
      Complain("a refused request has changed the host: " + calls::events.back());
    }
  }

  // Returns all that the session's effects change.
  std::string HostState() {
    std::string state;
    for (const char* const line : {"get scale", "get runes", "get weapon_slots", "characters", "code", "calls"}) {
      state += AnswerTo(line, host);
    }
    return state;
  }

  void Send(const std::string& bytes) {
    app.Poll();
    if (app.IsConnected()) {
      asked.emplace_back(IdsIn(bytes), app.Connections());
      app.Send(bytes);
      threads::RunUntilStill();
    }
  }

  // Returns the results since the last call, one per line.
  std::string TakeResults() {
    if (const std::string text = CopyOverlayText(); text != overlay) {
      overlay = text;
      calls::Record("overlay", text);
    }
    std::string results;
    for (std::string& event : std::exchange(calls::events, {})) {
      if (event.starts_with("app ")) {
        answered.merge(IdsIn(event));
      } else if (event.starts_with("log ")) {
        constexpr std::string_view kBeforeText = "log [2024-02-29 23:05:09] ";
        log += event.replace(0, kBeforeText.size(), "log ");
      }
      results += "  " + Shown(event) + '\n';
    }
    return results;
  }

  static std::ptrdiff_t Descriptors() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
  }

  void CheckDescriptors(std::ptrdiff_t before) {
    const std::ptrdiff_t ends = app.IsConnected() ? 2 : 0;
    const std::ptrdiff_t more = Descriptors() - before - ends;
    if (more != 0 && more != 1) {  // 1 if the log is open
      Complain(fmt::format("{} extra descriptors, including the log's", more));
    }
  }

  // Every request must be answered unless its connection was lost, and the loss of a connection must be logged. Checks
  // nothing if sends fail, or if the log contains an error, is empty or may lack lines. In any case, a failed
  // allocation may cost the answers to one chunk of bytes, but no more.
  void CheckAnswers() {
    const bool logged = fault.kind != "write" && fault.kind != "file" && !log.empty();
    const bool mayLackAnswers = !logged || fault.kind == "send" || LogHas("rror") || LogHas("[ERROR]");
    int lost = 0;
    for (const auto& [ids, connection] : asked) {
      const bool isLost = !std::ranges::includes(answered, ids);
      lost += isLost ? 1 : 0;
      if (!mayLackAnswers && isLost && connection == app.Connections()) {
        Complain(fmt::format("requests {} have no answer, and the log no error", fmt::join(ids, " and ")));
      }
    }
    if (lost > 1 && fault.kind == "allocate" && !fault.onwards) {
      Complain("a lost message takes another one with it");
    }
    if (!mayLackAnswers && leftConnected && !LogHas("disconnected")) {
      Complain("the log does not say that the connection was lost");
    }
  }

  // Checks that a failed thread start or receive is logged. Without a worker, the log must not say "bridge ready".
  void CheckReason() {
    const bool worker = LogHas("[ERROR] start-up: the worker thread can't be started");
    const bool task = LogHas("Connect error: Resource temporarily unavailable");
    const bool receive = LogHas("TCP disconnected (recv failed)");
    if ((fault.kind == "thread" && !worker && !task) || (fault.kind == "receive" && !receive)) {
      Complain("the log does not say what failed");
    }
    if (worker && LogHas("bridge ready")) {
      Complain("the log says that the bridge is ready, without its worker");
    }
  }

  bool LogHas(std::string_view text) const { return Has(log, text); }

  const bool hasFault = fault.number != 0;
  bool failedToStart = false;
  std::string complaints;
  standin::Host host{standin::ItemVariant::Tga, true};
  App app;
  bool leftConnected = false;                                // the app closed a connection
  std::vector<std::pair<std::set<std::string>, int>> asked;  // the ids in each chunk, and its connection's number
  std::set<std::string> answered;
  std::string log;
  std::string overlay = CopyOverlayText();
};

}  // namespace

int main(int count, char** arguments) {
  const std::vector<std::string> words(arguments + 1, arguments + count);
  const std::filesystem::path data = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data";
  std::filesystem::create_directories(data);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  if (words.size() == 3) {
    fault = {words[0], std::stol(words[1]), words[2] == "onwards"};
  }
  std::stringstream recorded;
  recorded << std::ifstream(SESSION).rdbuf();
  Session session;
  const std::string played = session.Play(recorded.str());
  if (words == std::vector<std::string>{"--record"}) {
    std::ofstream(SESSION) << played;
  } else {
    session.Compare(recorded.str(), played);
  }
  for (const std::string_view kind : calls::kKinds) {
    std::cout << kind << '=' << calls::Count(kind) << ' ';
  }
  std::cout << "\n\n" << played;
  std::cerr << session.Complaints() << '\n';
  std::exit(session.Complaints().empty() ? EXIT_SUCCESS : EXIT_FAILURE);  // a leak checker may replace this status
}
