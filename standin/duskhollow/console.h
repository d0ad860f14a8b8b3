// The lines that drive the host, and their answers.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "standin/duskhollow/simulation.h"
#include "standin/duskhollow/world.h"

namespace standin {

// The running host: its world, what plays it, and the lock around both.
struct Host {
  Host(ItemVariant variant, bool still) : world(variant), simulation(world, still) {}

  std::mutex lock;
  World world;
  Simulation simulation;
};

// What to answer to `line`, without the last line's end: one line that begins with "ok" or "error", and before it for
// "help" the commands. Any thread.
std::string AnswerTo(std::string_view line, Host& host);

// Whether `line` asks the host to end.
bool IsQuit(std::string_view line);

// The lines that the console knows, one a row, with what each answers.
std::string ConsoleHelp();

}  // namespace standin
