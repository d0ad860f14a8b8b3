#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "tests/platform/host_functions.h"
#include "tests/platform/system.h"

namespace {

using platform::GuardedCall;
using platform::GuardedCopy;

struct Seen {
  std::uint64_t arguments[4];
  bool aligned;
};
Seen seen;

HOST_FUNCTION void Record(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  const bool aligned = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) % 16 == 0;
  seen = {{a, b, c, d}, aligned};
}

TEST(GuardedCall, PassesTheArgumentsInOrderOnAnAlignedStack) {
  seen = {};
  EXPECT_TRUE(GuardedCall(ADDRESS_OF(Record), {1, ~std::uint64_t{0}, 3, 0x8000'0000'0000'0004}));
  EXPECT_EQ(seen.arguments[0], 1u);
  EXPECT_EQ(seen.arguments[1], ~std::uint64_t{0});
  EXPECT_EQ(seen.arguments[2], 3u);
  EXPECT_EQ(seen.arguments[3], 0x8000'0000'0000'0004u);
  EXPECT_TRUE(seen.aligned);
}

// In the first page, which no system maps; not null itself, which the compiler may take for impossible.
volatile int* volatile nowhere = static_cast<volatile int*>(PointerTo(16));
volatile int zero = 0;

HOST_FUNCTION void WriteToNowhere() {
  *nowhere = 1;
}

HOST_FUNCTION void RunAnUnknownInstruction() {
  asm volatile("ud2");
}

HOST_FUNCTION void RunABreakpoint() {
  asm volatile("int3");
}

HOST_FUNCTION void DivideByZero() {
  asm volatile("xorl %%edx, %%edx; divl %0" : : "r"(zero) : "eax", "edx", "cc");
}

// A fault amid frames with locals and things to destroy; no memory of theirs is left behind, since the texts are short.
[[gnu::noinline]] std::size_t Deeper(const std::string& text, int depth) {
  if (depth == 0) {
    return static_cast<std::size_t>(*nowhere);
  }
  const std::string longer = text + ".";
  return Deeper(longer, depth - 1) + longer.size();
}
HOST_FUNCTION void FaultDeepDown() {
  Deeper("text", 10);
}

HOST_FUNCTION void ThrowOut() {
  throw std::runtime_error(std::string(100, 'x'));
}

TEST(GuardedCall, IsFalseForEveryFaultAndException) {
  Pages data(1);
  data.At(0)[0] = 0xC3;  // a return, if it could be run
  const struct {
    const char* what;
    std::uintptr_t function;
  } cases[] = {
      {"write to null", ADDRESS_OF(WriteToNowhere)},
      {"unknown instruction", ADDRESS_OF(RunAnUnknownInstruction)},
      {"breakpoint", ADDRESS_OF(RunABreakpoint)},
      {"division by zero", ADDRESS_OF(DivideByZero)},
      {"fault amid frames", ADDRESS_OF(FaultDeepDown)},
      {"thrown out", ADDRESS_OF(ThrowOut)},
      {"data as code", data.AddressOf(0)},
      {"unmapped code", 16},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    for (int round = 0; round < 3; ++round) {
      EXPECT_FALSE(GuardedCall(each.function, {}));
    }
    EXPECT_TRUE(GuardedCall(ADDRESS_OF(Record), {}));
  }
}

// What guarded accesses inside a guarded call gave, innermost first.
std::vector<bool> inner;

HOST_FUNCTION void NestAndReturn() {
  std::uint64_t value = 5;
  inner.push_back(GuardedCopy(&value, nullptr, sizeof value));
  inner.push_back(GuardedCopy(&value, &seen, sizeof value));
  inner.push_back(GuardedCall(ADDRESS_OF(WriteToNowhere), {}));
  inner.push_back(GuardedCall(ADDRESS_OF(ThrowOut), {}));
  inner.push_back(GuardedCall(ADDRESS_OF(Record), {}));
}

HOST_FUNCTION void NestAndFault() {
  NestAndReturn();
  *nowhere = 1;
}

TEST(GuardedCall, NestsWithCopiesAndCalls) {
  const std::vector<bool> expected = {false, true, false, false, true};
  inner.clear();
  EXPECT_TRUE(GuardedCall(ADDRESS_OF(NestAndReturn), {}));
  EXPECT_EQ(inner, expected);
  inner.clear();
  EXPECT_FALSE(GuardedCall(ADDRESS_OF(NestAndFault), {}));
  EXPECT_EQ(inner, expected);
}

HOST_FUNCTION bool CallGuarded(std::uintptr_t function) {
  return GuardedCall(function, {});
}

TEST(GuardedCall, GivesTheCallerItsRegistersBack) {
  EXPECT_EQ(ChangedRegisters(ADDRESS_OF(CallGuarded), ADDRESS_OF(KeepNothingAndReturn)), 0u);
  EXPECT_EQ(ChangedRegisters(ADDRESS_OF(CallGuarded), ADDRESS_OF(KeepNothingAndFault)), 0u);
}

TEST(GuardedCall, GivesTheCallerItsArithmeticBack) {
  const unsigned vectorControl = _mm_getcsr();
  std::uint16_t x87Control = 0;
  asm volatile("fnstcw %0" : "=m"(x87Control));
  // Something else than what a reset would give.
  constexpr unsigned kVectorUpward = 0x4000;
  constexpr std::uint16_t kX87Upward = 0x0800;
  _mm_setcsr(vectorControl | kVectorUpward);
  const auto x87Wanted = static_cast<std::uint16_t>(x87Control | kX87Upward);
  asm volatile("fldcw %0" : : "m"(x87Wanted));

  EXPECT_FALSE(GuardedCall(ADDRESS_OF(KeepNothingAndFault), {}));

  const unsigned vectorAfter = _mm_getcsr();
  std::uint16_t x87After = 0;
  asm volatile("fnstcw %0" : "=m"(x87After));
  _mm_setcsr(vectorControl);
  asm volatile("fldcw %0" : : "m"(x87Control));
  constexpr unsigned kStickyFlags = 0x3F;
  EXPECT_EQ(vectorAfter & ~kStickyFlags, (vectorControl | kVectorUpward) & ~kStickyFlags);
  EXPECT_EQ(x87After, x87Wanted);
}

}  // namespace
