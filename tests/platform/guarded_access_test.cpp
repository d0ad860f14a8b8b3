#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cfenv>
#include <numeric>
#include <stdexcept>

#include "platform/memory.h"
#include "tests/platform/host_functions.h"

namespace {

using platform::GuardedCall;
using platform::GuardedCopy;
using platform::Protection;

volatile int zero = 0;

HOST_FUNCTION void RunAnUnknownInstruction() {
  asm volatile("ud2");
}
HOST_FUNCTION void DivideByZero() {
  asm volatile("xorl %%edx, %%edx; divl %0" : : "r"(zero) : "eax", "edx", "cc");
}
HOST_FUNCTION void ThrowOut() {
  throw std::runtime_error(std::string(100, 'x'));
}

TEST(GuardedCall, IsTrueOnlyWhenTheFunctionReturned) {
  Pages data(1);
  data.At(0)[0] = 0xC3;  // a return instruction, in case it is executed
  const struct {
    const char* what;
    std::uintptr_t function;
  } faults[] = {
      {"write to null", ADDRESS_OF(KeepNothingAndFault)},
      {"unknown instruction", ADDRESS_OF(RunAnUnknownInstruction)},
      {"division by zero", ADDRESS_OF(DivideByZero)},
      {"exception", ADDRESS_OF(ThrowOut)},
      {"data", data.AddressOf(0)},
      {"null", 0},
      {"not canonical", 0x1234'5678'9ABC'DEF0},
      {"last byte", ~std::uintptr_t{0}},
  };
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(GuardedCall(ADDRESS_OF(KeepNothingAndReturn), {})) << "round " << round;
    for (const auto& [what, function] : faults) {
      EXPECT_FALSE(GuardedCall(function, {})) << what << ", round " << round;
    }
  }
}

// Results of the guarded accesses made inside a guarded call.
std::vector<bool> inner;

HOST_FUNCTION void NestAndReturn() {
  const int there = 0;
  int value;
  inner = {GuardedCopy(&value, nullptr, sizeof value), GuardedCopy(&value, &there, sizeof value),
           GuardedCall(ADDRESS_OF(KeepNothingAndFault), {}), GuardedCall(ADDRESS_OF(ThrowOut), {}),
           GuardedCall(ADDRESS_OF(KeepNothingAndReturn), {})};
}
HOST_FUNCTION void NestAndFault() {
  NestAndReturn();
  *nowhere = 1;
}

TEST(GuardedCall, NestsWithCopiesAndCalls) {
  for (const bool returns : {true, false}) {
    inner.clear();
    EXPECT_EQ(GuardedCall(returns ? ADDRESS_OF(NestAndReturn) : ADDRESS_OF(NestAndFault), {}), returns);
    EXPECT_EQ(inner, (std::vector<bool>{false, true, false, false, true}));
  }
}

TEST(GuardedCall, RestoresRegistersAndControlWords) {
  EXPECT_EQ(ChangedRegisters(ADDRESS_OF(KeepNothingAndReturn)), 0u);
  EXPECT_EQ(ChangedRegisters(ADDRESS_OF(KeepNothingAndFault)), 0u);
  std::fesetround(FE_UPWARD);  // not the default, so that a reset is noticed
  EXPECT_FALSE(GuardedCall(ADDRESS_OF(KeepNothingAndFault), {}));
  const int x87 = std::fegetround();
  const unsigned vectors = _MM_GET_ROUNDING_MODE();
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(x87, FE_UPWARD);
  EXPECT_EQ(vectors, static_cast<unsigned>(_MM_ROUND_UP));
}

HOST_FUNCTION void ReadByte(const volatile unsigned char* byte) {
  static_cast<void>(*byte);
}

TEST(GuardedCopy, CopiesUpToTheEdgeOfAPageAndFailsBeyond) {
  EXPECT_TRUE(GuardedCopy(nullptr, nullptr, 0));
  EXPECT_TRUE(GuardedCopy(PointerTo(~std::uintptr_t{0}), PointerTo(1), 0));
  constexpr std::size_t kEdge = 2;
  const struct {
    const char* what;
    void (*make)(const Pages& pages);  // makes page kEdge unwritable
    bool isReadable;
  } rows[] = {
      {"unmapped", [](const Pages& pages) { pages.Remove(kEdge); }, false},
      {"no access", [](const Pages& pages) { pages.SetProtection(kEdge, Protection::NoAccess); }, false},
      {"read-only", [](const Pages& pages) { pages.SetProtection(kEdge, Protection::Read); }, true},
      {"special", [](const Pages& pages) { pages.MakeSpecial(kEdge); }, false},
      {"special code",
       [](const Pages& pages) {
         pages.SetProtection(kEdge, Protection::ReadExecute);
         pages.MakeSpecial(kEdge);
       },
       false},
  };
  // Sizes for every path of the copy routine: overlapping moves up to 32 bytes, blocks of 64 and 16 bytes with every
  // remainder, and a few large sizes.
  std::vector<std::size_t> sizes(200);
  std::iota(sizes.begin(), sizes.end(), 1);
  sizes.insert(sizes.end(), {511, 512, 513, 1024, 4095, 4096});
  std::vector<unsigned char> own(platform::kPageSize);
  std::ranges::generate(own, [byte = 0]() mutable { return static_cast<unsigned char>(1 + ++byte % 251); });
  for (const auto& [what, make, isReadable] : rows) {
    const Pages pages(kEdge + 1);
    make(pages);
    platform::PageRegion before, after;
    ASSERT_TRUE(platform::QueryPages(pages.AddressOf(kEdge), before));
    for (const std::size_t size : sizes) {
      SCOPED_TRACE(testing::Message() << size << " bytes, beyond " << what);
      unsigned char* const last = pages.At(kEdge) - size;
      std::vector<unsigned char> copy(size + 1);
      ASSERT_TRUE(GuardedCopy(last, own.data(), size));
      ASSERT_TRUE(GuardedCopy(copy.data(), last, size));
      ASSERT_TRUE(std::equal(last, pages.At(kEdge), own.begin()));
      ASSERT_TRUE(std::equal(last, pages.At(kEdge), copy.begin()));
      ASSERT_TRUE(last[-1] == 0 && copy[size] == 0) << "more was written";
      for (std::size_t over = 1; over <= std::min<std::size_t>(size, 20); ++over) {
        ASSERT_FALSE(GuardedCopy(last + over, own.data(), size)) << over << " bytes over the edge";
        ASSERT_EQ(GuardedCopy(copy.data(), last + over, size), isReadable);
      }
    }
    EXPECT_EQ(GuardedCall(ADDRESS_OF(ReadByte), {pages.AddressOf(kEdge)}), isReadable) << what;
    ASSERT_TRUE(platform::QueryPages(pages.AddressOf(kEdge), after));
    EXPECT_EQ(after.accessible, before.accessible) << what;
    EXPECT_EQ(after.executable, before.executable) << what;
  }
}

}  // namespace
