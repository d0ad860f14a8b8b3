// Plays session.txt, a session of the bridge with the app and the host. The header of session.txt explains the steps.
//
//   faults [KIND NUMBER once|onwards]    with arguments, makes the given call fail
//
// Prints the session with its results, then the number of calls of each kind on one line. faults.py checks both.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/start.h"
#include "overlay/overlay.h"
#include "platform/threads.h"
#include "standin/duskhollow/console.h"
#include "support/log.h"
#include "tests/fakes/clock.h"
#include "tests/faults/app.h"
#include "tests/faults/calls.h"
#include "tests/faults/threads.h"
#include "tests/support/shown_bytes.h"

namespace {

using calls::fault;

std::ptrdiff_t Descriptors() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

void StartUp() {
  static const char insideTheProgram = 0;
  calls::counting = true;
  calls::AsTheBridge([] {
    Log::Open(&insideTheProgram);
    platform::KeepLibraryLoaded();
    StartBridge();
  });
}

void Send(const std::string& bytes) {
  if (app::connection >= 0) {
    send(app::connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
}

class Session {
 public:
  Session() { static_cast<void>(host.simulation.AddLate("efm", 16)); }  // after 16 ms, a frame

  // Plays a step and prints its results, one per line.
  void Play(const std::string& step) {
    const std::size_t space = step.find(' ');
    const std::string name = step.substr(0, space);
    const std::string rest = space == step.npos ? "" : step.substr(space + 1);
    if (name == "start") {
      StartUp();
    } else if (name == "pass") {
      Pass(std::stol(rest));
    } else if (name == "send") {
      Send(ReadBytes(rest) + '\0');
    } else if (name == "part") {
      Send(ReadBytes(rest));
    } else if (name == "leave") {
      app::accepts = false;
      app::Drop();
    } else if (name == "arrive") {
      app::accepts = true;
    } else if (name == "stuck") {
      app::isStuck = true;
    } else if (name == "slow") {
      calls::slowness = std::stol(rest);
    } else if (name == "host") {
      calls::Record("host", AnswerTo(rest, host));
    } else if (name == "fail") {
      FailLater(rest);
    } else if (name == "succeed") {
      calls::counting = false;
      app::isStuck = false;
      calls::slowness = 0;
    } else if (name == "recovered") {
      calls::Record("threads", std::to_string(threads::Living()));
      calls::Record("descriptors", std::to_string(Descriptors() - descriptors - (app::connection >= 0 ? 2 : 0)));
    } else {
      throw std::runtime_error("unknown step: " + step);
    }
    threads::RunTasks();
    app::Receive();
    PrintResults();
  }

 private:
  void FailLater(const std::string& kindAndNumber) const {
    if (!hasFault) {
      std::istringstream(kindAndNumber) >> fault.kind >> fault.number;
      calls::cancels = fault.kind == "cancel";
      fault.kind = calls::cancels ? "allocate" : fault.kind;
      fault.number += calls::Count(fault.kind);
    }
  }

  void Pass(std::int64_t milliseconds) {
    host.world.TakeCalls();
    const std::string before = HostState();
    fake_clock::Advance(milliseconds);
    threads::RunWorker();
    host.simulation.PlayFrame();
    if (HostState() != before) {
      calls::Record("host", "changed");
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

  void PrintResults() {
    if (const std::string text = CopyOverlayText(); text != overlay) {
      overlay = text;
      calls::Record("overlay", text);
    }
    for (const std::string& event : std::exchange(calls::events, {})) {
      std::printf("  %s\n", ShowBytes(event).c_str());
    }
  }

  const bool hasFault = fault.number != 0;
  const std::ptrdiff_t descriptors = Descriptors();
  standin::Host host{standin::ItemVariant::Tga, true};
  std::string overlay = CopyOverlayText();
};

}  // namespace

int main(int count, char** arguments) {
  const std::filesystem::path data = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data";
  std::filesystem::create_directories(data);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  if (count == 4) {
    fault = {arguments[1], std::stol(arguments[2]), std::string_view(arguments[3]) == "onwards"};
  }
  std::ifstream recorded(SESSION);
  Session session;
  for (std::string line; std::getline(recorded, line);) {
    if (!line.starts_with("  ")) {
      std::printf("%s\n", line.c_str());
    }
    if (line.starts_with("> ")) {
      session.Play(line.substr(2));
    }
  }
  for (const std::string_view kind : calls::kKinds) {
    std::printf("%s=%ld ", kind.data(), calls::Count(kind));
  }
  std::exit(EXIT_SUCCESS);  // without destroying the host, which the bridge still uses
}
