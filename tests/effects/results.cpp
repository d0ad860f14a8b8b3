// Runs every row of results.txt on an in-memory host and compares the results with the row:
//
//   effect_results FILE           fails if a result differs from its row, or a code has no row
//   effect_results FILE --record  updates the rows, and adds one for each code without a row
//
// The header of results.txt explains its columns.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "effects/catalogue.h"
#include "fuzz/watched_host.h"
#include "game/player_state.h"
#include "game/spawning.h"
#include "standin/duskhollow/cells.h"
#include "standin/duskhollow/world_layout.h"
#include "standin/numbers.h"
#include "tests/effects/all_codes.h"
#include "tests/fakes/clock.h"
#include "tests/game/logged_lines.h"

namespace {

int draws = 0;

}  // namespace

// Replaces rand, which differs between systems. Within a row of the table, the calls return 0, 1, 2 and so on.
extern "C" int FakeRand() noexcept __asm__("__wrap_rand");
extern "C" int FakeRand() noexcept {
  return draws++;
}

namespace {

using standin::AddressOf;
using standin::BytesAt;
using standin::NumberText;
using standin::ValueType;

constexpr std::string_view kColumn = " | ";
constexpr std::string_view kNothing = "-";
constexpr std::size_t kSpawnBlockSize = 0x180;
constexpr std::byte kNotWritten{1};  // fills the spawn request, so that writing a 0 changes it
constexpr int kPasses = 5;           // enough to spawn all companions and clear the charm triggers

std::vector<std::string> Split(std::string_view text, std::string_view mark) {
  std::vector<std::string> parts;
  for (std::size_t end = 0; end != text.npos; text.remove_prefix(std::min(text.size(), end + mark.size()))) {
    end = text.find(mark);
    parts.emplace_back(text.substr(0, end));
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view mark) {
  std::string text;
  for (const std::string& part : parts) {
    text.append(text.empty() ? "" : mark).append(part);
  }
  return text.empty() ? std::string(kNothing) : text;
}

// Removes `prefix` from the start of `text`. Returns false if it is not there.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
  const bool found = text.starts_with(prefix);
  text.remove_prefix(found ? prefix.size() : 0);
  return found;
}

// A named array of numbers in the host's memory.
struct NamedRange {
  std::string name;
  ValueType type;
  std::size_t count;
  std::uint64_t begin;
};

// A copy of the host's memory.
struct Moment {
  std::vector<std::byte> objects;
  standin::Statics cells;
  std::vector<std::byte> code;
};

class Player {
 public:
  // Makes every later row begin by sending `line` to the host's console.
  void Prepare(std::string_view line) { preparations.emplace_back(line); }

  // Runs `steps`, the first column of a row. Returns the whole row.
  std::string Row(const std::string& steps) {
    host.Reset();
    log.Take();
    draws = 0;
    for (const std::string& line : preparations) {
      Answer(line);
    }
    std::memset(BytesAt(host.World().SpawnBlock()), std::to_integer<int>(kNotWritten), kSpawnBlockSize);
    *SpawnRequested() = std::byte{0};

    std::vector<std::string> codes;
    std::vector<std::string> results;
    Moment before;
    for (const std::string& step : Split(steps, " then ")) {
      std::string_view text = step;
      const std::int32_t times = TakeTimes(text);
      if (TakePrefix(text, "host ")) {
        for (std::int32_t i = 0; i < times; ++i) {
          Answer(text);
        }
      } else if (TakePrefix(text, "wait ")) {
        fake_clock::Advance(NumberIn(text));
      } else if (TakePrefix(text, "end ")) {
        static_cast<void>(UndoTimedEffect(text));
      } else if (text == "pass") {
        results.push_back(PlayPasses(times));
      } else if (text == "state") {
        results.push_back(State());
      } else if (text == "log") {
        results.push_back(Join(log.Take(), ", "));
      } else {
        if (codes.empty()) {
          before = Now();
        }
        results.push_back(Start(text, times));
        codes.emplace_back(text);
      }
    }
    if (codes.empty()) {
      return steps + std::string(kColumn) + Join(results, " ");
    }
    const Moment started = Now();
    const std::string changes = Changes(before);
    results.push_back(changes);

    Restore(before);
    const std::string held = Hold(codes, before);
    Restore(started);
    return Join({steps, Kind(codes.back()), Join(results, " "), held == changes && held != kNothing ? "again" : held,
                 Undo(codes, before, changes)},
                kColumn);
  }

 private:
  static std::int32_t NumberIn(std::string_view text) {
    const auto number = standin::ReadNumber<std::int32_t>(text);
    if (!number) {
      throw std::runtime_error("no number: " + std::string(text));
    }
    return *number;
  }

  static std::string Kind(const std::string& code) {
    return std::string(IsTimedEffect(code) ? "timed" : "instant") + (IsBlockedInSafeArea(code) ? ", waits" : "");
  }

  std::string Answer(std::string_view line) {
    const std::string answer = host.Answer(line);
    if (!answer.starts_with("ok")) {
      throw std::runtime_error(std::string(line) + ": " + answer);
    }
    return answer.substr(std::min<std::size_t>(answer.size(), 3));
  }

  std::byte* SpawnRequested() const { return BytesAt(host.World().SpawnBlock() + 0x44); }

  // Removes " times N" from the end of `step`. Returns N, or 1 if it is not there.
  static std::int32_t TakeTimes(std::string_view& step) {
    constexpr std::string_view kTimes = " times ";
    const std::size_t at = step.rfind(kTimes);
    if (at == step.npos) {
      return 1;
    }
    const std::int32_t times = NumberIn(step.substr(at + kTimes.size()));
    step = step.substr(0, at);
    return times;
  }

  std::string Start(std::string_view code, std::int32_t quantity) {
    constexpr const char* kResults[] = {"Applied", "Failed", "Unknown"};
    const DispatchResult result = DispatchEffect(code, quantity);
    return kResults[static_cast<std::size_t>(result)] + Asked();
  }

  // Returns the calls to host functions since the last Asked(), and the spawn request if there is one.
  std::string Asked() {
    const std::string calls = Answer("calls");
    return (calls.empty() ? "" : " " + calls) + TakeSpawn();
  }

  std::string TakeSpawn() {
    std::byte* const block = BytesAt(host.World().SpawnBlock());
    const auto zeros = NumberText(standin::Load<std::uint32_t>(block + 0x58)) + "," +
                       NumberText(standin::Load<std::uint32_t>(block + 0xFC));
    const auto spawn = standin::TakeRequest(block);
    if (!spawn) {
      return {};
    }
    const bool hasValueA = standin::Load<std::byte>(block + 0x17C) != kNotWritten;
    // The result shows the request, so its bytes must not appear as changes too.
    std::fill_n(block + 0x58, 4, kNotWritten);
    std::fill_n(block + 0xB0, 12, kNotWritten);
    std::fill_n(block + 0xF0, 0x1C, kNotWritten);
    std::fill_n(block + 0x178, 8, kNotWritten);
    return fmt::format(" spawn:{}:{}:{}:{}:{}:{}:{},{},{}:{}", spawn->id, spawn->secondId, spawn->mode,
                       hasValueA ? NumberText(spawn->valueA) : std::string(kNothing), spawn->valueB, spawn->model,
                       NumberText(spawn->x), NumberText(spawn->y), NumberText(spawn->z), zeros);
  }

  static std::string State() {
    std::array<char, 256> line;
    game::format_state(1, line.data(), line.size());
    return (game::is_ready() ? "ready " : "not ready ") + std::string(line.data());
  }

  std::string PlayPasses(int passes) {
    std::string asked;
    for (int pass = 0; pass < passes; ++pass) {
      fake_clock::Advance(100);
      game::spawn_upkeep();
      asked += Asked();
    }
    return asked.substr(asked.empty() ? 0 : 1);
  }

  std::string Hold(const std::vector<std::string>& codes, const Moment& before) {
    bool isDone = true;
    for (const std::string& code : codes) {
      isDone = ApplyTimedEffect(code) && isDone;
    }
    return (isDone ? "" : "false ") + Changes(before);
  }

  std::string Undo(const std::vector<std::string>& codes, const Moment& before, const std::string& changes) {
    std::vector<std::string> steps;
    for (const std::string& code : codes) {
      const bool isDone = UndoTimedEffect(code);
      const std::string asked = &code == &codes.back() ? PlayPasses(kPasses) : "";
      const std::string now = Changes(before);
      const bool stays = now == changes && now != kNothing;
      steps.push_back((isDone ? "" : "false ") + (asked.empty() ? "" : asked + " ") + (stays ? "stays" : now));
    }
    return Join(steps, " / ");
  }

  Moment Now() const {
    const auto objects = host.World().Bytes();
    const auto code = std::as_bytes(std::span(standin::image::PatchedJump()));
    return {{objects.begin(), objects.end()}, standin::image::Cells(), {code.begin(), code.end()}};
  }

  void Restore(const Moment& moment) {
    // Without optimisation, std::ranges::copy would copy byte by byte.
    std::memcpy(host.World().Bytes().data(), moment.objects.data(), moment.objects.size());
    standin::image::Cells() = moment.cells;
  }

  std::vector<NamedRange> Names() const {
    std::vector<NamedRange> names = {
        {"flags", ValueType::Byte, host.World().FlagCount(), AddressOf(&host.World().Flag(0))},
        {"spawn", ValueType::Byte, kSpawnBlockSize, host.World().SpawnBlock()},
        {"code", ValueType::Byte, 2, AddressOf(standin::image::PatchedJump().data())}};
    for (const standin::ValueRow& row : standin::kValues) {
      names.push_back({std::string(row.name), row.type, row.count, AddressOf(host.World().At(row.name))});
    }
    for (std::size_t i = 0; i < host.World().CharacterCount(); ++i) {
      const std::uint64_t begin = host.World().Character(i);
      const std::string prefix = "character " + NumberText(i) + " ";
      names.push_back({prefix + "id", ValueType::Int32, 1, begin + 0x60});
      names.push_back({prefix + "team", ValueType::Byte, 1, begin + 0x6C});
      names.push_back({prefix + "trigger", ValueType::Byte, 1, begin + 0x424});
      names.push_back({prefix + "hp", ValueType::Int32, 1, begin + 0x638});
      names.push_back({prefix + "max hp", ValueType::Int32, 1, begin + 0x63C});
      names.push_back({prefix + "speed", ValueType::Float, 1, begin + 0x27C8});
    }
    // Sorts by address. Of two ranges with the same start, the one with fewer numbers comes last, because Describe
    // searches backwards.
    std::ranges::sort(names, [](const NamedRange& one, const NamedRange& other) {
      return one.begin != other.begin ? one.begin < other.begin : one.count > other.count;
    });
    return names;
  }

  // Lists every number that differs from `before`, by name. A byte outside all ranges is listed as an offset from the
  // nearest range that starts before it.
  std::string Changes(const Moment& before) const {
    const struct {
      std::span<const std::byte> before, now;
    } parts[] = {{before.objects, host.World().Bytes()},
                 {std::as_bytes(std::span(&before.cells, 1)), std::as_bytes(std::span(&standin::image::Cells(), 1))},
                 {before.code, std::as_bytes(std::span(standin::image::PatchedJump()))}};
    const std::vector<NamedRange> names = Names();
    std::vector<std::string> changes;
    for (const auto& part : parts) {
      for (std::size_t i = 0; i < part.before.size();) {
        constexpr std::size_t kBlock = 4096;
        const std::size_t block = std::min(kBlock, part.before.size() - i);
        if (i % kBlock == 0 && std::memcmp(&part.before[i], &part.now[i], block) == 0) {
          i += block;
        } else if (part.before[i] == part.now[i]) {
          ++i;
        } else {
          i = Describe(names, i, part.before, part.now, changes);
        }
      }
    }
    return Join(changes, ", ");
  }

  // Appends to `changes` how the number that contains byte `at` has changed. Returns the offset after the number.
  static std::size_t Describe(const std::vector<NamedRange>& names, std::size_t at, std::span<const std::byte> before,
                              std::span<const std::byte> now, std::vector<std::string>& changes) {
    const std::uint64_t begin = AddressOf(now.data());
    const std::uint64_t address = begin + at;
    // Ranges may nest, so the nearest range that starts before the address need not contain it.
    const auto contains = [&](const NamedRange& name) {
      return name.begin <= address && address < name.begin + name.count * standin::WidthOf(name.type);
    };
    const auto after = std::ranges::upper_bound(names, address, {}, &NamedRange::begin);
    const auto inside = std::find_if(std::reverse_iterator(after), names.rend(), contains);
    std::string text;
    std::size_t first = at;
    ValueType type = ValueType::Byte;
    if (inside != names.rend()) {
      type = inside->type;
      const std::size_t index = (address - inside->begin) / standin::WidthOf(type);
      first = inside->begin + index * standin::WidthOf(type) - begin;
      text = inside->name + (inside->count > 1 ? "[" + NumberText(index) + "]" : "");
    } else if (after != names.begin()) {
      text = std::prev(after)->name + " + " + NumberText(address - std::prev(after)->begin);
    } else {
      text = "start + " + NumberText(at);
    }
    changes.push_back(text + " " + standin::ReadText(type, &before[first]) + " -> " +
                      standin::ReadText(type, &now[first]));
    return first + standin::WidthOf(type);
  }

  fuzz::WatchedHost host;
  LoggedLines log;
  std::vector<std::string> preparations;
};

// Runs the table's rows and returns the new table. Removes from `missing` every code that has a row, and adds a row for
// each code that remains.
std::string Played(const std::string& table, std::set<std::string>& missing) {
  Player player;
  std::string played;
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    std::string_view text = line;
    if (line.find(kColumn) != line.npos && !line.starts_with('#')) {
      const std::string steps = Split(line, kColumn).front();
      missing.erase(steps);
      line = player.Row(steps);
    } else if (TakePrefix(text, "host ")) {
      player.Prepare(text);
    }
    played += line + '\n';
  }
  for (const std::string& code : AllCodes()) {
    played += missing.contains(code) ? player.Row(code) + '\n' : "";
  }
  return played;
}

// Prints the lines that differ. Returns true if there are any.
bool PrintDifferences(const std::string& table, const std::string& played) {
  const std::vector<std::string> expected = Split(table, "\n");
  const std::vector<std::string> actual = Split(played, "\n");
  bool differs = false;
  for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
    if (expected[i] != actual[i]) {
      std::cerr << "line " << i + 1 << "\n  table:     " << expected[i] << "\n  catalogue: " << actual[i] << '\n';
      differs = true;
    }
  }
  return differs;
}

}  // namespace

int main(int count, char** arguments) {
  const bool records = count == 3 && std::string_view(arguments[2]) == "--record";
  if (count != 2 && !records) {
    std::cerr << "usage: effect_results FILE [--record]\n";
    return 2;
  }
  const char* const path = arguments[1];
  std::ifstream file(path, std::ios::binary);
  const std::string table{std::istreambuf_iterator<char>(file), {}};
  const std::vector<std::string> codes = AllCodes();
  std::set<std::string> missing(codes.begin(), codes.end());
  const std::string played = Played(table, missing);
  if (records) {
    std::ofstream(path, std::ios::binary) << played;
    return EXIT_SUCCESS;
  }
  for (const std::string& code : missing) {
    std::cerr << code << " has no recorded result; record it with: effect_results " << path << " --record\n";
  }
  const bool differs = PrintDifferences(table, played);
  return differs || !missing.empty() ? EXIT_FAILURE : EXIT_SUCCESS;
}
