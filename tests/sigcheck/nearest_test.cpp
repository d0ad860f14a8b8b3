#include "tools/sigcheck/nearest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using sigcheck::NearPlace;

constexpr game::Signature kSignature("48 8B 05 ?? ?? ?? ?? 0F 29 74 24 40 C3");
constexpr std::size_t kFixedBytes = 9;

// The rule in the plainest code.
std::vector<NearPlace> PlainNearestPlaces(const sigcheck::CodeRegion& code) {
  std::vector<NearPlace> places;
  for (std::size_t start = 0; start + kSignature.length <= code.bytes.size(); ++start) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < kSignature.length; ++i) {
      differing += kSignature.mask[i] == 'x' && code.bytes[start + i] != kSignature.bytes[i] ? 1 : 0;
    }
    if (differing != 0 && differing * 2 < kFixedBytes) {
      places.push_back({static_cast<std::uint32_t>(code.rva + start), differing});
    }
  }
  std::ranges::stable_sort(places, {}, &NearPlace::differing);
  places.resize(std::min(places.size(), sigcheck::kMostNearPlaces));
  return places;
}

TEST(NearestPlaces, AgreeWithThePlainRule) {
  std::mt19937 random(1);
  for (int round = 0; round < 2'000; ++round) {
    std::vector<std::uint8_t> bytes(random() % 120);
    // A few copies with some bytes changed, which may overlap and reach the end.
    for (int copy = 0; copy < 4 && bytes.size() >= kSignature.length; ++copy) {
      auto* const start = &bytes[random() % (bytes.size() - kSignature.length + 1)];
      std::copy_n(kSignature.bytes.begin(), kSignature.length, start);
      for (std::size_t changes = random() % 6; changes > 0; --changes) {
        start[random() % kSignature.length] ^= 1;
      }
    }
    const sigcheck::CodeRegion code{0x1000, bytes};
    EXPECT_EQ(sigcheck::NearestPlaces({&code, 1}, kSignature), PlainNearestPlaces(code)) << "round " << round;
  }
}

}  // namespace
