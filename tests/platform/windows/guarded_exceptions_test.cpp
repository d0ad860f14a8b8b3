#include <gtest/gtest.h>
#include <windows.h>

#include <array>

#include "platform/memory.h"
#include "tests/platform/host_functions.h"
#include "tests/platform/system.h"
#include "tests/platform/windows/host_functions.h"

namespace {

using platform::GuardedCall;
using platform::GuardedCopy;

std::uint64_t NumberOf(const void* pointer) {
  return reinterpret_cast<std::uintptr_t>(pointer);
}

void Raise(std::uint64_t code, std::uint64_t flags, std::uint64_t count, const ULONG_PTR* arguments) {
  RaiseException(static_cast<DWORD>(code), static_cast<DWORD>(flags), static_cast<DWORD>(count), arguments);
}

bool IsAccessible(const Pages& pages) {
  platform::PageRegion region;
  return platform::QueryPages(pages.AddressOf(0), region) && region.accessible;
}

TEST(GuardedExceptions, EveryRaisedCodeEndsTheCall) {
  constexpr DWORD kGccThrow = 0x20474343;
  constexpr DWORD kGccForcedUnwind = 0x21474343;
  constexpr DWORD kVisualCppThrow = 0xE06D7363;
  std::array<ULONG_PTR, 16> junk;
  junk.fill(0xE0E0'E0E0'E0E0'E0E0);
  const ULONG_PTR firsts[] = {NumberOf(junk.data()) + sizeof junk / 2, 0x1234'5678'9ABC};
  for (const DWORD code :
       {EXCEPTION_ACCESS_VIOLATION, EXCEPTION_IN_PAGE_ERROR, EXCEPTION_GUARD_PAGE, EXCEPTION_BREAKPOINT,
        EXCEPTION_SINGLE_STEP, EXCEPTION_STACK_OVERFLOW, kGccThrow, kGccForcedUnwind, kVisualCppThrow, DWORD{1}}) {
    for (const DWORD flags : {DWORD{0}, DWORD{EXCEPTION_NONCONTINUABLE}}) {
      for (const ULONG_PTR first : firsts) {
        junk[0] = first;
        for (const std::uint64_t count : {0, 1, 4}) {
          EXPECT_FALSE(GuardedCall(ADDRESS_OF(Raise), {code, flags, count, NumberOf(junk.data())}))
              << std::hex << code << " with flags " << flags << " and " << count << " arguments, the first " << first;
        }
      }
    }
  }
}

TEST(GuardedExceptions, APageThatAFunctionNamesInAnExceptionStaysAsItIs) {
  const Pages pages(1);
  const std::array<ULONG_PTR, 2> arguments = {0, pages.AddressOf(0)};
  EXPECT_FALSE(GuardedCall(ADDRESS_OF(Raise), {DWORD{EXCEPTION_GUARD_PAGE}, 0, 2, NumberOf(arguments.data())}));
  ASSERT_TRUE(IsAccessible(pages));
  *pages.At(0) = 1;
}

void ReadFrom(const volatile int* address) {
  static_cast<void>(*address);
}

// As at the end of a thread's stack, where it tells the system to make the stack longer.
TEST(GuardedExceptions, AGuardPageThatTheBridgeTouchesStaysOne) {
  const Pages pages(3);
  for (const DWORD protection : {PAGE_READONLY, PAGE_READWRITE, PAGE_EXECUTE_READ}) {
    const DWORD guarded = protection | PAGE_GUARD;
    DWORD previous = 0;
    ASSERT_TRUE(VirtualProtect(pages.At(1), 2 * platform::kPageSize, guarded, &previous));
    std::array<unsigned char, 64> own{};
    const struct {
      const char* what;
      bool succeeded;
    } accesses[] = {
        {"read", GuardedCopy(own.data(), pages.At(1), own.size())},
        {"write", GuardedCopy(pages.At(1), own.data(), own.size())},
        {"read from the page before", GuardedCopy(own.data(), pages.At(1) - 8, own.size())},
        {"write across two", GuardedCopy(pages.At(2) - 8, own.data(), own.size())},
        {"read of a call of the bridge's own code", GuardedCall(ADDRESS_OF(ReadFrom), {pages.AddressOf(2)})},
    };
    for (const auto& [what, succeeded] : accesses) {
      EXPECT_FALSE(succeeded) << what;
    }
    for (const std::size_t page : {1, 2}) {
      MEMORY_BASIC_INFORMATION now;
      ASSERT_NE(VirtualQuery(pages.At(page), &now, sizeof now), 0u);
      EXPECT_EQ(now.Protect, guarded);
    }
  }
}

// Its frames are so large that the system still has room above the stack's end when the end is met: some leave a page.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"  // that is what it is for
void UseUpTheStack(volatile unsigned char* below) {
  volatile unsigned char room[64 << 10];
  room[0] = *below;
  UseUpTheStack(room + *below);
  room[1] = room[0];
}
#pragma GCC diagnostic pop

TEST(GuardedExceptions, AFunctionMayUseUpTheStackAgainAndAgain) {
  unsigned char zero = 0;
  for (int round = 0; round < 3; ++round) {
    EXPECT_FALSE(GuardedCall(ADDRESS_OF(UseUpTheStack), {NumberOf(&zero)}));
  }
  EXPECT_TRUE(GuardedCall(ADDRESS_OF(KeepNothingAndReturn), {}));
}

TEST(GuardedExceptions, AnAddressThatCantBeCodeEndsTheCall) {
  for (const std::uintptr_t function : {std::uintptr_t{0}, std::uintptr_t{0x10}, std::uintptr_t{0x8000'0000'0000'0000},
                                        std::uintptr_t{0x1234'5678'9ABC'DEF0}, ~std::uintptr_t{0}}) {
    EXPECT_FALSE(GuardedCall(function, {})) << std::hex << function;
  }
}

TEST(GuardedExceptions, AFaultThatTheFunctionHandlesIsItsOwn) {
  for (int round = 0; round < 3; ++round) {
    std::uint64_t count = 0;
    EXPECT_TRUE(GuardedCall(ADDRESS_OF(HandleOwnFault), {NumberOf(&count)}));
    EXPECT_EQ(count, 1u);
    EXPECT_FALSE(GuardedCopy(&count, nullptr, sizeof count)) << "the next fault ends only what it is in";
  }
}

}  // namespace
