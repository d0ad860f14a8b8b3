// The command line's options.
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
  std::uint16_t panelPort = 33943;  // Panel; with 0 the system picks the port
  bool json = false;
  bool timed = false;                  // the time of day before each line
  bool markdown = false;               // ListCodes
  std::string script{};                // RunScript: the file
  bool check = false;                  // RunScript: check it without playing it
  Request request{.id = 1};            // SendOne
  std::uint32_t connectLimit = 10000;  // SendOne: milliseconds to wait for the bridge to connect
  bool now = false;                    // SendOne: do not wait for the game to load
  bool once = false;                   // SendOne: do not follow a timed effect to its end
};

// Reads the command line. Shows help or errors itself and then returns the exit status.
std::variant<Options, int> ReadOptions(int count, const char* const* arguments);

}  // namespace kestrune
