#include "tools/sigcheck/wanted.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

namespace sigcheck {
namespace {

constexpr game::Resolution kItself{game::Resolution::Kind::Offset, 0, 0};

// A row that follows an instruction's displacement yields a variable; one that counts from the hit, a function.
constexpr Wanted FromRow(const game::SignatureRow& row) {
  const bool follows = row.resolution.kind == game::Resolution::Kind::RipRelative;
  return {row.name, row.signature, row.resolution, follows ? Target::Variable : Target::Function};
}

constexpr std::size_t kRowCount = std::size(game::kSignatures);

template <std::size_t... Row>
constexpr std::array<Wanted, kRowCount + 3> Join(std::index_sequence<Row...>) {
  return {FromRow(game::kSignatures[Row])..., FromRow(game::kItemFunction), FromRow(game::kItemReference),
          Wanted{kHiddenPatchName, game::kHiddenPatch, kItself, Target::Code}};
}

constexpr auto kWanted = Join(std::make_index_sequence<kRowCount>());

}  // namespace

std::span<const Wanted> AllWanted() noexcept {
  return kWanted;
}

}  // namespace sigcheck
