#include "standin/kestrune/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "standin/kestrune/session.h"
#include "standin/kestrune/words.h"
#include "support/version.h"

namespace kestrune {
namespace {

constexpr char kJsonHelp[] =
    "With --json every line of standard output is an object with \"at\", its time in UTC, and an \"event\":\n"
    "  listening     port\n"
    "  panel         address\n"
    "  connected\n"
    "  disconnected  reason\n"
    "  sent          id, type and, if given, code, duration, quantity, viewer; for raw: text\n"
    "  answer        id, status (\"Success\" ...), statusNumber and, if any, code (of the request with\n"
    "                this id), message, timeRemaining (ms)\n"
    "  state         state (\"Ready\" ...), stateNumber, requestId (0: not requested)\n"
    "  echo          id\n"
    "  unreadable    text\n"
    "  met, unmet    expected: the expectation; unmet also has came: the messages that came instead\n"
    "  running       effects: a list of id, code, paused and, if the effect has an end, timeLeft (ms)\n"
    "  closed        after close\n"
    "  checked       file and lines, for run --check\n"
    "  warning       message\n"
    "  code          a row of list: code, group, kind (\"instant\" or \"timed\"), waitsInSafeArea,\n"
    "                arguments (what may follow the code after \"_\"), takesLevel, summary, refusedWhen\n"
    "  error         message; also written to standard error\n";

constexpr char kStatusHelp[] =
    "Exit status: 0 done (send: applied), 1 refused, failed or not as expected, 2 wrong arguments, port in use or\n"
    "no bridge.\n";

// Suggests --duration 1000 for duration=1000, which is correct only at the prompt and in scripts.
std::string HintFor(int count, const char* const* arguments) {
  for (int i = 1; i < count; ++i) {
    const auto assignment = SplitAssignment(arguments[i]);
    if (assignment && std::ranges::find(kSendKeys, assignment->first) != std::end(kSendKeys)) {
      return ", or write --" + assignment->first + " " + assignment->second;
    }
  }
  return {};
}

}  // namespace

std::variant<Options, int> ReadOptions(int count, const char* const* arguments) {
  Options options;
  CLI::App app(
      "The Kestrune app's stand-in: accepts the bridge's connection, sends requests and shows the answers.\n"
      "Without a subcommand, it runs commands from standard input.",
      "kestrune");
  app.set_version_flag("--version", std::string("kestrune ") + kBridgeVersion);
  app.allow_windows_style_options(false);  // "/path" is a file, not an option
  app.fallthrough();
  app.require_subcommand(0, 1);
  app.add_option("--port", options.port, "listen on this port of 127.0.0.1 (33942)")->check(CLI::Range(1, 65535));
  app.add_flag("--json", options.json, "write one JSON object per line (below)");
  app.add_flag("--time", options.timed, "show the time of day before each line");

  CLI::App& run = *app.add_subcommand("run", "run a script up to the first command that fails");
  run.add_option("FILE", options.script, "the script")->required();
  run.add_flag("--check", options.check,
               "check the script without running it; show FILE:LINE and the reason for each bad line");

  CLI::App& send = *app.add_subcommand("send", "send one effect and show its answers");
  Request& request = options.request;
  const auto isCode = [](const std::string& code) { return code.empty() ? "send needs a code" : ""; };
  send.add_option("CODE", request.code, "the effect's code")->required()->check(isCode);
  send.add_option("--duration", request.duration, "how long a timed effect lasts, in milliseconds");
  send.add_option("--quantity", request.quantity, "how many, for effects that count; 1 unless given");
  send.add_option("--viewer", request.viewer, "name of the viewer");
  send.add_option("--id", request.id, "the request's id (1)")->check(CLI::Range(std::uint32_t{1}, kHighestId));
  send.add_option("--wait", options.connectLimit,
                  "how long to wait for the bridge to connect, in milliseconds (10000)");
  send.add_flag("--now", options.now, "send at once, without waiting up to 15 s for the game to load");
  send.add_flag("--no-follow", options.once, "exit after the first answer, without waiting for a timed effect to end");

  CLI::App& list = *app.add_subcommand("list", "show the effect codes");
  list.add_flag("--markdown", options.markdown, "as docs/effects.md");

  CLI::App& panel = *app.add_subcommand("panel", "serve a web page to start effects and watch the bridge");
  panel.add_option("--panel-port", options.panelPort, "serve the page on this port of 127.0.0.1 (33943; 0: any)");

  app.footer(std::string(kStatusHelp) + "\nCommands:\n" + CommandHelp() + "\n" + kJsonHelp);
  try {
    app.parse(count, arguments);
  } catch (const CLI::Success& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& misuse) {
    std::cerr << "kestrune: " << misuse.what() << "; try kestrune --help" << HintFor(count, arguments) << '\n';
    return kExitMisused;
  }
  for (const auto& [subcommand, mode] : {std::pair(&run, Mode::RunScript), std::pair(&send, Mode::SendOne),
                                         std::pair(&list, Mode::ListCodes), std::pair(&panel, Mode::Panel)}) {
    if (subcommand->parsed()) {
      options.mode = mode;
    }
  }
  return options;
}

}  // namespace kestrune
