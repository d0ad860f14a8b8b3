#include "tools/sigcheck/check.h"

#include <algorithm>

#include "game/game_link.h"
#include "scan/search.h"
#include "tools/sigcheck/near_matches.h"

namespace sigcheck {
namespace {

// kLegacyItemReference is the offset of a displacement, the last four bytes of an instruction.
constexpr game::Resolution kLegacyReference{game::Resolution::Kind::RipRelative, 0, 4};
constexpr game::Resolution kLegacyFunction{game::Resolution::Kind::Offset, 0, 0};

bool IsPlausible(const Section* section, Target target) {
  if (section == nullptr) {
    return false;
  }
  return target == Target::Variable ? section->readable && section->writable && !section->executable
                                    : section->executable;
}

std::optional<std::int64_t> Resolve(const MappedImage& image, std::uint32_t rva, const game::Resolution& resolution) {
  const std::int64_t start = rva;
  if (resolution.kind == game::Resolution::Kind::Offset) {
    return start + resolution.length;
  }
  const auto displacement = image.NumberAt(start + resolution.displacementOffset);
  return displacement ? std::optional(start + *displacement + resolution.length) : std::nullopt;
}

Location Locate(const MappedImage& image, std::uint32_t rva, const game::Resolution& resolution, Target target) {
  Location location;
  location.rva = rva;
  location.fileOffset = image.FileOffsetOf(rva);
  location.leadsTo = Resolve(image, rva, resolution);
  const Section* section = location.leadsTo ? image.SectionAt(*location.leadsTo) : nullptr;
  location.section = section == nullptr ? "" : section->name;
  location.midFunction = location.leadsTo && image.IsMidFunction(*location.leadsTo);
  location.plausible = IsPlausible(section, target) && !(target == Target::Function && location.midFunction);
  return location;
}

void FindMatches(const MappedImage& image, const CodeRegion& region, SignatureResult& result) {
  const game::Signature& signature = result.entry->signature;
  const scan::Pattern pattern = scan::MakePattern(signature.bytes.data(), signature.mask.data());
  std::size_t from = 0;
  while (const auto match = scan::FindFirst(region.bytes.data() + from, region.bytes.size() - from, pattern)) {
    from += *match;
    ++result.matchCount;
    if (result.matches.size() < kMaxListedMatches) {
      result.matches.push_back(
          Locate(image, static_cast<std::uint32_t>(region.rva + from), result.entry->resolution, result.entry->target));
    }
    ++from;
  }
}

std::vector<Difference> Differences(const std::uint8_t* code, const game::Signature& signature) {
  std::vector<Difference> differences;
  for (std::size_t i = 0; i < signature.length; ++i) {
    if (signature.mask[i] == 'x' && code[i] != signature.bytes[i]) {
      differences.push_back({i, signature.bytes[i], code[i]});
    }
  }
  return differences;
}

void FindCandidates(const MappedImage& image, const std::vector<CodeRegion>& code, SignatureResult& result) {
  const SignatureEntry& entry = *result.entry;
  for (const NearMatch& near : FindNearMatches(code, entry.signature)) {
    result.candidates.push_back({Locate(image, near.rva, entry.resolution, entry.target),
                                 Differences(image.Bytes().data() + near.rva, entry.signature)});
  }
}

Verdict Judge(const SignatureResult& result) {
  switch (result.matchCount) {
    case 0:
      return Verdict::Missing;
    case 1:
      return result.matches[0].plausible ? Verdict::Found : Verdict::Misplaced;
    default:
      return Verdict::Ambiguous;
  }
}

SignatureResult CheckSignature(const MappedImage& image, const std::vector<CodeRegion>& code,
                               const SignatureEntry& entry) {
  SignatureResult result;
  result.entry = &entry;
  result.dependants = DependantsOf(entry.name);
  for (const CodeRegion& region : code) {
    FindMatches(image, region, result);
  }
  result.verdict = Judge(result);
  if (result.verdict == Verdict::Missing) {
    FindCandidates(image, code, result);
  }
  return result;
}

bool IsItemSignature(const SignatureResult& result) {
  return result.entry->name == kItemFunctionName || result.entry->name == kItemReferenceName;
}

ItemResult CheckItems(const MappedImage& image, const std::vector<SignatureResult>& signatures) {
  ItemResult items;
  items.legacyFunction = Locate(image, game::kLegacyItemFunction, kLegacyFunction, Target::Function);
  items.legacyReference = Locate(image, game::kLegacyItemReference, kLegacyReference, Target::Variable);
  items.legacyReference.plausible &= IsPlausible(image.SectionAt(game::kLegacyItemReference), Target::Code);
  items.legacy = image.IsAccessible(game::kLegacyItemFunction) && image.IsAccessible(game::kLegacyItemReference);
  items.holds = items.legacy ? items.legacyFunction.plausible && items.legacyReference.plausible
                             : std::ranges::all_of(signatures, [](const SignatureResult& result) {
                                 return !IsItemSignature(result) || result.verdict == Verdict::Found;
                               });
  return items;
}

}  // namespace

std::string_view VerdictName(Verdict verdict) noexcept {
  switch (verdict) {
    case Verdict::Found:
      return "found";
    case Verdict::Misplaced:
      return "misplaced";
    case Verdict::Ambiguous:
      return "ambiguous";
    case Verdict::Missing:
      break;
  }
  return "missing";
}

Result Check(const MappedImage& image) {
  const std::vector<CodeRegion> code = image.CodeRegions();
  Result result;
  for (const SignatureEntry& entry : AllSignatures()) {
    result.signatures.push_back(CheckSignature(image, code, entry));
  }
  result.items = CheckItems(image, result.signatures);
  return result;
}

bool IsUsed(const Result& result, const SignatureResult& signature) noexcept {
  return !result.items.legacy || !IsItemSignature(signature);
}

bool AllFound(const Result& result) noexcept {
  return result.items.holds && std::ranges::all_of(result.signatures, [&result](const SignatureResult& signature) {
           return signature.verdict == Verdict::Found || !IsUsed(result, signature);
         });
}

}  // namespace sigcheck
