// What each effect does to the host, told anew and as plainly as can be: nothing of the catalogue is used but the
// numbers of its arguments.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/spawn_tables.h"
#include "tests/simulation/host_image.h"

enum class Outcome { Applied, Failed, Unknown };

inline Outcome OutcomeOf(bool isDone) {
  return isDone ? Outcome::Applied : Outcome::Failed;
}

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

  // End a pass: settle what chance decided, which throws when it was not as the rules allow; take the calls of host
  // functions, in words.
  void SettleChances();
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

  // Each starts families of one kind; for any other, or an argument that is not known, Unknown.
  Outcome StartNumber(const Ask& ask);
  Outcome StartTimed(const Ask& ask);
  Outcome StartLook(const Ask& ask);
  Outcome StartGrant(const Ask& ask);
  Outcome StartTravel(const Ask& ask);
  Outcome StartBoss(const Ask& ask);
  Outcome StartOnEnemies(const Ask& ask);
  Outcome StartSpawn(const Ask& ask);

  Outcome Call(std::string hostFunction);
  bool WriteSpawn(std::uint32_t id, std::uint32_t second, const game::InvaderRow* invader = nullptr);
  std::vector<std::size_t> Near(float radius) const;

  HostImage& host;
  std::int32_t savedHp = 0;
  std::array<std::uint8_t, 3> savedColour[2] = {};
  std::array<std::int32_t, 8> savedAttributes = {};
  std::int64_t lastSpawnMs = 0;
  std::deque<std::uint32_t> companions;
  std::vector<Restore> restores;
  std::vector<std::string> calls;
  bool attributesByChance = false;
  bool undecided = false;
  bool charactersByChance = false;
};
