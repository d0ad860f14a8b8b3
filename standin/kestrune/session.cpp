#include "standin/kestrune/session.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>
#include <utility>
#include <variant>

#include "effects/catalogue.h"
#include "standin/kestrune/code_hint.h"
#include "standin/kestrune/effect_codes.h"
#include "standin/kestrune/expectation.h"
#include "standin/kestrune/words.h"

namespace kestrune {

using Words = std::vector<std::string>;

struct Session::Command {
  std::string_view name;
  std::string_view arguments;  // as the help shows them
  std::string_view help;
  std::size_t minWords;
  std::size_t maxWords;
  enum Kind { AtOnce, Waits, Ends } kind;
  Outcome (*run)(Session& session, const Arguments& arguments);
  std::string (*problemOf)(const Words& words) = nullptr;  // checks the words; called only if the word count is valid
};

namespace {

constexpr std::size_t kAny = static_cast<std::size_t>(-1);
constexpr std::size_t kHelpColumn = 24;
constexpr std::string_view kBlanks = " \t\r";
constexpr char kNotSent[] = "not sent: the bridge is not connected";

std::string_view WithoutBlanksBefore(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// Returns the problem that `Read` finds in the words; empty if they are valid.
template <auto Read>
std::string ProblemOf(const Words& words) {
  const auto read = Read(words);
  const auto* misuse = std::get_if<Misuse>(&read);
  return misuse == nullptr ? std::string() : misuse->problem;
}

std::string StopProblem(const Words& words) {
  const auto id = ReadNumber<std::uint32_t>(words[0]);
  return id && (*id == 0 || *id > kHighestId) ? "an id is a number from 1 to 2147483647" : "";
}

std::string WaitProblem(const Words& words) {
  return ReadNumber<std::uint32_t>(words[0]) ? "" : fmt::format("wait takes milliseconds, not '{}'", words[0]);
}

std::string HelpProblem(const Words& words) {
  const auto names = CommandNames();
  return words.empty() || std::ranges::find(names, words[0]) != names.end() || FindCode(words[0])
             ? ""
             : fmt::format("there is no command and no code '{}'", words[0]);
}

}  // namespace

Request ReadyToSend(Request request, Printer& printer) {
  constexpr std::int32_t kUsualDuration = 30'000;
  if (const std::string hint = CodeHint(request.code); !hint.empty()) {
    printer.ShowWarning(hint);
  }
  if (IsTimedEffect(request.code)) {
    request.duration = request.duration.value_or(kUsualDuration);
    if (*request.duration <= 0) {
      printer.ShowWarning(
          fmt::format("{} is sent without a duration: it lasts until 'stop {}'", request.code, request.code));
    }
  }
  return request;
}

std::span<const Session::Command> Session::Commands() {
  using S = Session;
  using A = Arguments;
  // clang-format off
  static constexpr Command kCommands[] = {
      // name         arguments                                               help                                            words
      {"send",       "CODE [duration=MS] [quantity=N] [viewer=NAME] [id=N]", "start an effect",                              1, 5,    Command::AtOnce, [](S& s, const A& a) { return s.SendEffect(a); }, &ProblemOf<ReadSendWords>},
      {"stop",       "ID|CODE",                                              "stop the effect with that id, or the latest with that code", 1, 1, Command::AtOnce, [](S& s, const A& a) { return s.Stop(a); }, &StopProblem},
      {"stopall",    "",                                                     "stop all effects that have a duration",        0, 0,    Command::AtOnce, [](S& s, const A&) { return s.Send({.code = "stopall"}); }},
      {"running",    "",                                                     "show the running timed effects",               0, 0,    Command::AtOnce, [](S& s, const A&) { return s.ShowRunning(); }},
      {"state",      "",                                                     "ask for the game's state",                     0, 0,    Command::AtOnce, [](S& s, const A&) { return s.Send({.type = kState}); }},
      {"echo",       "",                                                     "check that the bridge answers",                0, 0,    Command::AtOnce, [](S& s, const A&) { return s.Send({.type = kEcho}); }},
      {"raw",        "TEXT",                                                 "send these bytes and a 0 byte",                0, kAny, Command::AtOnce, [](S& s, const A& a) { return s.SendRaw(a); }},
      {"expect",     "[none] WHAT [KEY=VALUE...] [within=MS]",               "wait for an event (none: check that it does not come), up to 5 s", 1, kAny, Command::Waits, [](S& s, const A& a) { return s.Expect(a); }, &ProblemOf<ReadExpectation>},
      {"wait",       "MS",                                                   "wait this long",                               1, 1,    Command::Waits,  [](S&, const A& a) { return Wait(a); }, &WaitProblem},
      {"disconnect", "",                                                     "end the connection; the bridge may reconnect", 0, 0,    Command::AtOnce, [](S& s, const A&) { s.peer.Disconnect(); return Outcome::Done; }},
      {"close",      "",                                                     "refuse new connections",                       0, 0,    Command::AtOnce, [](S& s, const A&) { return s.StopListening(); }},
      {"listen",     "",                                                     "accept connections again",                     0, 0,    Command::AtOnce, [](S& s, const A&) { return s.Listen(); }},
      {"help",       "[CODE|COMMAND]",                                       "show this, or the help of an effect's code",   0, 1,    Command::AtOnce, [](S& s, const A& a) { return s.Help(a); }, &HelpProblem},
      {"list",       "",                                                     "show every effect's code",                     0, 0,    Command::AtOnce, [](S& s, const A&) { return s.List(); }},
      {"quit",       "",                                                     "end",                                          0, 0,    Command::Ends,   [](S&, const A&) { return Outcome::Quit; }},
      {"exit",       "",                                                     "end",                                          0, 0,    Command::Ends,   [](S&, const A&) { return Outcome::Quit; }},
  };
  // clang-format on
  return kCommands;
}

std::string CommandHelp() {
  std::string help;
  for (const Session::Command& command : Session::Commands()) {
    const std::string usage = fmt::format("  {} {}", command.name, command.arguments);
    const std::string_view separator = usage.size() < kHelpColumn ? "" : "\n                        ";
    help += fmt::format("{:{}}{}{}\n", usage, kHelpColumn, separator, command.help);
  }
  return help +
         "WHAT is connected, disconnected, echo, state or answer (the default). The keys are id, status,\n"
         "message, timeRemaining and state, with numbers or names: expect id=3 status=Success\n"
         "Quote values with spaces: viewer=\"Ann B\". A line that starts with # is skipped.\n";
}

std::vector<std::string_view> CommandNames() {
  std::vector<std::string_view> names;
  for (const Session::Command& command : Session::Commands()) {
    names.push_back(command.name);
  }
  return names;
}

int Session::RunConsole(const LineSource& next) {
  Outcome worst = Outcome::Done;
  while (const auto line = next()) {
    const Outcome outcome = Execute(Read(*line));
    if (outcome == Outcome::Quit) {
      break;
    }
    worst = std::max(worst, outcome);
  }
  return ExitStatus(worst);
}

int Session::RunScript(const LineSource& next, std::string_view name) {
  Outcome outcome = Outcome::Done;
  int number = 0;
  while (const auto line = outcome == Outcome::Done ? next() : std::nullopt) {
    ++number;
    outcome = Execute(Read(*line));
  }
  if (number == 0) {
    outcome = Fail(fmt::format("{} has no lines", name), Outcome::Misused);
  } else if (outcome > Outcome::Quit) {
    printer.ShowProblem(fmt::format("stopped at line {} of {}", number, name));
  }
  return ExitStatus(outcome);
}

int Session::CheckScript(const LineSource& next, std::string_view name, Printer& printer) {
  int number = 0;
  bool isFine = true;
  for (bool hasEnded = false; const auto line = hasEnded ? std::nullopt : next();) {
    ++number;
    const ReadLine read = Read(*line);
    if (!read.problem.empty()) {
      isFine = false;
      printer.ShowProblem(fmt::format("{}:{}: {}", name, number, read.problem));
    }
    hasEnded = read.command != nullptr && read.command->kind == Command::Ends;
  }
  if (number == 0) {
    isFine = false;
    printer.ShowProblem(fmt::format("{} has no lines", name));
  } else if (isFine) {
    printer.Show({{{"event", "checked"}, {"file", name}, {"lines", number}},
                  fmt::format("{}: {} lines, every command is understood", Printable(name), number)});
  }
  return isFine ? kExitDone : kExitMisused;
}

Session::Result Session::Do(std::string_view text) {
  lastProblem.clear();
  sentId = 0;
  const ReadLine line = Read(text);
  Outcome outcome;
  if (line.command == nullptr || line.command->kind == Command::AtOnce) {
    outcome = Execute(line);
  } else {
    const std::string_view users =
        line.command->kind == Command::Ends ? "the prompt" : "scripts and for the prompt without a panel";
    outcome = Fail(fmt::format("'{}' is only for {}", line.command->name, users), Outcome::Misused);
  }
  return {ExitStatus(outcome), lastProblem, sentId};
}

int Session::ExitStatus(Outcome outcome) {
  if (outcome == Outcome::Misused) {
    return kExitMisused;
  }
  return outcome == Outcome::Failed ? kExitRefused : kExitDone;
}

Session::ReadLine Session::Read(std::string_view text) {
  text = WithoutBlanksBefore(text);
  if (text.empty() || text[0] == '#') {
    return {};
  }
  const std::string_view name = text.substr(0, text.find_first_of(kBlanks));
  const auto command = std::ranges::find(Commands(), name, &Command::name);
  if (command == Commands().end()) {
    return {.problem = fmt::format("unknown command '{}'; try help", name)};
  }
  ReadLine line{.command = &*command, .arguments = {WithoutBlanksBefore(text.substr(name.size())), {}}};
  if (name == "raw") {
    return line;
  }
  auto words = SplitWords(line.arguments.text);
  if (!words) {
    line.problem = "a quote is not closed";
  } else if (words->size() < command->minWords || words->size() > command->maxWords) {
    line.problem = fmt::format("usage: {} {}", name, command->arguments);
  } else if (command->problemOf != nullptr) {
    line.problem = command->problemOf(*words);
  }
  line.arguments.words = std::move(words).value_or(Words{});
  return line;
}

Session::Outcome Session::Execute(const ReadLine& line) {
  if (!line.problem.empty()) {
    return Fail(line.problem, Outcome::Misused);
  }
  return line.command == nullptr ? Outcome::Done : line.command->run(*this, line.arguments);
}

Session::Outcome Session::Fail(const std::string& problem, Outcome outcome) {
  lastProblem = problem;
  printer.ShowProblem(problem);
  return outcome;
}

Session::Outcome Session::Send(Request request) {
  if (!peer.IsConnected()) {
    return Fail(kNotSent);
  }
  if (request.id == 0) {
    request.id = nextId;
  }
  sentId = request.id;
  if (request.type != kStop && request.id >= nextId) {
    nextId = request.id == kHighestId ? 1 : request.id + 1;
  }
  // Shows the request first, so that no answer appears before it.
  printer.ShowSent(request);
  return peer.Send(RequestText(request)) ? Outcome::Done : Fail(kNotSent);
}

Session::Outcome Session::SendEffect(const Arguments& arguments) {
  return Send(ReadyToSend(std::get<Request>(ReadSendWords(arguments.words)), printer));
}

Session::Outcome Session::Stop(const Arguments& arguments) {
  const std::string& word = arguments.words[0];
  if (const auto id = ReadNumber<std::uint32_t>(word)) {
    return Send({.id = *id, .type = kStop, .code = ledger.CodeOf(*id)});
  }
  return Send({.id = ledger.LatestOf(word), .type = kStop, .code = word});
}

Session::Outcome Session::ShowRunning() {
  Json effects = Json::array();
  std::string text;
  for (const auto& [id, code, left, paused] : ledger.Running()) {
    Json effect{{"id", id}, {"code", code}, {"paused", paused}};
    if (left) {
      effect["timeLeft"] = left->count();
    }
    effects.push_back(effect);
    text += fmt::format("\n  {} ({}): {}{}", id, Printable(code),
                        left ? fmt::format("{:.1f} s left", static_cast<double>(left->count()) / 1000) : "no end",
                        paused ? ", paused" : "");
  }
  printer.Show({{{"event", "running"}, {"effects", effects}}, text.empty() ? "no running effects" : "running:" + text});
  return Outcome::Done;
}

Session::Outcome Session::SendRaw(const Arguments& arguments) {
  if (!peer.IsConnected()) {
    return Fail(kNotSent);
  }
  printer.Show({{{"event", "sent"}, {"text", arguments.text}}, "sent: " + Printable(arguments.text), Colour::Faint});
  return peer.Send(std::string(arguments.text)) ? Outcome::Done : Fail(kNotSent);
}

Session::Outcome Session::Expect(const Arguments& arguments) {
  const auto expectation = std::get<Expectation>(ReadExpectation(arguments.words));
  const auto event =
      journal.Await([&](const Event& candidate) { return Meets(candidate, expectation); }, expectation.within);
  const std::string words = Printable(arguments.text);
  if (event.has_value() != expectation.absent) {
    printer.Show({{{"event", "met"}, {"expected", arguments.text}}, "as expected: " + words, Colour::Green});
    return Outcome::Done;
  }
  Json came = Json::array();
  std::string text = "NOT as expected: " + words;
  for (const Event& other : event ? std::vector{*event} : journal.Remaining()) {
    const Line line = LineOf(other, ledger.CodeOf(other));
    came.push_back(line.json);
    text += "\n  received: " + line.text;
  }
  printer.Show({{{"event", "unmet"}, {"expected", arguments.text}, {"came", came}},
                text + (came.empty() ? "\n  nothing received" : ""),
                Colour::Red});
  return Fail(fmt::format("not as expected: {}", arguments.text));
}

Session::Outcome Session::Wait(const Arguments& arguments) {
  std::this_thread::sleep_for(std::chrono::milliseconds(*ReadNumber<std::uint32_t>(arguments.words[0])));
  return Outcome::Done;
}

Session::Outcome Session::Listen() {
  if (const std::string problem = peer.Listen(port); !problem.empty()) {
    return Fail(problem);
  }
  printer.ShowListening(port);
  return Outcome::Done;
}

Session::Outcome Session::StopListening() {
  peer.StopListening();
  printer.Show({{{"event", "closed"}}, "new connections are refused"});
  return Outcome::Done;
}

Session::Outcome Session::Help(const Arguments& arguments) {
  if (arguments.words.empty()) {
    printer.ShowText(CommandHelp());
    return Outcome::Done;
  }
  const std::string& word = arguments.words[0];
  const auto command = std::ranges::find(Commands(), word, &Command::name);
  if (command != Commands().end()) {
    printer.ShowText(fmt::format("{} {}\n  {}", command->name, command->arguments, command->help));
  } else {
    printer.Show(HelpOf(*FindCode(word)));
  }
  return Outcome::Done;
}

Session::Outcome Session::List() {
  for (const CodeEntry& entry : AllCodes()) {
    printer.Show(LineOf(entry));
  }
  return Outcome::Done;
}

}  // namespace kestrune
