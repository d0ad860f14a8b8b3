// A host to run the bridge in: lays its world out, loads the library, plays, and answers lines.

#include <chrono>
#include <exception>
#include <iostream>
#include <span>
#include <stop_token>
#include <string>
#include <thread>

#include "standin/duskhollow/console.h"
#include "standin/duskhollow/game_window.h"
#include "standin/duskhollow/load_library.h"
#include "standin/duskhollow/options.h"
#include "support/no_destructor.h"

namespace standin {
namespace {

constexpr int kFailed = 2;

int Fail(std::string_view reason) {
  std::cerr << "duskhollow: " << reason << '\n';
  return kFailed;
}

void PrintHelp() {
  std::cout << "duskhollow: a stand-in for the game, driven by lines on standard input\n\nOptions:\n"
            << OptionsHelp() << "\nLines, each answered by one line, ok... or error REASON:\n"
            << ConsoleHelp();
}

// Makes the image what the options ask for. False when they name code that there isn't; `unknown` then says which.
bool PrepareImage(const Options& options, Simulation& simulation, std::string& unknown) {
  for (const std::string& name : options.without) {
    if (!image::Remove(name)) {
      unknown = name;
      return false;
    }
  }
  for (const auto& [name, milliseconds] : options.late) {
    if (!simulation.BringLate(name, milliseconds)) {
      unknown = name;
      return false;
    }
  }
  return true;
}

void Play(const std::stop_token& stop, Host& host) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kFrame = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / kFramesPerSecond;
  for (auto next = Clock::now(); !stop.stop_requested(); next += kFrame) {
    {
      const std::lock_guard hold(host.lock);
      host.simulation.PlayFrame();
    }
    std::this_thread::sleep_until(next + kFrame);
  }
}

void AnswerLines(Host& host) {
  for (std::string line; std::getline(std::cin, line);) {
    std::cout << AnswerTo(line, host) << std::endl;
    if (IsQuit(line)) {
      return;
    }
  }
}

int Run(const Options& options) {
  // The bridge's threads go on until the process is gone, and with them their hold on the host's memory.
  static NoDestructor<Host> host(options.variant, options.still);
  std::string error;
  if (!PrepareImage(options, host->simulation, error)) {
    return Fail("no code of that name in the image: " + error);
  }
  if (options.window && !OpenGameWindow(error)) {
    return Fail(error);
  }
  if (!options.library.empty() && !LoadBridgeLibrary(options.library, error)) {
    return Fail(error);
  }
  const std::jthread player([](const std::stop_token& stop) { Play(stop, *host); });
  AnswerLines(*host);
  return 0;
}

}  // namespace
}  // namespace standin

int main(int argumentCount, char* arguments[]) {
  try {
    standin::Options options;
    std::string error;
    if (!standin::ParseOptions({arguments + 1, arguments + argumentCount}, options, error)) {
      return standin::Fail(error + "; try --help");
    }
    if (options.help) {
      standin::PrintHelp();
      return 0;
    }
    return standin::Run(options);
  } catch (const std::exception& failure) {
    return standin::Fail(failure.what());
  }
}
