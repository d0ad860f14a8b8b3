// What the command line asks for.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "standin/kestrune/peer.h"
#include "standin/kestrune/request_words.h"

namespace kestrune {

enum class Mode { Console, RunScript, SendOne, ListCodes, Panel, Help };

struct Options {
  Mode mode = Mode::Console;
  std::uint16_t port = kAppPort;
  std::uint16_t panelPort = 33943;  // Panel; 0: one that the system picks
  bool json = false;
  bool markdown = false;                      // ListCodes
  std::string script{};                       // RunScript: the file
  Request request{};                          // SendOne
  std::chrono::milliseconds patience{10000};  // SendOne: for the bridge to connect
  bool follow = true;                         // SendOne: a timed effect, until it ends
};

// Reads the arguments after the program's name.
std::variant<Options, Misuse> ReadOptions(std::span<const std::string> arguments);

// The whole of --help.
std::string UsageText();

}  // namespace kestrune
