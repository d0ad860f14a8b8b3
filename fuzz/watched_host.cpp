#include "fuzz/watched_host.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "effects/saved_values.h"
#include "fuzz/require.h"
#include "game/camera_block.h"
#include "game/game_link.h"
#include "game/host_functions.h"
#include "game/host_memory.h"
#include "game/player_state.h"
#include "game/spawning.h"
#include "standin/duskhollow/cells.h"
#include "standin/duskhollow/characters.h"
#include "standin/duskhollow/world_layout.h"
#include "tests/fakes/clock.h"

namespace {

fuzz::WatchedHost* watchedHost = nullptr;

constexpr std::size_t kSpawnBlockSize = 0x180;
constexpr std::size_t kSpawnRequested = 0x44;  // byte in the block

}  // namespace

// The linker leads every call of game::write through here.
bool RealWrite(game::HostAddress address, const void* source, std::size_t size) noexcept __asm__("__real_" GAME_WRITE);
bool WatchedWrite(game::HostAddress address, const void* source, std::size_t size) noexcept
    __asm__("__wrap_" GAME_WRITE);

bool WatchedWrite(game::HostAddress address, const void* source, std::size_t size) noexcept {
  if (watchedHost != nullptr && RealWrite(address, source, size)) {
    watchedHost->NoteWrite(address, size);
    return true;
  }
  return watchedHost == nullptr && RealWrite(address, source, size);
}

namespace fuzz {

WatchedHost::WatchedHost()
    : cells(standin::image::Cells()), flags{standin::AddressOf(&host.world.Flag(0)), host.world.FlagCount()} {
  const auto hostBytes = host.world.Bytes();
  bytes.assign(hostBytes.begin(), hostBytes.end());
  values.push_back({host.world.SpawnBlock(), kSpawnBlockSize});
  for (const standin::ValueRow& row : standin::kValues) {
    values.push_back({standin::AddressOf(host.world.At(row.name)), row.count * standin::WidthOf(row.type)});
  }
  Require(game::init(), "the host is found");
  watchedHost = this;
}

void WatchedHost::Reset() {
  host.world.ClearCharacters();
  characters = 0;
  host.world.SetLoading(false);
  static_cast<void>(host.world.SetSpecialEffects({}));
  RestoreBytes();
  standin::image::Cells() = cells;
  static_cast<void>(host.world.TakeCalls());
  static_cast<void>(host.simulation.TakeSpawns());
  host.simulation.HoldSpawns(false);
  static_cast<void>(game::clear_hidden_patch());
  game::forget_camera();
  game::forget_spawns();
  game::forget_safe_area();
  ForgetSavedValues();
  fake_clock::Advance(1000);
}

void WatchedHost::RestoreBytes() {
  if (std::exchange(isChangedAnywhere, false)) {
    for (const std::string_view name : host.world.Names()) {
      static_cast<void>(host.world.Mend(name));
    }
    standin::image::MakeHostFunctionsFault(false);
    std::ranges::copy(bytes, host.world.Bytes().begin());
  } else {
    for (const Range& range : values) {
      Restore(range);
    }
    for (const Range& range : changedFlags) {
      Restore(range);
    }
  }
  changedFlags.clear();
  constexpr unsigned kSeldom = 4096;
  Require(++resets % kSeldom != 0 || IsAsAtLoad(), "the host is as at load again");
}

// But for the characters, whose memory is made anew for each.
bool WatchedHost::IsAsAtLoad() const {
  const auto now = host.world.Bytes();
  const std::size_t size = host.world.Character(0) - standin::AddressOf(now.data());
  return std::memcmp(bytes.data(), now.data(), size) == 0;
}

// What is not among the host's bytes is among its cells.
void WatchedHost::Restore(const Range& range) {
  const auto now = host.world.Bytes();
  const std::uint64_t begin = standin::AddressOf(now.data());
  if (Range{begin, now.size()}.Holds(range)) {
    std::memcpy(&now[range.begin - begin], &bytes[range.begin - begin], range.size);
  }
}

std::string WatchedHost::Answer(std::string_view line) {
  constexpr std::string_view kFarReaching[] = {"break", "fault", "flag", "speffects"};
  isChangedAnywhere = isChangedAnywhere || std::ranges::any_of(kFarReaching, [&](std::string_view word) {
                        return line.find(word) != line.npos;
                      });
  std::string answer = standin::AnswerTo(line, host);
  Require((answer.starts_with("ok") || answer.starts_with("error ")) && answer.find('\n') == std::string::npos,
          "every line is answered by one line");
  CountCharacters();
  return answer;
}

void WatchedHost::PlayFrame() {
  host.simulation.PlayFrame();
  CountCharacters();
}

void WatchedHost::CountCharacters() {
  characters = std::max(characters, host.world.CharacterCount());
}

void WatchedHost::NoteWrite(std::uint64_t address, std::size_t size) {
  ++writes;
  const Range written{address, size};
  const Range spawn{host.world.SpawnBlock(), kSpawnBlockSize};
  const std::uint64_t requested = spawn.begin + kSpawnRequested;
  Require(!spawn.Holds(written) || address == requested || *standin::BytesAt(requested) == std::byte{0},
          "a spawn request is whole when the host may take it");
  if (std::ranges::any_of(values, [&](const Range& value) { return value.Holds(written); })) {
    return;
  }
  if (flags.Holds(written)) {
    changedFlags.push_back(written);
    return;
  }
  Require(
      characters != 0 && Range{host.world.Character(0), characters * standin::Characters::kBlockSize}.Holds(written),
      "the bridge writes only to what it knows of the host");
}

}  // namespace fuzz
