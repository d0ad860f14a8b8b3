#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/terminal.h"
#include "standin/kestrune/code_list.h"
#include "standin/kestrune/code_markdown.h"
#include "standin/kestrune/journal.h"
#include "standin/kestrune/one_request.h"
#include "standin/kestrune/options.h"
#include "standin/kestrune/peer.h"
#include "standin/kestrune/printer.h"
#include "standin/kestrune/session.h"
#include "standin/kestrune/typed_lines.h"
#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

int Talk(const Options& options, std::istream& commands, Printer& printer) {
  Journal journal;
  Peer peer([&](const Event& event) {
    // Shown first, so that whoever waits for an event goes on after it was shown.
    printer.ShowEvent(event);
    journal.Add(event);
  });
  if (const std::string problem = peer.Listen(options.port); !problem.empty()) {
    printer.ShowProblem(problem);
    return kExitMisused;
  }
  printer.ShowListening(options.port);
  if (options.mode == Mode::SendOne) {
    return SendOneRequest(options, peer, journal, printer);
  }
  Session session(peer, journal, printer, options.port);
  const auto nextLine = [&commands]() -> std::optional<std::string> {
    std::string line;
    return std::getline(commands, line) ? std::optional(line) : std::nullopt;
  };
  if (options.mode == Mode::RunScript) {
    return session.RunScript(nextLine, options.script);
  }
  if (options.json || !platform::InputIsTerminal() || !platform::EnableEscapes()) {
    return session.RunConsole(nextLine);
  }
  TypedLines typed(printer, CommandNames());
  return session.RunConsole([&typed] { return typed.Next(); });
}

bool WantsColours() {
  const char* refusal = std::getenv("NO_COLOR");
  return (refusal == nullptr || *refusal == '\0') && platform::EnableEscapes();
}

int RunMode(const Options& options, Printer& printer) {
  if (options.mode == Mode::Help) {
    std::cout << UsageText();
    return kExitDone;
  }
  if (options.mode == Mode::ListCodes && options.markdown) {
    std::cout << CodesAsMarkdown();
    return kExitDone;
  }
  if (options.mode == Mode::ListCodes) {
    ListCodes(printer);
    return kExitDone;
  }
  if (options.mode != Mode::RunScript) {
    return Talk(options, std::cin, printer);
  }
  std::ifstream script(options.script);
  if (!script) {
    printer.ShowProblem(Joined({"can't read ", options.script}));
    return kExitMisused;
  }
  return Talk(options, script, printer);
}

int Run(const std::vector<std::string>& arguments) {
  const auto options = ReadOptions(arguments);
  if (const auto* misuse = std::get_if<Misuse>(&options)) {
    std::cerr << "kestrune: " << misuse->problem << "; try kestrune --help\n";
    return kExitMisused;
  }
  Printer printer(std::get<Options>(options).json, WantsColours());
  return RunMode(std::get<Options>(options), printer);
}

}  // namespace
}  // namespace kestrune

int main(int count, char** arguments) {
  return kestrune::Run({arguments + 1, arguments + count});
}
