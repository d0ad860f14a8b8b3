// The lines that drive the host, and their answers.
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

// The answer to `line`, without the final line end. The last line begins with "ok" or "error"; for "help", the commands
// come before it. Any thread.
std::string AnswerTo(std::string_view line, Host& host);

// Whether `line` asks the host to end.
bool IsQuit(std::string_view line);

// The console's commands, one a line, with their answers.
std::string ConsoleHelp();

}  // namespace standin
