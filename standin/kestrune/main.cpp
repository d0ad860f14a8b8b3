#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "standin/kestrune/code_list.h"
#include "standin/kestrune/code_markdown.h"
#include "standin/kestrune/journal.h"
#include "standin/kestrune/one_request.h"
#include "standin/kestrune/options.h"
#include "standin/kestrune/panel.h"
#include "standin/kestrune/panel_console.h"
#include "standin/kestrune/peer.h"
#include "standin/kestrune/printer.h"
#include "standin/kestrune/session.h"
#include "standin/kestrune/terminal.h"
#include "standin/kestrune/typed_lines.h"
#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

using LineSource = Session::LineSource;

LineSource LinesOf(std::istream& input) {
  return [&input]() -> std::optional<std::string> {
    std::string line;
    return std::getline(input, line) ? std::optional(line) : std::nullopt;
  };
}

// What a person types where one sits at a terminal, otherwise the lines of standard input.
LineSource ConsoleLines(const Options& options, Printer& printer) {
  if (options.json || !InputIsTerminal() || !EnableEscapes()) {
    return LinesOf(std::cin);
  }
  return [typed = std::make_shared<TypedLines>(printer, CommandNames())] { return typed->Next(); };
}

int Talk(const Options& options, const LineSource& script, Printer& printer) {
  Panel panel;
  if (options.mode == Mode::Panel) {
    printer.TellAlso([&panel](std::string_view json) { panel.Tell(json); });
  }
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
  if (options.mode == Mode::RunScript) {
    return session.RunScript(script, options.script);
  }
  if (options.mode == Mode::Panel) {
    return RunPanel(panel, options.panelPort, session, printer, ConsoleLines(options, printer));
  }
  return session.RunConsole(ConsoleLines(options, printer));
}

bool WantsColours() {
  const char* refusal = std::getenv("NO_COLOR");
  return (refusal == nullptr || *refusal == '\0') && EnableEscapes();
}

int RunMode(const Options& options, Printer& printer) {
  if (options.mode == Mode::ListCodes && options.markdown) {
    std::cout << CodesAsMarkdown();
    return kExitDone;
  }
  if (options.mode == Mode::ListCodes) {
    ListCodes(printer);
    return kExitDone;
  }
  if (options.mode != Mode::RunScript) {
    return Talk(options, {}, printer);
  }
  std::ifstream script(options.script);
  if (!script) {
    printer.ShowProblem(Joined({"can't read ", options.script}));
    return kExitMisused;
  }
  return Talk(options, LinesOf(script), printer);
}

}  // namespace
}  // namespace kestrune

int main(int count, char** arguments) {
  const auto read = kestrune::ReadOptions(count, arguments);
  const auto* options = std::get_if<kestrune::Options>(&read);
  if (options == nullptr) {
    return std::get<int>(read);
  }
  kestrune::Printer printer(options->json, kestrune::WantsColours());
  return kestrune::RunMode(*options, printer);
}
