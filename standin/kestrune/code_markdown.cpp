#include "standin/kestrune/code_markdown.h"

#include <string_view>

#include "effects/families.h"
#include "standin/kestrune/effect_groups.h"
#include "standin/kestrune/refusals.h"
#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

constexpr std::string_view kHead =
    "# Effect codes\n"
    "\n"
    "<!-- Written by `kestrune list --markdown`; change src/effects/families.cpp and write it anew. -->\n"
    "\n"
    "A request names a code; where arguments are listed, one of them follows the code after \"_\", as in `skin_teal`. "
    "A\n"
    "weapon's code may end with its upgrade level: `weapl_dagger_3`.\n"
    "\n"
    "- A *timed* code with a duration is written again while it lasts, pauses while the game can't be played, and is\n"
    "  undone at its end. Without a duration it is applied once. `stopall` and `clearState` undo all that run.\n"
    "- A code that *waits* is refused while the player is in a safe area.\n"
    "- Every code is refused (`NotApplied`, \"effect could not be applied\") while the game is loading or not "
    "settled,\n"
    "  while the player is dead or resting at a grace, and when the values it needs are not where they should be. "
    "What\n"
    "  else it is refused for stands in the last column.\n"
    "- A code or argument that is not listed here is answered `Failure`, \"unknown effect\"; with the spawns an "
    "unknown\n"
    "  argument is refused like the rest.\n";

constexpr std::string_view kTableHead =
    "| code | arguments | kind | in a safe area | what it changes | refused when |\n"
    "|---|---|---|---|---|---|\n";

std::string Arguments(const FamilyRow& family) {
  std::string text;
  for (const std::string_view argument : ArgumentKeys(family)) {
    text += Joined({text.empty() ? "`" : " `", argument, "`"});
  }
  return text;
}

std::string Row(const FamilyRow& family) {
  return Joined({"| `", family.code, "` | ", Arguments(family), " | ",
                 family.kind == EffectKind::Instant ? "instant" : "timed", " | ",
                 family.inSafeArea == InSafeArea::Waits ? "waits" : "runs", " | ", family.summary, " | ",
                 RefusedWhen(family), " |\n"});
}

}  // namespace

std::string CodesAsMarkdown() {
  std::string text(kHead);
  std::string_view group;
  for (const FamilyRow& family : Families()) {
    const std::string_view itsGroup = GroupOf(family);
    if (itsGroup != group) {
      group = itsGroup;
      text += Joined({"\n## ", group, "\n\n", kTableHead});
    }
    text += Row(family);
  }
  return text;
}

}  // namespace kestrune
