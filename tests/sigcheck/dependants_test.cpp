#include "tools/sigcheck/dependants.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "effects/argument_tables.h"
#include "effects/catalogue.h"
#include "effects/families.h"
#include "game/camera_block.h"
#include "game/game_link.h"
#include "game/host_functions.h"
#include "standin/duskhollow/image.h"
#include "tests/effects/host.h"
#include "tools/sigcheck/wanted.h"

namespace {

using Codes = std::vector<std::string_view>;

// A host to which every effect can be done.
class DependantsTest : public EffectHost {
 protected:
  // The bridge meets the host anew; true when it links.
  static bool Relink() {
    EXPECT_TRUE(game::clear_hidden_patch());
    game::forget_hidden_patch();
    game::forget_camera();
    game::forget_link();
    return game::init();
  }

  void Prepare(const FamilyRow& family) {
    (void)world.TakeSpawnRequest();
    PassSpawnPause();
    Set("hp 500, max_hp 1000, fp 100, max_fp 200, stamina 75, max_stamina 150, cycle 4, position 0 0 0");
    Set("weapon_slots 1 2 3 4 5 6, armour_slots 1 2 3 4");
    world.ClearCharacters();
    for (const std::uint8_t team : {std::uint8_t{6}, std::uint8_t{7}}) {
      world.AddCharacter(1, team, 50, 100, 3, 4, 5);
    }
    for (const BossFlagRow& boss : kBossFlags) {
      world.Flag(static_cast<std::size_t>(boss.offset)) = family.code == "reviveboss" ? 0xFF : 0;
    }
  }

  Codes FailingEffects() {
    Codes failing;
    for (const FamilyRow& family : Families()) {
      Prepare(family);
      const Codes keys = ArgumentKeys(family);
      std::string code(family.code);
      if (!keys.empty()) {
        code.append("_").append(keys[0]);
      }
      if (DispatchEffect(code, 1) != DispatchResult::Applied) {
        failing.push_back(family.code);
      }
    }
    return failing;
  }
};

TEST_F(DependantsTest, AreWhatFailsWithoutTheSignature) {
  ASSERT_EQ(FailingEffects(), Codes{});
  for (const sigcheck::Wanted& wanted : sigcheck::AllWanted()) {
    SCOPED_TRACE(wanted.name);
    const sigcheck::Dependants dependants = sigcheck::DependantsOf(wanted.name);
    ASSERT_TRUE(standin::image::Remove(wanted.name));
    if (!Relink()) {
      EXPECT_EQ(dependants.effects.size(), Families().size());
    } else if (dependants.fallBack) {
      EXPECT_EQ(FailingEffects(), Codes{});
      ASSERT_TRUE(world.Break("fixed_camera_distance"));
      EXPECT_EQ(FailingEffects(), dependants.effects);
      ASSERT_TRUE(world.Mend("fixed_camera_distance"));
    } else {
      EXPECT_EQ(FailingEffects(), dependants.effects);
    }
    ASSERT_TRUE(standin::image::Plant(wanted.name));
    ASSERT_TRUE(Relink());
  }
}

}  // namespace
