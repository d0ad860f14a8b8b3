// The console: commands that control the host, and their answers.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "standin/duskhollow/simulation.h"
#include "standin/duskhollow/world.h"

namespace standin {

// The running host: its world, its simulation, and the lock around both.
struct Host {
  Host(ItemVariant variant, bool still) : world(variant), simulation(world, still) {}

  std::mutex lock;
  World world;
  Simulation simulation;
};

// Carries out the command `line` and returns the answer, without the final newline. The answer is one line that begins
// with "ok" or "error"; for "help", the list of commands precedes it. Any thread.
std::string AnswerTo(std::string_view line, Host& host);

// Returns true if `line` is the command that ends the host.
bool IsQuit(std::string_view line);

// The help text: one line for each command.
std::string ConsoleHelp();

}  // namespace standin
