#include "standin/kestrune/code_markdown.h"

#include <string_view>

#include "standin/kestrune/code_list.h"
#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

constexpr std::string_view kHead = R"(# Effect codes

<!-- Written by `kestrune list --markdown`; change src/effects/catalogue.cpp and write it anew. -->

A request names a code; where arguments are listed, one of them follows the code after "_", as in `skin_teal`. A
weapon's code may end with its upgrade level: `weapl_dagger_3`.

- A *timed* code with a duration lasts that long, pauses while the game can't be played, and is undone at its end; most
  are written again all the while. Without a duration it is applied once. `stopall` and `clearState` undo all that run.
- A code that *waits* is refused while the player is in a safe area.
- Every code is refused (`NotApplied`, "effect could not be applied") while the game is loading or not settled,
  while the player is dead or resting at a grace, and when the values it needs are not where they should be. What
  else it is refused for stands in the last column.
- A code or argument that is not listed here is answered `Failure`, "unknown effect"; with the spawns an unknown
  argument is refused like the rest.
)";

constexpr std::string_view kTableHead =
    "| code | arguments | kind | in a safe area | what it changes | refused when |\n"
    "|---|---|---|---|---|---|\n";

std::string Row(const CodeEntry& entry) {
  std::string arguments;
  for (const std::string_view argument : entry.arguments) {
    arguments += Joined({arguments.empty() ? "`" : " `", argument, "`"});
  }
  return Joined({"| `", entry.code, "` | ", arguments, " | ", entry.kind, " | ",
                 entry.waitsInSafeArea ? "waits" : "runs", " | ", entry.summary, " | ", entry.refusedWhen, " |\n"});
}

}  // namespace

std::string CodesAsMarkdown() {
  std::string text(kHead);
  std::string_view group;
  for (const CodeEntry& entry : AllCodes()) {
    if (entry.group != group) {
      group = entry.group;
      text += Joined({"\n## ", group, "\n\n", kTableHead});
    }
    text += Row(entry);
  }
  return text;
}

}  // namespace kestrune
