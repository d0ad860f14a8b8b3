#include "tools/sigcheck/check.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/game_link.h"
#include "tests/sigcheck/host_build.h"

namespace {

using namespace sigcheck;

const SignatureResult& ResultOf(const Result& result, std::string_view name) {
  return *std::ranges::find(result.signatures, name, [](const SignatureResult& row) { return row.wanted->name; });
}

// The verdict of `name` in this build, while every other is found.
SignatureResult CheckOne(const HostBuild& build, std::string_view name) {
  const Result result = Check(build.Image());
  EXPECT_EQ(result.signatures.size(), AllWanted().size());
  for (const SignatureResult& row : result.signatures) {
    EXPECT_TRUE(row.wanted->name == name || row.verdict == Verdict::Found) << row.wanted->name;
    EXPECT_EQ(row.candidates.empty(), row.verdict != Verdict::Missing) << row.wanted->name;
  }
  EXPECT_EQ(AllFound(result), ResultOf(result, name).verdict == Verdict::Found);
  return ResultOf(result, name);
}

TEST(Check, JudgesASignatureByWhereItLiesAndLeads) {
  const struct {
    const char* what;
    std::string_view name;
    std::uint32_t place, target;
    Verdict verdict;
  } cases[] = {
      {"in data", "wcm", HostBuild::kData + 0x800, HostBuild::kData, Verdict::Missing},
      {"across a border", "wcm", HostBuild::kMoreCode - 2, HostBuild::kData, Verdict::Missing},
      {"a variable in code that can be written", "wcm", HostBuild::kMoreCode, HostBuild::kMoreCode + 0x80,
       Verdict::Misplaced},
      {"a variable behind the image", "wcm", HostBuild::kMoreCode, HostBuild::kData + 0x1000, Verdict::Misplaced},
      {"a variable in the headers", "wcm", HostBuild::kMoreCode, 0x10, Verdict::Misplaced},
      {"a variable in front of the image", "wcm", HostBuild::kMoreCode, 0xFFFF0000, Verdict::Misplaced},
      {"a function in the headers", "item", HostBuild::kCode + 1, 0, Verdict::Misplaced},
  };
  for (const auto& [what, name, place, target, verdict] : cases) {
    SCOPED_TRACE(what);
    HostBuild build;
    build.Damage(name);
    build.Plant(name, place, target);
    const SignatureResult row = CheckOne(build, name);
    EXPECT_EQ(row.verdict, verdict);
    if (verdict == Verdict::Misplaced && row.wanted->target == Target::Variable) {
      EXPECT_EQ(row.places.at(0).leadsTo, static_cast<std::int32_t>(target));
    }
  }
}

TEST(Check, CountsEveryMatchAndListsTheFirst) {
  HostBuild build;
  for (std::uint32_t i = 0; i < 20; ++i) {
    build.Plant("item", HostBuild::kMoreCode + 0x100 + i * 5, 0);
  }
  const SignatureResult row = CheckOne(build, "item");
  EXPECT_EQ(row.verdict, Verdict::Ambiguous);
  EXPECT_EQ(row.matches, 21U);
  EXPECT_EQ(row.places.size(), kMostPlaces);
  EXPECT_EQ(row.places.back().rva, HostBuild::kMoreCode + 0x100 + 14 * 5);
}

// The bridge calls these two and refuses to call the middle of a function.
TEST(Check, RefusesACalledFunctionThatIsTheMiddleOfAnother) {
  const struct {
    const char* what;
    std::string_view name;
    std::int32_t begin, end;  // of an entry of the table of functions, from what the signature leads to
    bool chained;
    Verdict verdict;
  } cases[] = {
      {"a function's first byte", "item", 0, 1, false, Verdict::Found},
      {"a function's second byte", "item", -1, 1, false, Verdict::Misplaced},
      {"a function's last byte", "warp", -0x10, 1, false, Verdict::Misplaced},
      {"behind a function", "warp", -0x10, 0, false, Verdict::Found},
      {"in front of one", "warp", 1, 0x10, false, Verdict::Found},
      {"a function's later part", "warp", 0, 1, true, Verdict::Misplaced},
      {"a place that is not called", "patch", -1, 1, false, Verdict::Found},
  };
  for (const auto& [what, name, begin, end, chained, verdict] : cases) {
    SCOPED_TRACE(what);
    HostBuild build;
    const auto target = static_cast<std::int32_t>(ResultOf(Check(build.Image()), name).places.at(0).leadsTo.value());
    build.AddFunctionTable(
        {{0x10, 0x20},
         {static_cast<std::uint32_t>(target + begin), static_cast<std::uint32_t>(target + end), chained}});
    EXPECT_EQ(CheckOne(build, name).verdict, verdict);
  }
}

// The bridge takes the fixed offsets wherever both can be read, right or wrong.
TEST(Check, JudgesTheItemVariantThatTheBridgeTakes) {
  constexpr std::uint32_t kVariable = HostBuild::kData + 0x40;
  const struct {
    const char* what;
    std::uint32_t referencePages;  // 0: the image ends before them
    std::uint32_t legacyTarget;
    bool signatures;
    bool legacy, holds;
  } cases[] = {
      {"signatures only", 0, 0, true, false, true},
      {"neither", 0, 0, false, false, false},
      {"offsets only", pe::kCode, kVariable, false, true, true},
      {"offsets of another build", pe::kCode, HostBuild::kCode, true, true, false},
      {"a reference that is no code", pe::kData, kVariable, true, true, false},
      {"offsets that can't be read", 0x40, kVariable, true, false, true},
  };
  for (const auto& [what, referencePages, legacyTarget, signatures, legacy, holds] : cases) {
    SCOPED_TRACE(what);
    HostBuild build;
    if (referencePages != 0) {
      build.AddLegacyItems(legacyTarget, referencePages);
    }
    if (!signatures) {
      build.Damage("item");
    }
    const Result result = Check(build.Image());
    EXPECT_EQ(result.items.legacy, legacy);
    EXPECT_EQ(result.items.holds, holds);
    EXPECT_EQ(AllFound(result), holds);
    EXPECT_EQ(IsUsed(result, ResultOf(result, "item")), !legacy);
    EXPECT_TRUE(IsUsed(result, ResultOf(result, "wcm")));
  }
}

}  // namespace
