// What each effect does to the host, told anew and as plainly as can be: nothing of the catalogue is used but the
// numbers of its arguments.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/spawn_tables.h"
#include "tests/simulation/host_image.h"

enum class Outcome { Applied, Failed, Unknown };

class EffectRules {
 public:
  explicit EffectRules(HostImage& image) : host(image) {}

  static bool IsTimed(std::string_view code);
  static bool WaitsInSafeArea(std::string_view code);

  bool IsAlive() const;
  bool IsReady() const;

  Outcome Start(std::string_view code, std::int32_t quantity, std::int64_t nowMs);
  bool Apply(std::string_view code);  // false when it could not be
  void Undo(std::string_view code);
  // What is done once a pass for spawns and charms.
  void Upkeep();

  // Whether an effect of this pass went on from attributes that chance had dealt out in it: what came of it can't be
  // told.
  bool IsUndecided() const { return undecided; }

  // Ends a pass: settles what chance decided, takes the calls of host functions. Empty, or what the host did not do
  // as the rules allow.
  std::string SettleChances();
  std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

 private:
  struct Ask {
    std::string_view family, key, level;
    std::int32_t quantity;
    std::int64_t nowMs;
  };
  struct Restore {
    std::size_t character;
    int passes;
  };

  static bool IsAboutEnemies(std::string_view family);
  void GoOnFromChance(std::string_view family);
  // Empty for a family of another kind.
  std::optional<Outcome> StartNumber(const Ask& ask);
  std::optional<Outcome> StartTimed(const Ask& ask);
  std::optional<Outcome> StartLook(const Ask& ask);
  std::optional<Outcome> StartGrant(const Ask& ask);
  std::optional<Outcome> StartWorld(const Ask& ask);
  bool WriteCamera(std::size_t field, float value);
  bool WriteFirstPerson(float height, float distance, bool isDrawn);
  bool SetBit(Value<std::uint8_t> value, std::uint8_t bit, bool wanted);
  void LetGo();
  bool WriteHeld(std::string_view code, bool undo);
  Outcome StartColour(bool hair, std::string_view key);
  void Paint(bool hair, const std::array<std::uint8_t, 3>& colour);
  Outcome Grant(std::uint32_t id, std::uint32_t count);
  Outcome Warp(std::int32_t grace);
  Outcome Boss(std::string_view key, bool defeat);
  Outcome Enemies(std::string_view family);
  Outcome Spawn(std::string_view family, std::string_view key, std::int64_t nowMs);
  bool WriteSpawn(std::uint32_t id, std::uint32_t second, const game::InvaderRow* invader);  // null for others
  std::vector<std::size_t> Near(float radius) const;

  HostImage& host;
  std::int32_t savedHp = 0;
  std::array<std::uint8_t, 3> savedColour[2] = {};
  std::array<std::int32_t, 8> savedAttributes = {};
  std::int64_t lastSpawnMs = 0;
  std::deque<std::uint32_t> companions;
  std::vector<Restore> restores;
  std::vector<std::string> calls;  // of host functions, in words
  bool attributesByChance = false;
  bool undecided = false;
  bool charactersByChance = false;
};
