#include "tools/sigcheck/nearest.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using sigcheck::CodeRegion;
using sigcheck::NearPlace;

constexpr game::Signature kSignature("11 22 33 ?? 55 66 77");

class NearestPlaces : public testing::Test {
 protected:
  // The signature with `differing` of its fixed bytes changed, its wildcard anything.
  void Put(std::size_t offset, std::size_t differing) {
    for (std::size_t i = 0; i < kSignature.length; ++i) {
      const bool change = kSignature.mask[i] == 'x' && differing > 0;
      differing -= change ? 1 : 0;
      code[offset + i] = change || kSignature.mask[i] != 'x' ? std::uint8_t{0xEE} : kSignature.bytes[i];
    }
  }

  // As "rva:differing".
  std::vector<std::string> Find() const {
    const std::span<const std::uint8_t> all(code);
    const CodeRegion regions[] = {{0x1000, all.first(100)}, {0x9000, all.subspan(100)}};
    std::vector<std::string> found;
    for (const NearPlace& place : sigcheck::NearestPlaces(regions, kSignature)) {
      found.push_back(std::to_string(place.rva) + ":" + std::to_string(place.differing));
    }
    return found;
  }

  std::vector<std::uint8_t> code = std::vector<std::uint8_t>(200, 0xEE);
};

using Places = std::vector<std::string>;

TEST_F(NearestPlaces, AreSortedByDifferencesThenAddress) {
  Put(10, 2);
  Put(30, 1);
  Put(100, 2);
  EXPECT_EQ(Find(), (Places{"4126:1", "4106:2", "36864:2"}));
}

TEST_F(NearestPlaces, AreTheBestOfMany) {
  for (const std::size_t offset : {0U, 10U, 20U, 30U}) {
    Put(offset, 2);
  }
  EXPECT_EQ(Find(), (Places{"4096:2", "4106:2", "4116:2"}));
  Put(193, 1);
  EXPECT_EQ(Find(), (Places{"36957:1", "4096:2", "4106:2"}));
  Put(150, 1);
  Put(60, 1);
  EXPECT_EQ(Find(), (Places{"4156:1", "36914:1", "36957:1"}));
}

TEST_F(NearestPlaces, DifferInLessThanHalfOfTheFixedBytes) {
  Put(10, 3);
  Put(30, 0);
  Put(97, 1);  // across a border
  EXPECT_EQ(Find(), Places{});
  Put(50, 2);
  EXPECT_EQ(Find(), Places{"4146:2"});
}

}  // namespace
