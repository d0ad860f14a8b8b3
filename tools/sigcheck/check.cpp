#include "tools/sigcheck/check.h"

#include <algorithm>

#include "game/game_link.h"
#include "scan/search.h"
#include "tools/sigcheck/nearest.h"

namespace sigcheck {
namespace {

// The legacy reference is a displacement that ends its instruction.
constexpr game::Resolution kLegacyReference{game::Resolution::Kind::RipRelative, 0, 4};
constexpr game::Resolution kLegacyFunction{game::Resolution::Kind::Offset, 0, 0};

bool IsSensible(const Section* section, Target target) {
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

Place Look(const MappedImage& image, std::uint32_t rva, const game::Resolution& resolution, Target target) {
  Place place;
  place.rva = rva;
  place.fileOffset = image.FileOffsetOf(rva);
  place.leadsTo = Resolve(image, rva, resolution);
  const Section* section = place.leadsTo ? image.SectionAt(*place.leadsTo) : nullptr;
  place.section = section == nullptr ? "" : section->name;
  place.midFunction = place.leadsTo && image.IsMidFunction(*place.leadsTo);
  place.sensible = IsSensible(section, target) && !(target == Target::Function && place.midFunction);
  return place;
}

void FindMatches(const MappedImage& image, const CodeRegion& region, SignatureResult& result) {
  const game::Signature& signature = result.wanted->signature;
  const scan::Pattern pattern = scan::MakePattern(signature.bytes.data(), signature.mask.data());
  std::size_t from = 0;
  while (const auto match = scan::FindFirst(region.bytes.data() + from, region.bytes.size() - from, pattern)) {
    from += *match;
    ++result.matches;
    if (result.places.size() < kMostPlaces) {
      result.places.push_back(
          Look(image, static_cast<std::uint32_t>(region.rva + from), result.wanted->resolution, result.wanted->target));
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
  const Wanted& wanted = *result.wanted;
  for (const NearPlace& place : NearestPlaces(code, wanted.signature)) {
    result.candidates.push_back({Look(image, place.rva, wanted.resolution, wanted.target),
                                 Differences(image.Bytes().data() + place.rva, wanted.signature)});
  }
}

Verdict Judge(const SignatureResult& result) {
  switch (result.matches) {
    case 0:
      return Verdict::Missing;
    case 1:
      return result.places[0].sensible ? Verdict::Found : Verdict::Misplaced;
    default:
      return Verdict::Ambiguous;
  }
}

SignatureResult CheckSignature(const MappedImage& image, const std::vector<CodeRegion>& code, const Wanted& wanted) {
  SignatureResult result;
  result.wanted = &wanted;
  result.dependants = DependantsOf(wanted.name);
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
  return result.wanted->name == kItemFunctionName || result.wanted->name == kItemReferenceName;
}

ItemResult CheckItems(const MappedImage& image, const std::vector<SignatureResult>& signatures) {
  ItemResult items;
  items.legacyFunction = Look(image, game::kLegacyItemFunction, kLegacyFunction, Target::Function);
  items.legacyReference = Look(image, game::kLegacyItemReference, kLegacyReference, Target::Variable);
  items.legacyReference.sensible &= IsSensible(image.SectionAt(game::kLegacyItemReference), Target::Code);
  items.legacy = image.IsAccessible(game::kLegacyItemFunction) && image.IsAccessible(game::kLegacyItemReference);
  items.holds = items.legacy ? items.legacyFunction.sensible && items.legacyReference.sensible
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
  for (const Wanted& wanted : AllWanted()) {
    result.signatures.push_back(CheckSignature(image, code, wanted));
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
