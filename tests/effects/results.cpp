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
#include <utility>
#include <vector>

#include "effects/catalogue.h"
#include "fuzz/watched_host.h"
#include "game/game_link.h"
#include "game/host_functions.h"
#include "game/player_state.h"
#include "game/signatures.h"
#include "game/spawning.h"
#include "platform/memory.h"
#include "standin/duskhollow/cells.h"
#include "standin/duskhollow/image.h"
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
namespace image = standin::image;

constexpr std::string_view kColumn = " | ";
const std::string kNothing = "-";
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
  return parts.empty() ? kNothing : fmt::format("{}", fmt::join(parts, mark));
}

// Removes `prefix` from the start of `text`. Returns false if it is not there.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
  const bool found = text.starts_with(prefix);
  text.remove_prefix(found ? prefix.size() : 0);
  return found;
}

// Throws if a step of a row is impossible.
void Require(bool isDone, std::string_view step) {
  if (!isDone) {
    throw std::runtime_error("can't be done: " + std::string(step));
  }
}

std::int32_t NumberIn(std::string_view text) {
  const auto number = standin::ReadNumber<std::int32_t>(text);
  Require(number.has_value(), text);
  return *number;
}

// Removes " times N" from the end of `step`. Returns N, or 1 if it is not there.
std::int32_t TakeTimes(std::string_view& step) {
  constexpr std::string_view kTimes = " times ";
  const std::size_t at = step.rfind(kTimes);
  if (at == step.npos) {
    return 1;
  }
  const std::int32_t times = NumberIn(step.substr(at + kTimes.size()));
  step = step.substr(0, at);
  return times;
}

// Builds the host's image again, with all signatures.
void BuildImage(standin::ItemVariant variant) {
  const standin::Statics variables = image::Cells();
  Require(image::Build(variant, &standin::host_calls::Warp, &standin::host_calls::Grant), "image");
  image::Cells() = variables;
}

std::string State() {
  std::array<char, 256> line;
  game::format_state(1, line.data(), line.size());
  return (game::is_ready() ? "ready " : "not ready ") + std::string(line.data());
}

std::string Kind(const std::string& code) {
  return std::string(IsTimedEffect(code) ? "timed" : "instant") + (IsBlockedInSafeArea(code) ? ", waits" : "");
}

// A named array of numbers in the host's memory.
struct NamedRange {
  std::string name;
  ValueType type;
  std::size_t count;
  std::uint64_t begin;

  bool Contains(const void* byte) const { return AddressOf(byte) - begin < count * standin::WidthOf(type); }
};

// A copy of the host's memory: its objects, the switches in its image, and the jump that the bridge patches.
using Moment = std::array<std::vector<std::byte>, 3>;

// Calls `visit` with the offset and the size of each block that differs. The blocks after `old` are ignored.
template <class Visit>
void VisitChanges(std::span<const std::byte> old, std::span<const std::byte> now, const Visit& visit) {
  constexpr std::size_t kBlock = 4096;
  for (std::size_t begin = 0; begin < old.size(); begin += kBlock) {
    const std::size_t size = std::min(kBlock, old.size() - begin);
    if (std::memcmp(&old[begin], &now[begin], size) != 0) {
      visit(begin, size);
    }
  }
}

// Copies only the blocks that differ. Copying all 2 MiB of flags takes much longer than comparing them.
void CopyChanges(std::span<const std::byte> from, std::span<std::byte> to) {
  VisitChanges(from, to, [&](std::size_t begin, std::size_t size) { std::memcpy(&to[begin], &from[begin], size); });
}

class Player {
 public:
  Player() = default;
  ~Player() { ProtectObjects(platform::Protection::ReadWrite); }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Makes every later row begin by sending `line` to the host's console.
  void Prepare(std::string_view line) { preparations.emplace_back(line); }

  // Runs `steps`, the first column of a row. Returns the whole row.
  std::string Row(const std::string& steps) {
    Reset();
    std::vector<std::string> codes;
    std::vector<std::string> results;
    for (const std::string& step : Split(steps, " then ")) {
      std::string_view text = step;
      const std::int32_t times = TakeTimes(text);
      if (TakePrefix(text, "host ")) {
        for (std::int32_t i = 0; i < times; ++i) {
          Answer(text);
        }
      } else if (TakePrefix(text, "image ")) {
        ChangeImage(text);
      } else if (TakePrefix(text, "wait ")) {
        fake_clock::Advance(NumberIn(text));
      } else if (TakePrefix(text, "end ")) {
        static_cast<void>(UndoTimedEffect(text));
      } else if (TakePrefix(text, "pointer ")) {
        ChangePointer(text);
      } else if (text == "read-only") {
        ProtectObjects(platform::Protection::Read);
      } else if (text == "unlink") {
        game::forget_link();
      } else if (text == "link") {
        results.emplace_back(game::init() ? "linked" : "not linked");
      } else if (text == "pass") {
        PlayPasses(times, results);
      } else if (text == "state") {
        results.push_back(State());
      } else if (text == "log") {
        results.push_back(WithNames(Join(log.Take(), ", ")));
      } else {
        if (codes.empty()) {
          Save(before);
        }
        constexpr const char* kResults[] = {"Applied", "Failed", "Unknown"};
        results.emplace_back(kResults[static_cast<std::size_t>(DispatchEffect(text, times))]);
        TakeRequests(results);
        codes.emplace_back(text);
      }
    }
    if (codes.empty()) {
      return steps + std::string(kColumn) + Join(results, " ");
    }
    const std::string changes = Changes();
    results.push_back(changes);
    Save(started);
    Restore(before);
    const std::string held = Hold(codes);
    Restore(started);
    return Join({steps, Kind(codes.back()), Join(results, " "), held == changes && held != kNothing ? "again" : held,
                 Undo(codes, changes)},
                kColumn);
  }

 private:
  void Reset() {
    ProtectObjects(platform::Protection::ReadWrite);
    BuildImage(standin::ItemVariant::Tga);
    host.Reset();
    game::forget_hidden_patch();
    game::forget_link();
    Require(game::init(), "link");
    log.Take();
    draws = 0;
    for (const std::string& line : preparations) {
      Answer(line);
    }
    std::memset(BytesAt(host.World().SpawnBlock()), std::to_integer<int>(kNotWritten), kSpawnBlockSize);
    *BytesAt(host.World().SpawnBlock() + 0x44) = std::byte{0};
  }

  // Protects the host's objects and the switches.
  void ProtectObjects(platform::Protection protection) const {
    for (const std::size_t part : {0U, 1U}) {
      const std::span<std::byte> bytes = Memory()[part];
      platform::NativeProtection previous;
      Require(platform::Protect(AddressOf(bytes.data()), bytes.size(), protection, previous), "protection");
    }
  }

  void Answer(std::string_view line) { Require(host.Answer(line).starts_with("ok"), line); }

  void ChangeImage(std::string_view change) const {
    std::string_view name = change;
    if (change == "legacy") {
      BuildImage(standin::ItemVariant::Legacy);
    } else if (TakePrefix(name, "remove ")) {
      Require(image::Remove(name), change);
    } else if (TakePrefix(name, "plant ")) {
      Require(image::Plant(name), change);
    } else if (TakePrefix(name, "null ")) {
      standin::Store(BytesAt(AddressNamed(name)), std::uint64_t{0});
    } else {
      const bool isReadable = TakePrefix(name, "show ");
      Require(isReadable || TakePrefix(name, "hide "), change);
      using platform::Protection;
      platform::NativeProtection previous;
      Require(platform::Protect(AddressNamed(name), 1, isReadable ? Protection::Read : Protection::NoAccess, previous),
              change);
    }
  }

  // `change` is "NAME > OFFSET... = VALUE"; see results.txt.
  void ChangePointer(std::string_view change) const {
    const std::vector<std::string> sides = Split(change, " = ");
    const std::vector<std::string> steps = Split(sides.front(), " > ");
    std::uint64_t address = AddressNamed(steps.front());
    for (const std::string& offset : std::span(steps).subspan(1)) {
      address = game::read_ptr(address) + std::stoull(offset, nullptr, 16);
    }
    const std::string& value = sides.back();
    const bool isRelative = value.starts_with('+') || value.starts_with('-');
    const std::uint64_t base = isRelative ? game::read_ptr(address) : 0;
    const std::uint64_t number = value == "unreadable" ? image::UnreadableAddress() : std::stoull(value, nullptr, 16);
    standin::Store(BytesAt(address), base + number);
  }

  // Appends the calls of host functions since the last TakeRequests, and the spawn request if there is one.
  void TakeRequests(std::vector<std::string>& results) {
    const std::vector<std::string> calls = Split(host.Answer("calls"), " ");
    results.insert(results.end(), calls.begin() + 1, calls.end());
    std::byte* const block = BytesAt(host.World().SpawnBlock());
    const auto zeros = NumberText(standin::Load<std::uint32_t>(block + 0x58)) + "," +
                       NumberText(standin::Load<std::uint32_t>(block + 0xFC));
    const auto spawn = standin::TakeRequest(block);
    if (!spawn) {
      return;
    }
    const bool hasValueA = standin::Load<std::byte>(block + 0x17C) != kNotWritten;
    results.push_back(fmt::format("spawn:{}:{}:{}:{}:{}:{}:{},{},{}:{}", spawn->id, spawn->secondId, spawn->mode,
                                  hasValueA ? NumberText(spawn->valueA) : kNothing, spawn->valueB, spawn->model,
                                  NumberText(spawn->x), NumberText(spawn->y), NumberText(spawn->z), zeros));
    // The result shows the request, so its bytes must not appear as changes too.
    std::fill_n(block + 0x58, 4, kNotWritten);
    std::fill_n(block + 0xB0, 12, kNotWritten);
    std::fill_n(block + 0xF0, 0x1C, kNotWritten);
    std::fill_n(block + 0x178, 8, kNotWritten);
  }

  void PlayPasses(std::int32_t passes, std::vector<std::string>& results) {
    for (std::int32_t pass = 0; pass < passes; ++pass) {
      fake_clock::Advance(100);
      game::spawn_upkeep();
      TakeRequests(results);
    }
  }

  std::string Hold(const std::vector<std::string>& codes) const {
    bool isDone = true;
    for (const std::string& code : codes) {
      isDone = ApplyTimedEffect(code) && isDone;
    }
    return (isDone ? "" : "false ") + Changes();
  }

  std::string Undo(const std::vector<std::string>& codes, const std::string& changes) {
    std::vector<std::string> steps;
    for (const std::string& code : codes) {
      std::vector<std::string> results;
      if (!UndoTimedEffect(code)) {
        results.emplace_back("false");
      }
      if (&code == &codes.back()) {
        PlayPasses(kPasses, results);
      }
      const std::string now = Changes();
      results.push_back(now == changes && now != kNothing ? "stays" : now);
      steps.push_back(Join(results, " "));
    }
    return Join(steps, " / ");
  }

  // The parts of a Moment, in the host's memory.
  std::array<std::span<std::byte>, 3> Memory() const {
    return {host.World().Bytes(), std::as_writable_bytes(std::span(image::Cells().switches)),
            std::span(BytesAt(AddressOf(image::PatchedJump().data())), 2)};
  }

  void Save(Moment& moment) const {
    for (std::size_t part = 0; part < moment.size(); ++part) {
      moment[part].resize(Memory()[part].size());
      CopyChanges(Memory()[part], moment[part]);
    }
  }

  // Restores all but the code.
  void Restore(const Moment& moment) const {
    for (const std::size_t part : {0U, 1U}) {
      CopyChanges(moment[part], Memory()[part]);
    }
  }

  // Returns all named ranges. If two overlap, the smaller one comes first.
  std::vector<NamedRange> Names() const {
    std::vector<NamedRange> names;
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
    std::uint64_t variable = AddressOf(&image::Cells());
    for (const char* name : {"wcm", "gdm", "gm", "efm", "lem", "fa", "csr", "items", "camera"}) {
      names.push_back({name, ValueType::Byte, 1, std::exchange(variable, variable + sizeof variable)});
    }
    const std::uint64_t base = game::host_globals().moduleBase;
    names.push_back({"function", ValueType::Byte, 1, base + game::kLegacyItemFunction});
    names.push_back({"reference", ValueType::Byte, 1, base + game::kLegacyItemReference});
    names.push_back({"unreadable", ValueType::Byte, 1, image::UnreadableAddress()});
    names.push_back({"code", ValueType::Byte, 2, AddressOf(image::PatchedJump().data())});
    names.push_back({"spawn", ValueType::Byte, kSpawnBlockSize, host.World().SpawnBlock()});
    names.push_back({"flags", ValueType::Byte, host.World().FlagCount(), AddressOf(&host.World().Flag(0))});
    return names;
  }

  std::uint64_t AddressNamed(std::string_view name) const {
    const std::vector<NamedRange> names = Names();
    const auto range = std::ranges::find(names, name, &NamedRange::name);
    Require(range != names.end(), name);
    return range->begin;
  }

  // Replaces the addresses in a logged line, which differ in each run, with names or offsets from the image's start.
  std::string WithNames(const std::string& line) const {
    const std::vector<NamedRange> names = Names();
    std::string named;
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t end = std::min(line.find_first_not_of("0123456789ABCDEF", at), line.size());
      if (at == 0 || line[at - 1] != '=' || end - at < 6) {
        named += line[at++];
        continue;
      }
      const std::uint64_t address = std::stoull(line.substr(at, end - at), nullptr, 16);
      const auto range = std::ranges::find(names, address, &NamedRange::begin);
      named +=
          range != names.end() ? range->name : fmt::format("image+{:X}", address - game::host_globals().moduleBase);
      at = end;
    }
    return named;
  }

  // Lists every number that differs from the moment `before`.
  std::string Changes() const {
    std::vector<std::string> changes;
    for (std::size_t part = 0; part < before.size(); ++part) {
      const std::byte* const old = before[part].data();
      const std::byte* const now = Memory()[part].data();
      VisitChanges(before[part], Memory()[part], [&](std::size_t begin, std::size_t size) {
        for (std::size_t i = begin; i < begin + size;) {
          i = old[i] == now[i] ? i + 1 : Describe(i, old, now, changes);
        }
      });
    }
    return Join(changes, ", ");
  }

  // Appends to `changes` how the number that contains byte `at` has changed. Returns the offset after the number. A
  // byte without a name is shown as an offset from the nearest name before it.
  std::size_t Describe(std::size_t at, const std::byte* old, const std::byte* now,
                       std::vector<std::string>& changes) const {
    const std::vector<NamedRange> names = Names();
    const std::uint64_t address = AddressOf(now + at);
    const auto range = std::ranges::find_if(names, [=](const NamedRange& name) { return name.Contains(now + at); });
    if (range == names.end()) {
      const auto distance = [=](const NamedRange& name) { return address - name.begin; };  // huge for a later name
      const NamedRange& nearest = *std::ranges::min_element(names, {}, distance);
      changes.push_back(fmt::format("{} + {} {} -> {}", nearest.name, distance(nearest),
                                    standin::ReadText(ValueType::Byte, old + at),
                                    standin::ReadText(ValueType::Byte, now + at)));
      return at + 1;
    }
    const std::size_t width = standin::WidthOf(range->type);
    const std::size_t index = (address - range->begin) / width;
    const std::size_t first = range->begin + index * width - AddressOf(now);
    changes.push_back(fmt::format("{}{} {} -> {}", range->name, range->count > 1 ? fmt::format("[{}]", index) : "",
                                  standin::ReadText(range->type, old + first),
                                  standin::ReadText(range->type, now + first)));
    return first + width;
  }

  fuzz::WatchedHost host;
  LoggedLines log;
  std::vector<std::string> preparations;
  Moment before;   // before a row's first effect
  Moment started;  // after its last step
};

// Runs the table's rows and returns the new table. Adds a row for each code without one. Prints the rows that differ.
std::string Played(const std::string& table) {
  const std::vector<std::string> codes = AllCodes();
  std::set<std::string> missing(codes.begin(), codes.end());
  Player player;
  std::string played;
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    std::string_view text = line;
    if (line.find(kColumn) != line.npos && !line.starts_with('#')) {
      const std::string steps = Split(line, kColumn).front();
      missing.erase(steps);
      const std::string row = player.Row(steps);
      if (row != line) {
        std::cerr << "table:  " << line << "\nresult: " << row << '\n';
      }
      line = row;
    } else if (TakePrefix(text, "host ")) {
      player.Prepare(text);
    }
    played += line + '\n';
  }
  for (const std::string& code : missing) {
    std::cerr << code << " has no row; record it with: effect_results results.txt --record\n";
    played += player.Row(code) + '\n';
  }
  return played;
}

}  // namespace

int main(int count, char** arguments) {
  const bool records = count == 3 && std::string_view(arguments[2]) == "--record";
  if (count != 2 && !records) {
    std::cerr << "usage: effect_results FILE [--record]\n";
    return 2;
  }
  std::ifstream file(arguments[1], std::ios::binary);
  const std::string table{std::istreambuf_iterator<char>(file), {}};
  const std::string played = Played(table);
  if (records) {
    std::ofstream(arguments[1], std::ios::binary) << played;
  }
  return records || played == table ? EXIT_SUCCESS : EXIT_FAILURE;
}
