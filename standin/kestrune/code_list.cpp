#include "standin/kestrune/code_list.h"

#include "effects/catalogue.h"
#include "effects/effect.h"
#include "standin/kestrune/effect_groups.h"
#include "standin/kestrune/refusals.h"

namespace kestrune {
namespace {

std::string_view KindWord(EffectKind kind) {
  return kind == EffectKind::Instant ? "instant" : "timed";
}

CodeEntry EntryOf(const FamilyRow& family) {
  return {.code = family.code,
          .group = GroupOf(family),
          .arguments = ArgumentKeys(family),
          .kind = KindWord(family.kind),
          .takesLevel = TakesLevel(family),
          .waitsInSafeArea = family.inSafeArea == InSafeArea::Waits,
          .summary = family.summary,
          .refusedWhen = RefusedWhen(family)};
}

}  // namespace

std::vector<CodeEntry> AllCodes() {
  std::vector<CodeEntry> entries;
  for (const FamilyRow& family : Families()) {
    entries.push_back(EntryOf(family));
  }
  return entries;
}

void ListCodes(Printer& printer) {
  for (const CodeEntry& entry : AllCodes()) {
    printer.ShowCode(entry);
  }
}

bool ShowCodeHelp(std::string_view code, Printer& printer) {
  const FamilyRow* family = FindFamily(SplitCode(code).family);
  if (family == nullptr) {
    return false;
  }
  printer.ShowCodeHelp(EntryOf(*family));
  return true;
}

}  // namespace kestrune
