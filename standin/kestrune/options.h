// The command-line options.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "standin/kestrune/peer.h"
#include "standin/kestrune/protocol.h"

namespace kestrune {

enum class Mode { Console, RunScript, SendOne, ListCodes, Panel };

struct Options {
  Mode mode = Mode::Console;
  std::uint16_t port = kAppPort;
  std::uint16_t panelPort = 33943;  // Panel: port of the page; for 0 the system picks one
  bool json = false;
  bool timed = false;                  // put the time of day before each line
  bool markdown = false;               // ListCodes: write Markdown
  std::string script{};                // RunScript: the file
  bool check = false;                  // RunScript: check the file without running it
  Request request{.id = 1};            // SendOne
  std::uint32_t connectLimit = 10000;  // SendOne: milliseconds to wait for the bridge to connect
  bool now = false;                    // SendOne: do not wait for the game to load
  bool once = false;                   // SendOne: do not follow a timed effect to its end
};

// Parses the command line. If there is help or an error to show, shows it and returns the exit status instead.
std::variant<Options, int> ReadOptions(int count, const char* const* arguments);

}  // namespace kestrune
