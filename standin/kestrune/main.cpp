#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "standin/kestrune/effect_codes.h"
#include "standin/kestrune/history.h"
#include "standin/kestrune/journal.h"
#include "standin/kestrune/ledger.h"
#include "standin/kestrune/line_editor.h"
#include "standin/kestrune/lines.h"
#include "standin/kestrune/one_request.h"
#include "standin/kestrune/options.h"
#include "standin/kestrune/panel.h"
#include "standin/kestrune/peer.h"
#include "standin/kestrune/printer.h"
#include "standin/kestrune/session.h"
#include "standin/kestrune/terminal.h"

namespace kestrune {
namespace {

using LineSource = Session::LineSource;

LineSource LinesOf(std::istream& input) {
  return [&input]() -> std::optional<std::string> {
    std::string line;
    return std::getline(input, line) ? std::optional(line) : std::nullopt;
  };
}

// Returns the next line typed at the terminal, or nullopt if the input has ended. Keys pressed after the line's end
// stay in the editor for the next line.
std::optional<std::string> ReadTypedLine(LineEditor& editor, Printer& printer) {
  const auto show = [&] { printer.ShowPrompt(editor.Row(TerminalColumns())); };
  const auto singleKeys = TakeSingleKeys();
  editor.Begin();
  Typing typing = Typing::Continues;
  for (; typing < Typing::LineEntered; typing = editor.TakeKey()) {
    if (typing == Typing::NeedsKeys) {
      show();
      editor.Receive(ReadKeys());
    } else if (typing == Typing::ClearScreen) {
      printer.ShowPrompt("\x1b[H\x1b[2J");
    } else if (!editor.Choices().empty()) {
      printer.ShowText(ChoicesText(editor.Choices(), TerminalColumns()));
    }
  }
  show();
  printer.EndPrompt();
  if (typing == Typing::InputEnded) {
    return std::nullopt;
  }
  if (!editor.Line().empty()) {
    AddToHistory(HistoryFile(), editor.Line());
  }
  return editor.Line();
}

LineSource ConsoleLines(const Options& options, const Ledger& ledger, Printer& printer) {
  if (options.json || !InputIsTerminal() || !EnableEscapes()) {
    return LinesOf(std::cin);
  }
  const auto complete = [&ledger](std::string_view line) {
    Choices choices{.commands = CommandNames()};
    for (const RunningEffect& effect : ledger.Running()) {
      choices.running.insert(effect.code);
    }
    return CompleteLine(line, choices);
  };
  const auto editor = std::make_shared<LineEditor>(complete, ReadHistory(HistoryFile()));
  return [&printer, editor] { return ReadTypedLine(*editor, printer); };
}

int Talk(const Options& options, const LineSource& script, const Ledger& ledger, Printer& printer) {
  Panel panel;
  if (options.mode == Mode::Panel) {
    printer.PublishTo([&panel](const Json& json) { panel.Publish(json); });
  }
  Journal journal;
  const auto bridge = MakePeer([&](const Event& event) {
    // Shows the event first, so that it appears before the output of a command that waits for it.
    printer.ShowEvent(event);
    journal.Add(event);
  });
  Peer& peer = *bridge;
  if (const std::string problem = peer.Listen(options.port); !problem.empty()) {
    printer.ShowProblem(problem);
    return kExitMisused;
  }
  printer.ShowListening(options.port);
  if (options.mode == Mode::SendOne) {
    return SendOneRequest(options, peer, journal, printer);
  }
  Session session(peer, journal, ledger, printer, options.port);
  if (options.mode == Mode::RunScript) {
    return session.RunScript(script, options.script);
  }
  if (options.mode == Mode::Panel) {
    return panel.Run(options.panelPort, session, printer, ConsoleLines(options, ledger, printer));
  }
  return session.RunConsole(ConsoleLines(options, ledger, printer));
}

bool WantsColours() {
  const char* refusal = std::getenv("NO_COLOR");
  return (refusal == nullptr || *refusal == '\0') && EnableEscapes();
}

int RunMode(const Options& options, const Ledger& ledger, Printer& printer) {
  if (options.mode == Mode::ListCodes && options.markdown) {
    std::cout << CodesAsMarkdown(AllCodes());
    return kExitDone;
  }
  if (options.mode == Mode::ListCodes) {
    for (const CodeEntry& entry : AllCodes()) {
      printer.Show(LineOf(entry));
    }
    return kExitDone;
  }
  if (options.mode != Mode::RunScript) {
    return Talk(options, {}, ledger, printer);
  }
  std::ifstream script(options.script);
  if (const bool isFolder = std::filesystem::is_directory(options.script); !script || isFolder) {
    printer.ShowProblem("can't read " + options.script + (isFolder ? ": it is a folder" : ""));
    return kExitMisused;
  }
  return options.check ? Session::CheckScript(LinesOf(script), options.script, printer)
                       : Talk(options, LinesOf(script), ledger, printer);
}

}  // namespace
}  // namespace kestrune

int main(int count, char** arguments) {
  try {
    const auto read = kestrune::ReadOptions(count, arguments);
    const auto* options = std::get_if<kestrune::Options>(&read);
    if (options == nullptr) {
      return std::get<int>(read);
    }
    kestrune::Ledger ledger;
    kestrune::Printer printer({options->json, kestrune::WantsColours(), options->timed}, ledger);
    return kestrune::RunMode(*options, ledger, printer);
  } catch (const std::exception& failure) {
    std::cerr << "kestrune: " << failure.what() << '\n';
    return kestrune::kExitMisused;
  }
}
