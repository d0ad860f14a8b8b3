#include "tools/sigcheck/nearest.h"

#include <gtest/gtest.h>

namespace {

constexpr game::Signature kSignature("11 22 33 ?? 55 66 77");

struct Planted {
  std::size_t offset;
  std::size_t differing;  // of its fixed bytes
};
using Places = std::vector<std::string>;

// The nearest places as "rva:differing", in two regions of code that holds these.
Places Find(const std::vector<Planted>& planted) {
  std::vector<std::uint8_t> code(200, 0xEE);
  for (auto [offset, differing] : planted) {
    for (std::size_t i = 0; i < kSignature.length; ++i) {
      const bool change = kSignature.mask[i] == 'x' && differing > 0;
      differing -= change ? 1 : 0;
      code[offset + i] = change || kSignature.mask[i] != 'x' ? std::uint8_t{0xEE} : kSignature.bytes[i];
    }
  }
  const std::span<const std::uint8_t> all(code);
  const sigcheck::CodeRegion regions[] = {{0x1000, all.first(100)}, {0x9000, all.subspan(100)}};
  Places found;
  for (const sigcheck::NearPlace& place : sigcheck::NearestPlaces(regions, kSignature)) {
    found.push_back(std::to_string(place.rva) + ":" + std::to_string(place.differing));
  }
  return found;
}

TEST(NearestPlaces, AreTheBestOfThoseThatAlmostMatch) {
  const struct {
    const char* what;
    std::vector<Planted> planted;
    Places expected;
  } cases[] = {
      {"the fewest first", {{10, 2}, {30, 1}, {100, 2}}, {"4126:1", "4106:2", "36864:2"}},
      {"of as many the lowest", {{0, 2}, {10, 2}, {20, 2}, {30, 2}}, {"4096:2", "4106:2", "4116:2"}},
      {"a later, better one", {{0, 2}, {10, 2}, {20, 2}, {193, 1}}, {"36957:1", "4096:2", "4106:2"}},
      {"many better ones", {{0, 2}, {60, 1}, {150, 1}, {193, 1}}, {"4156:1", "36914:1", "36957:1"}},
      {"half of it, all of it, across a border", {{10, 3}, {30, 0}, {97, 1}}, {}},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(Find(each.planted), each.expected) << each.what;
  }
}

}  // namespace
