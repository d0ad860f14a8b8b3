#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cfenv>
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

volatile int zero = 0;

HOST_FUNCTION void RunAnUnknownInstruction() {
  asm volatile("ud2");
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
      {"write to null", ADDRESS_OF(KeepNothingAndFault)},
      {"unknown instruction", ADDRESS_OF(RunAnUnknownInstruction)},
      {"division by zero", ADDRESS_OF(DivideByZero)},
      {"fault amid frames", ADDRESS_OF(FaultDeepDown)},
      {"thrown out", ADDRESS_OF(ThrowOut)},
      {"data as code", data.AddressOf(0)},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    for (int round = 0; round < 3; ++round) {
      EXPECT_FALSE(GuardedCall(each.function, {}));
    }
    EXPECT_TRUE(GuardedCall(ADDRESS_OF(KeepNothingAndReturn), {}));
  }
}

// What guarded accesses inside a guarded call gave, innermost first.
std::vector<bool> inner;

HOST_FUNCTION void NestAndReturn() {
  const int there = 0;
  int value;
  inner.push_back(GuardedCopy(&value, nullptr, sizeof value));
  inner.push_back(GuardedCopy(&value, &there, sizeof value));
  inner.push_back(GuardedCall(ADDRESS_OF(KeepNothingAndFault), {}));
  inner.push_back(GuardedCall(ADDRESS_OF(ThrowOut), {}));
  inner.push_back(GuardedCall(ADDRESS_OF(KeepNothingAndReturn), {}));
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

TEST(GuardedCall, GivesTheCallerItsRegistersAndArithmeticBack) {
  EXPECT_EQ(ChangedRegisters(ADDRESS_OF(KeepNothingAndReturn)), 0u);
  EXPECT_EQ(ChangedRegisters(ADDRESS_OF(KeepNothingAndFault)), 0u);
  std::fesetround(FE_UPWARD);  // not what a reset would give
  EXPECT_FALSE(GuardedCall(ADDRESS_OF(KeepNothingAndFault), {}));
  const int x87 = std::fegetround();
  const unsigned vectors = _MM_GET_ROUNDING_MODE();
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(x87, FE_UPWARD);
  EXPECT_EQ(vectors, static_cast<unsigned>(_MM_ROUND_UP));
}

}  // namespace
