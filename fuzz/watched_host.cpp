#include "fuzz/watched_host.h"

#include <algorithm>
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
constexpr std::size_t kSpawnRequested = 0x44;  // offset of the request byte in the block

}  // namespace

// The linker redirects calls to game::write to WatchedWrite. RealWrite is the original game::write.
bool RealWrite(game::HostAddress address, const void* source, std::size_t size) noexcept __asm__("__real_" GAME_WRITE);
bool WatchedWrite(game::HostAddress address, const void* source, std::size_t size) noexcept
    __asm__("__wrap_" GAME_WRITE);

bool WatchedWrite(game::HostAddress address, const void* source, std::size_t size) noexcept {
  const bool written = RealWrite(address, source, size);
  if (written && watchedHost != nullptr) {
    watchedHost->NoteWrite(address, size);
  }
  return written;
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
  for (const standin::ValueRow& row : standin::kValues) {
    static_cast<void>(host.world.Repair(row.name));
  }
  standin::image::MakeHostFunctionsFault(false);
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

// Restores the host's objects. The flags after the first page are restored only if they may have changed, since copying
// all 2 MiB of flags takes longer than running most inputs. The first page contains every flag with a name.
void WatchedHost::RestoreBytes() {
  constexpr std::size_t kPage = 4096;
  std::byte* const now = host.world.Bytes().data();
  const std::size_t begin = flags.begin - standin::AddressOf(now);
  const std::size_t end = begin + flags.size;
  std::copy_n(bytes.data(), std::exchange(areFlagsChanged, false) ? end : begin + kPage, now);
  std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(end), bytes.end(), now + end);
}

std::string WatchedHost::Answer(std::string_view line) {
  areFlagsChanged = areFlagsChanged || line.find("flag") != line.npos;
  std::string answer = standin::AnswerTo(line, host);
  const std::string last = answer.substr(answer.rfind('\n') + 1);  // only "help" is answered by several lines
  Require(last.starts_with("ok") || last.starts_with("error "), "every answer ends with ok or an error");
  return answer;
}

void WatchedHost::NoteWrite(std::uint64_t address, std::size_t size) {
  const Range written{address, size};
  const Range spawn{host.world.SpawnBlock(), kSpawnBlockSize};
  const std::uint64_t requested = spawn.begin + kSpawnRequested;
  Require(!spawn.Holds(written) || address == requested || *standin::BytesAt(requested) == std::byte{0},
          "a spawn request is whole when the host may take it");
  if (std::ranges::any_of(values, [&](const Range& value) { return value.Holds(written); })) {
    return;
  }
  if (flags.Holds(written)) {
    areFlagsChanged = true;
    return;
  }
  characters = std::max(characters, host.world.CharacterCount());
  Require(
      characters != 0 && Range{host.world.Character(0), characters * standin::Characters::kBlockSize}.Holds(written),
      "the bridge only writes to what it knows of the host");
}

}  // namespace fuzz
