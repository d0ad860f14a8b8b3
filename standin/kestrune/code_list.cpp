#include "standin/kestrune/code_list.h"

#include "effects/families.h"
#include "standin/kestrune/refusals.h"

namespace kestrune {
namespace {

std::string_view KindWord(EffectKind kind) {
  return kind == EffectKind::Instant ? "instant" : "timed";
}

}  // namespace

void ListCodes(Printer& printer) {
  for (const FamilyRow& family : Families()) {
    printer.ShowCode({.code = family.code,
                      .arguments = ArgumentKeys(family),
                      .kind = KindWord(family.kind),
                      .waitsInSafeArea = family.inSafeArea == InSafeArea::Waits,
                      .summary = family.summary,
                      .refusedWhen = RefusedWhen(family)});
  }
}

}  // namespace kestrune
