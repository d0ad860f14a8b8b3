// The inner loops of the search: the next place that is worth comparing. A plain path and one for AVX2,
// which give the same places.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/pattern.h"
#include "game/pattern_filter.h"

namespace game {

// The first start from `from` to before `end` where the pattern's two rarest bytes stand; `end` when there is none.
// Reads nothing past `code` + `end` - 1 + the pattern's length. The pattern has a fixed byte. Any thread.
[[nodiscard]] std::size_t next_pair(const std::uint8_t* code, std::size_t from, std::size_t end,
                                    const Pattern& pattern) noexcept;

// The first place from `from` to before `end` whose three bytes the filter accepts for any bucket; `end` when there is
// none. Reads nothing past `code` + `end` + 2. Any thread.
[[nodiscard]] std::size_t next_run(const std::uint8_t* code, std::size_t from, std::size_t end,
                                   const PatternFilter& filter) noexcept;

namespace plain {
[[nodiscard]] std::size_t next_pair(const std::uint8_t* code, std::size_t from, std::size_t end,
                                    const Pattern& pattern) noexcept;
[[nodiscard]] std::size_t next_run(const std::uint8_t* code, std::size_t from, std::size_t end,
                                   const PatternFilter& filter) noexcept;
}  // namespace plain

namespace avx2 {
// True if the processor and the system have AVX2; the others must not be called otherwise.
[[nodiscard]] bool is_available() noexcept;
[[nodiscard]] std::size_t next_pair(const std::uint8_t* code, std::size_t from, std::size_t end,
                                    const Pattern& pattern) noexcept;
[[nodiscard]] std::size_t next_run(const std::uint8_t* code, std::size_t from, std::size_t end,
                                   const PatternFilter& filter) noexcept;
}  // namespace avx2

}  // namespace game
