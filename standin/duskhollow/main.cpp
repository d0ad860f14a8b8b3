// A host for the bridge: builds the world, loads the bridge library, runs the simulation and answers console commands.

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <exception>
#include <iostream>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "standin/duskhollow/console.h"
#include "standin/duskhollow/system.h"
#include "standin/numbers.h"
#include "support/no_destructor.h"
#include "support/version.h"

namespace standin {
namespace {

constexpr int kFailed = 2;

int Fail(std::string_view reason) {
  std::cerr << "duskhollow: " << reason << '\n';
  return kFailed;
}

struct Options {
  std::string library{};  // empty: load none
  bool still = false;
  bool window = false;
  std::vector<std::string> without{};
  std::vector<std::string> late{};  // each NAME:MS
  std::string variant = "tga";
};

void AddOptions(CLI::App& app, Options& options) {
  app.add_option("--library", options.library, "the bridge library to load")->check(CLI::ExistingFile);
  app.add_flag("--still", options.still, "values change only by the console and the bridge");
  app.add_flag("--window", options.window, "opens a window for the bridge's overlay to follow; only on Windows");
  app.add_option("--without", options.without, "these signatures are absent from the image")
      ->type_name("NAME,NAME...")
      ->delimiter(',')
      ->allow_extra_args(false);
  const auto isLate = [](const std::string& value) {
    return ReadNumber<std::uint32_t>(value.substr(value.find(':') + 1)) ? "" : "needs NAME:MS, not " + value;
  };
  app.add_option("--late", options.late,
                 "this signature, or with \"image\" the whole image, appears after MS milliseconds")
      ->type_name("NAME:MS")
      ->check(isLate)
      ->allow_extra_args(false);
  app.add_option("--variant", options.variant, "how items are granted; tga unless given")
      ->check(CLI::IsMember({"tga", "legacy"}));
  app.footer("Lines on standard input, each answered by one line, ok... or error REASON:\n" + ConsoleHelp());
}

// Removes or delays signatures as the options say. Returns false for an unknown signature and stores its name in
// `unknown`.
bool PrepareImage(const Options& options, Simulation& simulation, std::string& unknown) {
  for (const std::string& name : options.without) {
    if (!image::Remove(name)) {
      unknown = name;
      return false;
    }
  }
  for (const std::string& late : options.late) {
    const std::string name = late.substr(0, late.find(':'));
    if (!simulation.AddLate(name, ReadNumber<std::uint32_t>(late.substr(late.find(':') + 1)).value_or(0))) {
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
  // Standard output is only for answers.
  std::cerr << "duskhollow: the game is running; type help" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    std::cout << AnswerTo(line, host) << std::endl;
    if (IsQuit(line)) {
      return;
    }
  }
}

int Run(const Options& options) {
  // The bridge's threads use the host's memory until the process ends, so it is not freed.
  static NoDestructor<Host> host(options.variant == "tga" ? ItemVariant::Tga : ItemVariant::Legacy, options.still);
  std::string error;
  if (!PrepareImage(options, host->simulation, error)) {
    return Fail("no such signature in the image: " + error);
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

int main(int count, char** arguments) {
  try {
    standin::Options options;
    CLI::App app("A stand-in for the game, driven by lines on standard input.", "duskhollow");
    app.allow_windows_style_options(false);  // "/path" is a file, not an option
    app.set_version_flag("--version", std::string("duskhollow ") + kBridgeVersion);
    standin::AddOptions(app, options);
    try {
      app.parse(count, arguments);
    } catch (const CLI::Success& help) {
      return app.exit(help);
    } catch (const CLI::ParseError& misuse) {
      return standin::Fail(std::string(misuse.what()) + "; try duskhollow --help");
    }
    return standin::Run(options);
  } catch (const std::exception& failure) {
    return standin::Fail(failure.what());
  }
}
