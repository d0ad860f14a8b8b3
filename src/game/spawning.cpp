#include "game/spawning.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "game/chains.h"
#include "game/characters.h"
#include "game/player_state.h"
#include "game/spawn_tables.h"
#include "platform/clock.h"
#include "support/keyed_rows.h"
#include "support/no_destructor.h"

namespace game {
namespace {

// Offsets in the host's spawn request block.
constexpr HostAddress kRequestByte = 0x44;
constexpr HostAddress kFirstZero = 0x58;    // uint32
constexpr HostAddress kX = 0xB0;            // float
constexpr HostAddress kY = 0xB4;            // float
constexpr HostAddress kZ = 0xB8;            // float
constexpr HostAddress kParameterId = 0xF0;  // uint32
constexpr HostAddress kSecondId = 0xF4;     // uint32
constexpr HostAddress kValueB = 0xF8;       // uint32
constexpr HostAddress kSecondZero = 0xFC;   // uint32
constexpr HostAddress kModelName = 0x100;
constexpr HostAddress kMode = 0x178;    // int32
constexpr HostAddress kValueA = 0x17C;  // int32

constexpr std::int32_t kInvaderMode = 1;
constexpr std::uint32_t kSecondIdStep = 10000;

constexpr auto kSpiritIds = [] {
  std::array<std::uint32_t, std::size(SpawnATable)> ids{};
  std::ranges::transform(SpawnATable, ids.begin(), &SpiritRow::id);
  return ids;
}();

struct Restore {
  HostAddress address;
  std::int32_t passesLeft;
};

struct SpawnState {
  std::uint64_t lastSpawn = 0;  // milliseconds; worker thread only

  std::mutex lock;                        // guards the two lists below; not held during a spawn request
  std::vector<std::uint32_t> companions;  // parameter ids waiting to be spawned, next one first
  std::vector<Restore> restores;
};

SpawnState& spawn_state() noexcept {
  static NoDestructor<SpawnState> state;
  return *state;
}

// Returns six UTF-16 units: "c", the first four of the parameter id's eight digits ("0000" for a human model), and a
// NUL. If the id has nine digits, the first unit after "c" is a character above '9'.
std::array<char16_t, 6> model_name(const SpawnRequest& request) noexcept {
  const std::uint32_t shown = request.humanModel ? 0 : request.parameterId / 10000;
  const auto digit = [](std::uint32_t value) { return static_cast<char16_t>((u'0' + value) & 0xFF); };
  return {u'c', digit(shown / 1000), digit(shown / 100 % 10), digit(shown / 10 % 10), digit(shown % 10), u'\0'};
}

std::size_t player_tier() noexcept {
  std::int32_t level = 0;
  if (!read_value(player_data(player_data_offset::kLevel), level)) {
    return 0;
  }
  return static_cast<std::size_t>(std::clamp(level / 10, 0, static_cast<std::int32_t>(kTiers) - 1));
}

SpawnRequest request_for(std::uint32_t parameterId) noexcept {
  return {.parameterId = parameterId, .secondId = parameterId - parameterId % kSecondIdStep};
}

bool is_crowded(float radius) {
  collect_characters();
  select_nearby(radius);
  return nearby().size() >= kCrowd;
}

// Returns a request for the row with this key at the player's level, or nullopt if there is no such row.
template <std::size_t size>
std::optional<SpawnRequest> tiered_request(const TieredRow (&table)[size], std::string_view key) noexcept {
  const TieredRow* const row = FindRow(table, key);
  if (row == nullptr) {
    return std::nullopt;
  }
  return request_for(row->ids[player_tier()]);
}

bool spawn(const std::optional<SpawnRequest>& request) {
  if (!request || !spawn_allowed() || is_crowded(kCrowdRadius) || !write_spawn_request(spawn_block(), *request)) {
    return false;
  }
  spawn_state().lastSpawn = platform::TickMilliseconds();
  return true;
}

// Must be called before the request is written: after that, queueing the companions must not fail.
void make_room_for_companions() {
  SpawnState& state = spawn_state();
  const std::lock_guard hold(state.lock);
  state.companions.reserve(kMaxWaitingCompanions + std::size(kCompanions));
}

void queue_companions(const SpawnRequest& request) {
  SpawnState& state = spawn_state();
  const std::lock_guard hold(state.lock);
  for (const CompanionRow& row : kCompanions) {
    if (row.secondId == request.secondId) {
      state.companions.push_back(request.parameterId + row.idStep);
    }
  }
}

std::size_t count_bosses() {
  collect_characters();
  select_nearby(kCrowdRadius);
  keep_nearby();
  keep_teams(BossTeams);
  return characters().size();
}

void forget_lists() noexcept {
  SpawnState& state = spawn_state();
  const std::lock_guard hold(state.lock);
  state.companions.clear();
  state.restores.clear();
  clear_characters();
}

void restore_what_is_due() {
  SpawnState& state = spawn_state();
  const std::lock_guard hold(state.lock);
  for (Restore& restore : state.restores) {
    --restore.passesLeft;
  }
  std::erase_if(state.restores, [](const Restore& restore) {
    return restore.passesLeft <= 0 && write_value(restore.address, std::uint8_t{0});
  });
}

// Returns the id of the next waiting companion without removing it, or 0 if none is waiting.
std::uint32_t next_companion() {
  SpawnState& state = spawn_state();
  const std::lock_guard hold(state.lock);
  return state.companions.empty() ? 0 : state.companions.front();
}

void request_next_companion() {
  const std::uint32_t id = next_companion();
  if (id != 0 && write_spawn_request(spawn_block(), request_for(id))) {
    SpawnState& state = spawn_state();
    const std::lock_guard hold(state.lock);
    state.companions.erase(state.companions.begin());
  }
}

}  // namespace

bool write_spawn_request(HostAddress block, const SpawnRequest& request) noexcept {
  std::uint8_t waiting = 0;
  Position position;
  if (!read_value(field(block, kRequestByte), waiting) || waiting != 0 || !player_position(position)) {
    return false;
  }
  bool written = write_value(block + kModelName, model_name(request));
  written &= write_value(block + kMode, request.mode);
  if (request.humanModel) {
    written &= write_value(block + kValueA, request.valueA);
  }
  written &= write_value(block + kFirstZero, std::uint32_t{0});
  written &= write_value(block + kParameterId, request.parameterId);
  written &= write_value(block + kSecondId, request.secondId);
  written &= write_value(block + kValueB, request.valueB);
  written &= write_value(block + kSecondZero, std::uint32_t{0});
  written &= write_value(block + kX, position.x);
  written &= write_value(block + kY, position.y);
  written &= write_value(block + kZ, position.z);
  // The request byte is written last, since the host acts on it at once.
  written &= write_value(block + kRequestByte, std::uint8_t{1});
  return written;
}

bool spawn_plain(std::string_view key) {
  const auto request = tiered_request(SpawnTable, key);
  make_room_for_companions();
  if (!spawn(request)) {
    return false;
  }
  queue_companions(*request);
  return true;
}

bool spawn_c(std::string_view key) {
  return spawn(tiered_request(SpawnCTable, key));
}

bool spawn_g(std::string_view key) {
  return spawn(tiered_request(SpawnGTable, key));
}

bool spawn_b(std::string_view key) {
  return count_bosses() < kMaxBosses && spawn(tiered_request(SpawnBTable, key));
}

bool spawn_a(std::string_view key) {
  const SpiritRow* const row = FindRow(SpawnATable, key);
  if (row == nullptr || is_crowded(kSpiritRadius) || count_spirits() >= kMaxSpirits) {
    return false;
  }
  return spawn(SpawnRequest{.parameterId = row->id, .secondId = row->id});
}

bool spawn_i(std::string_view key) {
  const InvaderRow* const row = FindRow(SpawnITable, key);
  if (row == nullptr) {
    return false;
  }
  SpawnRequest request = request_for(row->id);
  request.mode = kInvaderMode;
  request.valueA = row->valueA;
  request.valueB = row->valueB;
  request.humanModel = true;
  return spawn(request);
}

std::int32_t count_spirits() {
  collect_characters();
  select_nearby(kSpiritRadius);
  keep_nearby();
  keep_ids(kSpiritIds);
  return static_cast<std::int32_t>(characters().size());
}

bool spawn_allowed() noexcept {
  SpawnState& state = spawn_state();
  const auto sinceLast = static_cast<std::int64_t>(platform::TickMilliseconds() - state.lastSpawn);
  if (sinceLast < kSpawnPeriodMs) {
    return false;
  }
  const std::lock_guard hold(state.lock);
  return state.companions.size() < kMaxWaitingCompanions;
}

void spawn_upkeep() {
  if (!is_ready()) {
    if (!is_alive()) {
      forget_lists();
    }
    return;
  }
  restore_what_is_due();
  request_next_companion();
}

void make_room_for_restores(std::size_t more) {
  SpawnState& state = spawn_state();
  const std::lock_guard hold(state.lock);
  state.restores.reserve(state.restores.size() + more);
}

void restore_byte_later(HostAddress address, std::int32_t passes) {
  SpawnState& state = spawn_state();
  const std::lock_guard hold(state.lock);
  state.restores.push_back({address, passes});
}

void forget_spawns() noexcept {
  forget_lists();
  spawn_state().lastSpawn = 0;
}

}  // namespace game
