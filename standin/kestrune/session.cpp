#include "standin/kestrune/session.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>
#include <utility>
#include <variant>

#include "effects/catalogue.h"
#include "standin/kestrune/effect_codes.h"
#include "standin/kestrune/expectation.h"
#include "standin/kestrune/words.h"

namespace kestrune {

struct Session::Command {
  std::string_view name;
  std::string_view arguments;  // as told in the help
  std::string_view help;
  std::size_t fewestWords;
  std::size_t mostWords;
  bool atOnce;  // it neither waits nor ends the console
  Outcome (Session::*run)(const Arguments&);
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

}  // namespace

Request WithDuration(Request request, Printer& printer) {
  constexpr std::int32_t kUsualDuration = 30'000;
  if (IsTimedEffect(request.code)) {
    request.duration = request.duration.value_or(kUsualDuration);
    if (*request.duration <= 0) {
      printer.ShowText(fmt::format("{} gets no duration: it lasts until 'stop {}'", request.code, request.code));
    }
  }
  return request;
}

std::span<const Session::Command> Session::Commands() {
  // clang-format off
  static constexpr Command kCommands[] = {
      // name         arguments                                                    help                                                         words  at once run
      {"send",       "CODE [duration=MS] [quantity=N] [viewer=NAME] [id=N]",      "start an effect",                                           1, 5,    true, &Session::SendEffect},
      {"stop",       "ID|CODE",                                                   "stop the effect of that request, or the latest of that code", 1, 1, true, &Session::Stop},
      {"stopall",    "",                                                          "stop every effect",                                         0, 0,    true, &Session::StopAll},
      {"state",      "",                                                          "ask for the game's state",                                  0, 0,    true, &Session::AskState},
      {"echo",       "",                                                          "ask the bridge whether it is there",                        0, 0,    true, &Session::AskEcho},
      {"raw",        "TEXT",                                                      "send these bytes and a 0 byte",                             0, kAny, true, &Session::SendRaw},
      {"expect",     "[none] WHAT [KEY=VALUE...] [within=MS]",                    "wait for something (or see that it does not come), 5 s at most", 1, kAny, false, &Session::Expect},
      {"wait",       "MS",                                                        "let time pass",                                             1, 1,    false, &Session::Wait},
      {"disconnect", "",                                                          "end the connection; the bridge may come back",              0, 0,    true, &Session::Disconnect},
      {"close",      "",                                                          "take no further connections",                               0, 0,    true, &Session::StopListening},
      {"listen",     "",                                                          "take connections again",                                    0, 0,    true, &Session::Listen},
      {"help",       "[CODE|COMMAND]",                                            "show this, or all about an effect's code",                  0, 1,    true, &Session::Help},
      {"list",       "",                                                          "show every effect's code",                                  0, 0,    true, &Session::List},
      {"quit",       "",                                                          "end",                                                       0, 0,    false, &Session::Quit},
      {"exit",       "",                                                          "end",                                                       0, 0,    false, &Session::Quit},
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
         "WHAT is connected, disconnected, echo, state or answer (which may be left out); the keys are\n"
         "id, status, message, timeRemaining and state, numbers or names: expect id=3 status=Success\n"
         "Double quotes hold blanks together: viewer=\"Ann B\". A line that starts with # is skipped.\n";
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
    const Outcome outcome = Execute(*line);
    if (outcome == Outcome::Quit) {
      break;
    }
    worst = std::max(worst, outcome);
  }
  return ExitStatus(worst);
}

int Session::RunScript(const LineSource& next, std::string_view name) {
  bool isEmpty = true;
  for (int number = 1; const auto line = next(); ++number) {
    isEmpty = false;
    const Outcome outcome = Execute(*line);
    if (outcome == Outcome::Quit) {
      break;
    }
    if (outcome == Outcome::Done) {
      continue;
    }
    printer.ShowProblem(fmt::format("stopped at line {} of {}", number, name));
    return ExitStatus(outcome);
  }
  if (isEmpty) {
    printer.ShowProblem(fmt::format("{} has no lines", name));
    return kExitMisused;
  }
  return kExitDone;
}

Session::Result Session::Do(std::string_view line) {
  const std::string_view text = WithoutBlanksBefore(line);
  const auto command = std::ranges::find(Commands(), text.substr(0, text.find_first_of(kBlanks)), &Command::name);
  lastProblem.clear();
  sentId = 0;
  if (command == Commands().end() || command->atOnce) {
    const Outcome outcome = Execute(line);
    return {ExitStatus(outcome), lastProblem, sentId};
  }
  const std::string_view users =
      command->run == &Session::Quit ? "the prompt" : "scripts and for the prompt without a panel";
  const Outcome outcome = Misuse(fmt::format("'{}' is only for {}", command->name, users));
  return {ExitStatus(outcome), lastProblem, sentId};
}

int Session::ExitStatus(Outcome outcome) {
  if (outcome == Outcome::Misused) {
    return kExitMisused;
  }
  return outcome == Outcome::Failed ? kExitRefused : kExitDone;
}

Session::Outcome Session::Execute(std::string_view line) {
  line = WithoutBlanksBefore(line);
  if (line.empty() || line[0] == '#') {
    return Outcome::Done;
  }
  const std::string_view name = line.substr(0, line.find_first_of(kBlanks));
  const auto command = std::ranges::find(Commands(), name, &Command::name);
  if (command == Commands().end()) {
    return Misuse(fmt::format("unknown command '{}'; try help", name));
  }
  Arguments arguments{WithoutBlanksBefore(line.substr(name.size())), {}};
  if (command->run != &Session::SendRaw) {
    auto words = SplitWords(arguments.text);
    if (!words) {
      return Misuse("a quote is not closed");
    }
    arguments.words = std::move(*words);
  }
  if (arguments.words.size() < command->fewestWords || arguments.words.size() > command->mostWords) {
    return Misuse(fmt::format("usage: {} {}", name, command->arguments));
  }
  return (this->*command->run)(arguments);
}

Session::Outcome Session::Misuse(const std::string& problem) {
  lastProblem = problem;
  printer.ShowProblem(problem);
  return Outcome::Misused;
}

Session::Outcome Session::Fail(const std::string& problem) {
  lastProblem = problem;
  printer.ShowProblem(problem);
  return Outcome::Failed;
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
  if (request.type == kStart) {
    started[request.id] = request.code;
  }
  // Shown first, so that no answer is shown before its request.
  printer.ShowSent(request);
  return peer.Send(RequestText(request)) ? Outcome::Done : Fail(kNotSent);
}

Session::Outcome Session::SendEffect(const Arguments& arguments) {
  auto request = ReadSendWords(arguments.words);
  if (const auto* misuse = std::get_if<kestrune::Misuse>(&request)) {
    return Misuse(misuse->problem);
  }
  return Send(WithDuration(std::get<Request>(std::move(request)), printer));
}

Session::Outcome Session::Stop(const Arguments& arguments) {
  const std::string& word = arguments.words[0];
  Request request{.type = kStop, .code = word};
  if (const auto id = ReadNumber<std::uint32_t>(word)) {
    if (*id == 0 || *id > kHighestId) {
      return Misuse("an id is a number from 1 to 2147483647");
    }
    const auto start = started.find(*id);
    request.id = *id;
    request.code = start == started.end() ? std::string() : start->second;
    return Send(request);
  }
  const auto latest =
      std::find_if(started.rbegin(), started.rend(), [&](const auto& start) { return start.second == word; });
  if (latest != started.rend()) {
    request.id = latest->first;
  }
  return Send(request);
}

Session::Outcome Session::StopAll(const Arguments&) {
  return Send({.code = "stopall"});
}

Session::Outcome Session::AskState(const Arguments&) {
  return Send({.type = kState});
}

Session::Outcome Session::AskEcho(const Arguments&) {
  return Send({.type = kEcho});
}

Session::Outcome Session::SendRaw(const Arguments& arguments) {
  if (!peer.IsConnected()) {
    return Fail(kNotSent);
  }
  printer.ShowSentBytes(arguments.text);
  return peer.Send(std::string(arguments.text)) ? Outcome::Done : Fail(kNotSent);
}

Session::Outcome Session::Expect(const Arguments& arguments) {
  const auto read = ReadExpectation(arguments.words);
  if (const auto* misuse = std::get_if<kestrune::Misuse>(&read)) {
    return Misuse(misuse->problem);
  }
  const auto& expectation = std::get<Expectation>(read);
  const auto event =
      journal.Await([&](const Event& candidate) { return Meets(candidate, expectation); }, expectation.within);
  const bool met = event.has_value() != expectation.absent;
  printer.ShowExpectation(arguments.text, met);
  if (met) {
    return Outcome::Done;
  }
  return Fail(fmt::format("not as expected: {}", arguments.text));
}

Session::Outcome Session::Wait(const Arguments& arguments) {
  const auto milliseconds = ReadNumber<std::uint32_t>(arguments.words[0]);
  if (!milliseconds) {
    return Misuse(fmt::format("wait takes milliseconds, not '{}'", arguments.words[0]));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(*milliseconds));
  return Outcome::Done;
}

Session::Outcome Session::Listen(const Arguments&) {
  const std::string problem = peer.Listen(port);
  if (problem.empty()) {
    printer.ShowListening(port);
    return Outcome::Done;
  }
  return Fail(problem);
}

Session::Outcome Session::StopListening(const Arguments&) {
  peer.StopListening();
  return Outcome::Done;
}

Session::Outcome Session::Disconnect(const Arguments&) {
  peer.Disconnect();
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
    return Outcome::Done;
  }
  if (const auto code = FindCode(word)) {
    printer.ShowCodeHelp(*code);
    return Outcome::Done;
  }
  return Misuse(fmt::format("there is no command and no code '{}'", word));
}

Session::Outcome Session::List(const Arguments&) {
  for (const CodeEntry& entry : AllCodes()) {
    printer.ShowCode(entry);
  }
  return Outcome::Done;
}

Session::Outcome Session::Quit(const Arguments&) {
  return Outcome::Quit;
}

}  // namespace kestrune
