#include "fuzz/watched_host.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "effects/saved_values.h"
#include "fuzz/target.h"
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

WatchedHost::WatchedHost() : cells(standin::image::Cells()) {
  const auto hostBytes = host.world.Bytes();
  bytes.assign(hostBytes.begin(), hostBytes.end());
  constexpr std::size_t kSpawnBlockSize = 0x180;
  writable.push_back({host.world.SpawnBlock(), kSpawnBlockSize});
  writable.push_back({standin::AddressOf(&host.world.Flag(0)), host.world.FlagCount()});
  for (const standin::ValueRow& row : standin::kValues) {
    writable.push_back({standin::AddressOf(host.world.At(row.name)), row.count * standin::WidthOf(row.type)});
  }
  Require(game::init(), "the host is found");
  watchedHost = this;
}

void WatchedHost::Reset() {
  host.world.ClearCharacters();
  for (const std::string_view name : host.world.Names()) {
    static_cast<void>(host.world.Mend(name));
  }
  host.world.SetLoading(false);
  static_cast<void>(host.world.SetSpecialEffects({}));
  std::ranges::copy(bytes, host.world.Bytes().begin());
  standin::image::Cells() = cells;
  standin::image::MakeHostFunctionsFault(false);
  static_cast<void>(host.world.TakeCalls());
  static_cast<void>(host.simulation.TakeSpawns());
  host.simulation.HoldSpawns(false);
  static_cast<void>(game::clear_hidden_patch());
  game::forget_camera();
  game::forget_spawns();
  game::forget_safe_area();
  Saved() = {};
  fake_clock::Advance(1000);
}

void WatchedHost::Answer(std::string_view line) {
  const std::string answer = standin::AnswerTo(line, host);
  Require((answer.starts_with("ok") || answer.starts_with("error ")) && answer.find('\n') == std::string::npos,
          "every line is answered by one line");
}

void WatchedHost::PlayFrame() {
  host.simulation.PlayFrame();
}

void WatchedHost::NoteWrite(std::uint64_t address, std::size_t size) {
  ++writes;
  const auto holds = [address, size](const Range& range) {
    return address >= range.begin && size <= range.size && address - range.begin <= range.size - size;
  };
  if (std::ranges::any_of(writable, holds)) {
    return;
  }
  const std::size_t count = host.world.CharacterCount();
  Require(count != 0 && holds({host.world.Character(0), count * standin::Characters::kBlockSize}),
          "the bridge writes only to what it knows of the host");
}

}  // namespace fuzz
