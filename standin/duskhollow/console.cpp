#include "standin/duskhollow/console.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <sstream>
#include <vector>

#include "standin/duskhollow/system.h"
#include "standin/numbers.h"

namespace standin {
namespace {

using Words = std::span<const std::string>;

// The answer to a command; nullopt if the arguments do not match the command's usage.
using Answer = std::optional<std::string>;

const std::string kOk = "ok";
constexpr char kUnknownName[] = "no such name";
constexpr std::size_t kAny = static_cast<std::size_t>(-1);

std::string Error(std::string_view reason) {
  return fmt::format("error {}", reason);
}

std::string OkWith(const std::string& text) {
  return kOk + ' ' + text;
}

template <class Items, class TextOf>
std::string OkWithEach(const Items& items, TextOf textOf) {
  std::string answer = kOk;
  for (const auto& item : items) {
    answer += fmt::format(" {}", textOf(item));
  }
  return answer;
}

template <class T>
std::optional<std::vector<T>> ParseNumbers(Words words) {
  std::vector<T> numbers;
  for (const std::string& word : words) {
    const std::optional<T> number = ReadNumber<T>(word);
    if (!number) {
      return std::nullopt;
    }
    numbers.push_back(*number);
  }
  return numbers;
}

// Returns true if the only word is `yes`, false if it is `no`, nullopt for anything else.
std::optional<bool> ParseChoice(Words words, std::string_view yes, std::string_view no) {
  if (words.size() != 1 || (words[0] != yes && words[0] != no)) {
    return std::nullopt;
  }
  return words[0] == yes;
}

Answer Get(Host& host, Words words) {
  const auto values = host.world.Get(words[0]);
  return values ? OkWithEach(*values, std::identity{}) : Error(kUnknownName);
}

Answer Set(Host& host, Words words) {
  if (host.world.At(words[0]) == nullptr) {
    return Error(kUnknownName);
  }
  return host.world.Set(words[0], words.subspan(1)) ? kOk : Error("wrong number or type of values for that name");
}

Answer Flag(Host& host, Words words) {
  const auto offset = ReadNumber<std::size_t>(words[0]);
  if (!offset) {
    return std::nullopt;
  }
  if (*offset >= host.world.FlagCount()) {
    return Error(fmt::format("offset must be below {}", host.world.FlagCount()));
  }
  if (words.size() == 1) {
    return OkWith(NumberText(host.world.Flag(*offset)));
  }
  const auto value = ReadNumber<std::uint8_t>(words[1]);
  if (!value) {
    return std::nullopt;
  }
  host.world.Flag(*offset) = *value;
  return kOk;
}

Answer Load(Host& host, Words words) {
  const auto on = ParseChoice(words, "on", "off");
  if (!on) {
    return std::nullopt;
  }
  host.world.SetLoading(*on);
  return kOk;
}

Answer BreakOrRepair(Host& host, const std::string& name, bool (World::*change)(std::string_view)) {
  if (host.world.At(name) == nullptr) {
    return Error(kUnknownName);
  }
  return (host.world.*change)(name) ? kOk : Error("no pointer leads to that name");
}

Answer SpecialEffects(Host& host, Words words) {
  const auto ids = ParseNumbers<std::int32_t>(words);
  if (!ids) {
    return std::nullopt;
  }
  return host.world.SetSpecialEffects(*ids) ? kOk : Error("too many special effects");
}

Answer Character(Host& host, Words words) {
  const auto id = ReadNumber<std::uint32_t>(words[0]);
  const auto team = ReadNumber<std::uint8_t>(words[1]);
  const auto hp = ParseNumbers<std::int32_t>(words.subspan(2, 2));
  const auto position = ParseNumbers<float>(words.subspan(4, 3));
  if (!id || !team || !hp || !position) {
    return std::nullopt;
  }
  const std::size_t index =
      host.world.AddCharacter(*id, *team, (*hp)[0], (*hp)[1], (*position)[0], (*position)[1], (*position)[2]);
  return index == World::CharacterCapacity() ? Error("no room for more characters") : OkWith(NumberText(index));
}

Answer Characters(Host& host, Words) {
  std::string answer = kOk;
  for (std::size_t i = 0; i < host.world.CharacterCount(); ++i) {
    answer.append(" ").append(host.world.DescribeCharacter(i));
  }
  return answer;
}

Answer Clear(Host& host, Words words) {
  if (words[0] != "characters") {
    return std::nullopt;
  }
  host.world.ClearCharacters();
  return kOk;
}

std::string SpawnText(const TakenSpawn& spawn) {
  return fmt::format("{}:{}:{}:{}:{}:{}:{},{},{}", spawn.id, spawn.secondId, spawn.mode, spawn.valueA, spawn.valueB,
                     spawn.model, NumberText(spawn.x), NumberText(spawn.y), NumberText(spawn.z));
}

Answer Spawns(Host& host, Words words) {
  if (words.empty()) {
    return OkWithEach(host.simulation.TakeSpawns(), SpawnText);
  }
  const auto hold = ParseChoice(words, "hold", "take");
  if (!hold) {
    return std::nullopt;
  }
  host.simulation.HoldSpawns(*hold);
  return kOk;
}

std::string CallText(const HostCall& call) {
  return call.isWarp ? fmt::format("warp:{}", call.argument)
                     : fmt::format("grant:{}:{}:{}:{}", call.itemId, call.quantity, call.third, call.fourth);
}

Answer Calls(Host& host, Words words) {
  if (words.empty()) {
    return OkWithEach(host.world.TakeCalls(), CallText);
  }
  const auto fault = words[0] == "fault" ? ParseChoice(words.subspan(1), "on", "off") : std::nullopt;
  if (!fault) {
    return std::nullopt;
  }
  image::MakeHostFunctionsFault(*fault);
  return kOk;
}

std::string WindowText(const WindowState& window) {
  const auto& [x, y, width, height] = window.client;
  return fmt::format("{} {} {} {} {} {}", x, y, width, height, window.clicks, window.keys);
}

Answer Window(Host&, Words words) {
  if (words.empty()) {
    const std::optional<WindowState> window = GameWindowState();
    return window ? OkWith(WindowText(*window)) : Error("no window");
  }
  const auto area = words.size() == 4 ? ParseNumbers<std::int16_t>(words) : std::nullopt;
  if (!area || (*area)[2] <= 0 || (*area)[3] <= 0) {
    return std::nullopt;
  }
  return MoveGameWindow({(*area)[0], (*area)[1], (*area)[2], (*area)[3]}) ? kOk : Error("no window");
}

struct CommandRow {
  std::string_view usage;  // begins with the command's name
  std::string_view meaning;
  std::size_t minWords;  // not counting the command's name
  std::size_t maxWords;
  Answer (*answer)(Host& host, Words words);
};

// clang-format off
constexpr CommandRow kCommands[] = {
    {"get NAME",                         "the values of NAME",                                        1, 1,    &Get},
    {"set NAME VALUE...",                "writes the values of NAME",                                 2, kAny, &Set},
    {"names",                            "all names",                                                 0, 0,    [](Host& host, Words) -> Answer { return OkWithEach(host.world.Names(), std::identity{}); }},
    {"flag OFFSET [VALUE]",              "reads or writes a byte of the event flags",                 1, 2,    &Flag},
    {"load on|off",                      "starts or ends a loading screen, which has no player",      1, 1,    &Load},
    {"break NAME",                       "makes the last pointer to NAME lead to unreadable memory",  1, 1,    [](Host& host, Words words) { return BreakOrRepair(host, words[0], &World::Break); }},
    {"repair NAME",                      "restores the last pointer to NAME",                         1, 1,    [](Host& host, Words words) { return BreakOrRepair(host, words[0], &World::Repair); }},
    {"speffects [ID...]",                "sets the player's special effects",                         0, kAny, &SpecialEffects},
    {"character ID TEAM HP MAXHP X Y Z", "adds a character and answers its index",                    7, 7,    &Character},
    {"characters",                       "INDEX:ID:TEAM:HP/MAXHP:SPEED:TRIGGER of each",              0, 0,    &Characters},
    {"clear characters",                 "removes all characters",                                    1, 1,    &Clear},
    {"spawns [hold|take]",               "ID:SECOND:MODE:A:B:MODEL:X,Y,Z of each spawn taken since the last spawns; or: hold spawn requests or take them", 0, 1, &Spawns},
    {"calls [fault on|off]",             "warp:ARGUMENT or grant:ID:COUNT:THIRD:FOURTH of each call since the last calls; or: make calls fault or not", 0, 2, &Calls},
    {"code",                             "the two bytes of the jump that the bridge patches, in hex", 0, 0,    [](Host&, Words) -> Answer { return OkWith(fmt::format("{:02x}", fmt::join(image::PatchedJump(), " "))); }},
    {"window [X Y WIDTH HEIGHT]",        "X Y WIDTH HEIGHT CLICKS KEYS of the window without its frame; or: move it", 0, 4, &Window},
    {"help",                             "these lines, then ok",                                      0, 0,    [](Host&, Words) -> Answer { return ConsoleHelp() + kOk; }},
    {"quit",                             "ends the host, like the end of the input",               0, 0,    [](Host&, Words) -> Answer { return kOk; }},
};
// clang-format on

std::vector<std::string> WordsOf(std::string_view line) {
  std::istringstream stream{std::string(line)};
  std::vector<std::string> words;
  for (std::string word; stream >> word;) {
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace

std::string AnswerTo(std::string_view line, Host& host) {
  const std::vector<std::string> words = WordsOf(line);
  if (words.empty()) {
    return Error("empty line");
  }
  const auto nameOf = [](const CommandRow& row) { return row.usage.substr(0, row.usage.find(' ')); };
  const auto* command = std::ranges::find(kCommands, words[0], nameOf);
  if (command == std::end(kCommands)) {
    return Error("unknown command");
  }
  const Words arguments = Words(words).subspan(1);
  Answer answer;
  if (arguments.size() >= command->minWords && arguments.size() <= command->maxWords) {
    const std::lock_guard hold(host.lock);
    answer = command->answer(host, arguments);
  }
  return answer.value_or(Error(fmt::format("usage: {}", command->usage)));
}

bool IsQuit(std::string_view line) {
  const std::vector<std::string> words = WordsOf(line);
  return words.size() == 1 && words[0] == "quit";
}

std::string ConsoleHelp() {
  std::string help;
  for (const CommandRow& row : kCommands) {
    help += fmt::format("  {:34}{}\n", row.usage, row.meaning);
  }
  return help;
}

}  // namespace standin
