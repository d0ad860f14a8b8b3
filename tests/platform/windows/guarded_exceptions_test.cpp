#include <gtest/gtest.h>
#include <windows.h>

#include "platform/memory.h"
#include "tests/platform/host_functions.h"
#include "tests/platform/system.h"
#include "tests/platform/windows/host_functions.h"

namespace {

using platform::GuardedCall;
using platform::GuardedCopy;

void RaiseCode(std::uint64_t code, std::uint64_t flags) {
  RaiseException(static_cast<DWORD>(code), static_cast<DWORD>(flags), 0, nullptr);
}

TEST(GuardedExceptions, EveryCodeEndsTheCall) {
  constexpr DWORD kVisualCppThrow = 0xE06D7363;
  for (const DWORD code :
       {EXCEPTION_ACCESS_VIOLATION, EXCEPTION_IN_PAGE_ERROR, EXCEPTION_GUARD_PAGE, EXCEPTION_BREAKPOINT,
        EXCEPTION_SINGLE_STEP, EXCEPTION_STACK_OVERFLOW, kVisualCppThrow, DWORD{1}}) {
    for (const DWORD flags : {DWORD{0}, DWORD{EXCEPTION_NONCONTINUABLE}}) {
      EXPECT_FALSE(GuardedCall(ADDRESS_OF(RaiseCode), {code, flags})) << code;
    }
  }
}

void ReadFrom(const volatile int* address) {
  static_cast<void>(*address);
}

// As at the end of a thread's stack, where it tells the system to make the stack longer.
TEST(GuardedExceptions, AGuardPageEndsCopiesAndCallsAndStays) {
  Pages pages(1);
  pages.Guard(0);
  for (int round = 0; round < 3; ++round) {
    platform::PageRegion region;
    ASSERT_TRUE(platform::QueryPages(pages.AddressOf(0), region));
    EXPECT_TRUE(region.committed && !region.accessible);
    int value = 0;
    EXPECT_FALSE(GuardedCopy(&value, pages.At(0), sizeof value));
    EXPECT_FALSE(GuardedCopy(pages.At(0), &value, sizeof value));
    EXPECT_FALSE(GuardedCall(ADDRESS_OF(ReadFrom), {pages.AddressOf(0)}));
    EXPECT_FALSE(GuardedCall(ADDRESS_OF(FaultAmidFunction), {pages.AddressOf(0)}));
  }
}

TEST(GuardedExceptions, AFunctionThatLosesTheStackEndsTheCall) {
  const struct {
    const char* what;
    std::uintptr_t function;
  } cases[] = {
      {"faults amid a function", ADDRESS_OF(FaultAmidFunction)},
      {"returns amid a function of many locals", ADDRESS_OF(ReturnAmidFunction)},
      {"lays a false trail", ADDRESS_OF(FaultOnAFalseTrail)},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    for (int round = 0; round < 3; ++round) {
      EXPECT_FALSE(GuardedCall(each.function, {}));
    }
    EXPECT_EQ(ChangedRegisters(each.function), 0u);
  }
}

void* threadsFiber;

void CALLBACK HandleOwnFaultOnFiber(void* count) {
  HandleOwnFault(static_cast<std::uint64_t*>(count));
  SwitchToFiber(threadsFiber);
}

void GoToFiber(std::uint64_t* count) {
  threadsFiber = ConvertThreadToFiber(nullptr);
  void* const fiber = CreateFiber(0, &HandleOwnFaultOnFiber, count);
  SwitchToFiber(fiber);
  DeleteFiber(fiber);
  ConvertFiberToThread();
}

TEST(GuardedExceptions, AFaultThatTheFunctionHandlesIsItsOwn) {
  const struct {
    const char* where;
    std::uintptr_t function;
  } cases[] = {
      {"in itself", ADDRESS_OF(HandleOwnFault)},
      {"where the way on is lost", ADDRESS_OF(HandleOwnFaultBehindAHook)},
      {"on another stack", ADDRESS_OF(GoToFiber)},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.where);
    for (int round = 0; round < 3; ++round) {
      std::uint64_t count = 0;
      EXPECT_TRUE(GuardedCall(each.function, {reinterpret_cast<std::uintptr_t>(&count)}));
      EXPECT_EQ(count, 1u);
      EXPECT_FALSE(GuardedCopy(&count, nullptr, sizeof count)) << "the next fault ends only what it is in";
    }
  }
}

}  // namespace
