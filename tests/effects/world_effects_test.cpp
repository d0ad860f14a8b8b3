// Effects on what is around the player: graces, bosses, equipment, items, enemies and spawns.
#include <gtest/gtest.h>

#include <iterator>

#include "effects/argument_tables.h"
#include "effects/catalogue.h"
#include "tests/effects/host.h"

namespace {

using enum DispatchResult;

class WorldEffects : public EffectHost {
 protected:
  std::string CallsOf(std::string_view code, DispatchResult expected);
};

// What the host was called for, as text.
std::string WorldEffects::CallsOf(std::string_view code, DispatchResult expected) {
  EXPECT_EQ(DispatchEffect(code, 7), expected) << code;
  std::string text;
  for (const standin::HostCall& call : world.TakeCalls()) {
    text += call.isWarp ? "warp " + std::to_string(call.argument)
                        : "grant " + std::to_string(call.itemId) + " x" + std::to_string(call.quantity);
  }
  return text;
}

TEST_F(WorldEffects, WarpsAndGrantsCallTheHost) {
  Set("return_grace 1042362951");
  const struct {
    std::string_view code;
    DispatchResult result;
    std::string_view call;
  } cases[] = {
      {"return", Applied, "warp 1042361951"},
      {"warpe_beast", Applied, "warp 13001953"},
      {"warpl_queen", Applied, "warp 11051954"},
      {"warpe_queen", UnknownCode, ""},
      {"warpe", UnknownCode, ""},
      {"misc_pot", Applied, "grant 1073742124 x5"},
      {"misc_arrow_9", Applied, "grant 50000000 x5"},
      {"upgradeh_ss9", Applied, "grant 1073752024 x1"},
      {"upgrades_gs", Applied, "grant 1073751834 x1"},
      {"upgradel_ss9", UnknownCode, ""},
      {"weapl_dagger", Applied, "grant 1000000 x1"},
      {"weapl_dagger_3", Applied, "grant 1000003 x1"},
      {"weapl_dagger_-1", Applied, "grant 999999 x1"},
      {"weapl_mace_25", Applied, "grant 12060025 x1"},
      {"weaph_mace_x", Applied, "grant 20060000 x1"},
      {"weapm_dagger", UnknownCode, ""},
      {"weaps_Night", UnknownCode, ""},
  };
  for (const auto& [code, result, call] : cases) {
    EXPECT_EQ(CallsOf(code, result), call) << code;
  }
  Set("return_grace 0");
  EXPECT_EQ(CallsOf("return", Failed), "");
  standin::image::MakeHostFunctionsFault(true);
  EXPECT_EQ(CallsOf("warpe_first", Failed), "");
  EXPECT_EQ(CallsOf("misc_shard", Failed), "");
}

TEST_F(WorldEffects, UpgradeMaterialsAreNumberedByKindAndDigit) {
  std::vector<ItemRow> rows;
  for (const std::span<const ItemRow> table :
       {std::span<const ItemRow>(kLowUpgrades), {kMiddleUpgrades}, {kHighUpgrades}}) {
    rows.insert(rows.end(), table.begin(), table.end());
  }
  for (const ItemRow& row : rows) {
    const std::string_view kind = row.key.substr(0, row.key.size() - 1);
    const std::uint32_t first = kind == "s" ? 10100 : kind == "ss" ? 10160 : kind == "gg" ? 10900 : 10910;
    const std::uint32_t digit = static_cast<std::uint32_t>(row.key.back() - '0');
    EXPECT_EQ(row.number, row.key == "ss9" ? 10200 : first + digit - 1) << row.key;
  }
}

TEST_F(WorldEffects, ABossIsKilledAndRevivedOnce) {
  std::uint8_t& tolvek = world.Flag(1383481);
  tolvek = 0x10;
  const struct {
    std::string_view code;
    DispatchResult result;
    int flags;
  } cases[] = {
      {"killboss_tolvek", Applied, 0x30},     {"killboss_tolvek", Failed, 0x30},
      {"reviveboss_tolvek", Applied, 0x10},   {"reviveboss_tolvek", Failed, 0x10},
      {"killboss_nobody", UnknownCode, 0x10}, {"killboss_firegiant", Applied, 0x10},
  };
  for (const auto& [code, result, flags] : cases) {
    EXPECT_EQ(DispatchEffect(code, 1), result) << code;
    EXPECT_EQ(tolvek, flags) << code;
  }
  EXPECT_EQ(world.Flag(1747975), 0x80);
}

TEST_F(WorldEffects, EquipmentIsTakenOffOnce) {
  const DispatchCase cases[] = {
      {"armour_slots -1 10100 -1 10301", "noarmor", Applied, "armour_slots -1 10100 -1 10300"},
      {"armour_slots -1 10100 -1 10300", "noarmor", Failed},
      {"weapon_slots 110000 110000 1 110000 110000 110000", "noweapon", Applied,
       "weapon_slots 110000 110000 110000 110000 110000 110000"},
      {"weapon_slots 110000 110000 110000 110000 110000 110000", "noweapon", Failed},
  };
  ExpectDispatches(cases);
}

TEST_F(WorldEffects, EnemyCodesReachTheirTargets) {
  constexpr std::uint8_t kEnemy = 6;
  constexpr std::uint8_t kBoss = 7;
  Set("position 0 0 0");
  const struct {
    std::string_view code, enemy, boss;  // afterwards: TEAM:HP/MAXHP:SPEED:TRIGGER
  } cases[] = {
      {"killenemies", "6:0/100:1:0", "7:80/100:1:0"},    {"killenemy", "6:0/100:1:0", "7:80/100:1:0"},
      {"killaboss", "6:80/100:1:0", "7:0/100:1:0"},      {"charmenemies", "15:80/100:1:1", "7:80/100:1:0"},
      {"charmenemy", "15:80/100:1:1", "7:80/100:1:0"},   {"damageenemies", "6:55/100:1:0", "7:55/100:1:0"},
      {"healenemies", "6:100/100:1:0", "7:100/100:1:0"}, {"fullhealenemies", "6:100/100:1:0", "7:100/100:1:0"},
      {"fastenemies", "6:80/100:2:0", "7:80/100:1:0"},   {"slowenemies", "6:80/100:0.3:0", "7:80/100:1:0"},
      {"fastbosses", "6:80/100:1:0", "7:80/100:2:0"},    {"slowbosses", "6:80/100:1:0", "7:80/100:0.3:0"},
  };
  for (const auto& [code, enemy, boss] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(DispatchEffect(code, 1), Failed) << "nobody near";
    world.AddCharacter(1, kEnemy, 80, 100, 3, 0, 0);
    world.AddCharacter(2, kBoss, 80, 100, 0, 4, 0);
    EXPECT_EQ(DispatchEffect(code, 1), Applied);
    EXPECT_EQ(world.DescribeCharacter(0), "0:1:" + std::string(enemy));
    EXPECT_EQ(world.DescribeCharacter(1), "1:2:" + std::string(boss));
    world.ClearCharacters();
  }
}

TEST_F(WorldEffects, OneOfSeveralIsOne) {
  for (const std::string_view code : {"killenemy", "charmenemy", "damageenemy", "healenemy", "fullhealenemy"}) {
    std::vector<std::string> before;
    for (const float distance : {3.0F, 4.0F, 5.0F}) {
      before.push_back(world.DescribeCharacter(world.AddCharacter(1, 6, 50, 100, 12.5F, 12.5F, 12.5F + distance)));
    }
    EXPECT_EQ(DispatchEffect(code, 1), Applied) << code;
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      changed += world.DescribeCharacter(i) != before[i] ? 1 : 0;
    }
    EXPECT_EQ(changed, 1) << code;
    world.ClearCharacters();
  }
}

TEST_F(WorldEffects, SpawnsAskForTheirFamilysCharacter) {
  Set("level 9");
  const struct {
    std::string_view code;
    std::uint32_t id;
  } cases[] = {
      {"spawn_skeleton", 35000000}, {"spawnc_sphere", 33300000}, {"spawng_wolf", 31810000},
      {"spawnb_skorul", 47300000},  {"spawna_brek", 143542000},  {"spawni_quorl", 543390000},
  };
  for (const auto& [code, id] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(DispatchEffect(code, 1), Applied);
    const auto spawn = world.TakeSpawnRequest();
    ASSERT_TRUE(spawn);
    EXPECT_EQ(spawn->id, id);
    PassSpawnPause();
  }
  EXPECT_EQ(DispatchEffect("spawn_nobody", 1), Failed);
}

TEST_F(WorldEffects, NoSeventhSpirit) {
  Set("position 0 0 0");
  for (int i = 0; i < 5; ++i) {
    world.AddCharacter(121000000, 47, 500, 500, 25, 0, 0);
  }
  EXPECT_EQ(DispatchEffect("spawna_kight", 1), Applied);
  world.AddCharacter(143551000, 47, 500, 500, 25, 0, 0);
  ASSERT_TRUE(world.TakeSpawnRequest());
  PassSpawnPause();
  EXPECT_EQ(DispatchEffect("spawna_kight", 1), Failed);
}

}  // namespace
