#include "tools/sigcheck/signature_list.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

namespace sigcheck {
namespace {

constexpr game::Resolution kItself{game::Resolution::Kind::Offset, 0, 0};

// The bridge's rows do not state their target. Only rows for variables use a RIP-relative displacement.
constexpr SignatureEntry FromRow(const game::SignatureRow& row) {
  const bool hasDisplacement = row.resolution.kind == game::Resolution::Kind::RipRelative;
  return {row.name, row.signature, row.resolution, hasDisplacement ? Target::Variable : Target::Function};
}

constexpr std::size_t kRowCount = std::size(game::kSignatures);

template <std::size_t... Row>
constexpr std::array<SignatureEntry, kRowCount + 3> Join(std::index_sequence<Row...>) {
  return {FromRow(game::kSignatures[Row])..., FromRow(game::kItemFunction), FromRow(game::kItemReference),
          SignatureEntry{kHiddenPatchName, game::kHiddenPatch, kItself, Target::Code}};
}

constexpr auto kEntries = Join(std::make_index_sequence<kRowCount>());

}  // namespace

std::span<const SignatureEntry> AllSignatures() noexcept {
  return kEntries;
}

}  // namespace sigcheck
