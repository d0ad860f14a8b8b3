#include "platform/clock.h"

#include <windows.h>

#include <algorithm>

namespace platform {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::int64_t CountsPerSecond() noexcept {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
  }();
  return frequency;
}

}  // namespace

std::int64_t SteadyNanoseconds() noexcept {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  const std::int64_t frequency = CountsPerSecond();
  // Whole seconds and the rest are converted separately, since the count times kNanosecondsPerSecond soon overflows.
  return count.QuadPart / frequency * kNanosecondsPerSecond +
         count.QuadPart % frequency * kNanosecondsPerSecond / frequency;
}

std::uint64_t TickMilliseconds() noexcept {
  return GetTickCount64();
}

std::int64_t WallSeconds() noexcept {
  constexpr std::int64_t kTicksPerSecond = 10'000'000;
  FILETIME ticks;
  GetSystemTimeAsFileTime(&ticks);
  return ((std::int64_t{ticks.dwHighDateTime} << 32) | ticks.dwLowDateTime) / kTicksPerSecond;
}

LocalTime LocalTimeNow() noexcept {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

void SleepMilliseconds(unsigned milliseconds) noexcept {
  const std::int64_t end = SteadyNanoseconds() + std::int64_t{milliseconds} * kNanosecondsPerMillisecond;
  // Sleep counts timer ticks and may return up to one tick too early.
  for (std::int64_t left = end - SteadyNanoseconds(); left > 0; left = end - SteadyNanoseconds()) {
    constexpr std::int64_t kMaxSleep = 0x7FFF'FFFF;
    Sleep(static_cast<DWORD>(std::min((left - 1) / kNanosecondsPerMillisecond + 1, kMaxSleep)));
  }
}

}  // namespace platform
