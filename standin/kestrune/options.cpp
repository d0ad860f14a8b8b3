#include "standin/kestrune/options.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "standin/kestrune/session.h"
#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

constexpr std::string_view kUsage =
    "The Kestrune app's stand-in: takes the bridge's connection, sends it requests, shows its answers.\n"
    "\n"
    "  kestrune [OPTION...]               carry out commands from standard input\n"
    "  kestrune run FILE [OPTION...]      carry out a script, up to the first command that fails\n"
    "  kestrune send CODE [OPTION...]     send one effect and show what becomes of it\n"
    "  kestrune list [OPTION...]          show the effect codes; with --markdown as docs/effects.md\n"
    "  kestrune panel [OPTION...]         serve a page to start effects at and to watch the bridge\n"
    "\n"
    "Options:\n"
    "  --port N          listen on this port of 127.0.0.1 (33942)\n"
    "  --json            write one JSON object a line (below)\n"
    "  --help            show this\n"
    "of panel:\n"
    "  --panel-port N    serve the page on this port of 127.0.0.1 (33943; 0: any)\n"
    "and of send:\n"
    "  --duration MS     how long a timed effect lasts\n"
    "  --quantity N      how much of it\n"
    "  --viewer NAME     who asks for it\n"
    "  --id N            the request's id (1)\n"
    "  --wait MS         how long to wait for the bridge to connect (10000)\n"
    "  --no-follow       end with the first answer; do not wait for a timed effect to end\n"
    "\n"
    "Exit status: 0 done (send: applied), 1 refused, failed or not as expected, 2 not understood, port in use,\n"
    "no bridge.\n"
    "\n"
    "Commands:\n";

constexpr std::string_view kJsonHelp =
    "\n"
    "With --json every line of standard output is an object whose \"event\" is one of\n"
    "  listening     port\n"
    "  panel         address\n"
    "  connected\n"
    "  disconnected  reason\n"
    "  sent          id, type and, where given, code, duration, quantity, viewer; of raw: text\n"
    "  answer        id, status (\"Success\" ...), statusNumber and, where there is one, code (of the request with\n"
    "                this id), message, timeRemaining (ms)\n"
    "  state         state (\"Ready\" ...), stateNumber, requestId (0: not asked for)\n"
    "  echo          id\n"
    "  unreadable    text\n"
    "  met, unmet    expected: the words of the expectation\n"
    "  code          the lines of list: code, group, kind (\"instant\" or \"timed\"), waitsInSafeArea,\n"
    "                arguments (what may follow the code after \"_\"), takesLevel, summary, refusedWhen\n"
    "  error         message; it goes to standard error as well\n";

struct Reader {
  std::span<const std::string> rest;
  Options options;
  std::vector<std::string> requestWords;
  std::string problem;  // of the first argument that can't be taken; empty so far

  // The value of the option just read; empty, with a problem, when there is none.
  std::string TakeValue(const std::string& option) {
    if (rest.empty()) {
      problem = Joined({option, " needs a value"});
      return {};
    }
    std::string value = rest[0];
    rest = rest.subspan(1);
    return value;
  }

  template <class Number>
  Number TakeNumber(const std::string& option) {
    const std::string value = TakeValue(option);
    const auto number = ReadNumber<Number>(value);
    if (!number && problem.empty()) {
      problem = Joined({option, " does not take '", value, "'"});
    }
    return number.value_or(Number{});
  }

  void TakeMode() {
    if (rest.empty() || rest[0].starts_with("-")) {
      return;
    }
    const std::string mode = rest[0];
    rest = rest.subspan(1);
    if (mode == "list") {
      options.mode = Mode::ListCodes;
    } else if (mode == "run") {
      options.mode = Mode::RunScript;
    } else if (mode == "panel") {
      options.mode = Mode::Panel;
    } else if (mode == "send") {
      options.mode = Mode::SendOne;
    } else {
      problem = Joined({"unknown command '", mode, "'"});
    }
  }

  bool TakeSendOption(const std::string& option) {
    if (options.mode != Mode::SendOne) {
      return false;
    }
    if (option == "--duration" || option == "--quantity" || option == "--viewer" || option == "--id") {
      requestWords.push_back(Joined({option.substr(2), "=", TakeValue(option)}));
    } else if (option == "--wait") {
      options.patience = std::chrono::milliseconds(TakeNumber<std::uint32_t>(option));
    } else if (option == "--no-follow") {
      options.follow = false;
    } else {
      return false;
    }
    return true;
  }

  void TakeOption() {
    const std::string option = rest[0];
    rest = rest.subspan(1);
    if (option == "--json") {
      options.json = true;
    } else if (option == "--markdown" && options.mode == Mode::ListCodes) {
      options.markdown = true;
    } else if (option == "--port") {
      options.port = TakeNumber<std::uint16_t>(option);
      if (options.port == 0 && problem.empty()) {
        problem = "--port does not take 0";
      }
    } else if (option == "--panel-port" && options.mode == Mode::Panel) {
      options.panelPort = TakeNumber<std::uint16_t>(option);
    } else if (!TakeSendOption(option)) {
      TakeOperand(option);
    }
  }

  void TakeOperand(const std::string& word) {
    if (options.mode == Mode::RunScript && options.script.empty() && !word.starts_with("-")) {
      options.script = word;
    } else if (options.mode == Mode::SendOne && options.request.code.empty() && !word.starts_with("-")) {
      options.request.code = word;
    } else {
      problem = Joined({word.starts_with("-") ? "unknown option '" : "unexpected '", word, "'"});
    }
  }
};

}  // namespace

std::variant<Options, Misuse> ReadOptions(std::span<const std::string> arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      return Options{.mode = Mode::Help};
    }
  }
  Reader reader;
  reader.rest = arguments;
  reader.TakeMode();
  while (reader.problem.empty() && !reader.rest.empty()) {
    reader.TakeOption();
  }
  if (!reader.problem.empty()) {
    return Misuse{reader.problem};
  }
  if (reader.options.mode == Mode::RunScript && reader.options.script.empty()) {
    return Misuse{"run needs a script"};
  }
  if (reader.options.mode == Mode::SendOne) {
    reader.requestWords.insert(reader.requestWords.begin(), reader.options.request.code);
    auto request = ReadSendWords(reader.requestWords);
    if (auto* misuse = std::get_if<Misuse>(&request)) {
      return std::move(*misuse);
    }
    reader.options.request = std::get<Request>(std::move(request));
  }
  return reader.options;
}

std::string UsageText() {
  return std::string(kUsage) + CommandHelp() + std::string(kJsonHelp);
}

}  // namespace kestrune
