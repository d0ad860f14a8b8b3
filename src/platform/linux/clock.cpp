#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace platform {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::int64_t Nanoseconds(clockid_t clock) noexcept {
  timespec now = {};
  clock_gettime(clock, &now);
  return std::int64_t{now.tv_sec} * kNanosecondsPerSecond + now.tv_nsec;
}

}  // namespace

std::int64_t SteadyNanoseconds() noexcept {
  return Nanoseconds(CLOCK_MONOTONIC);
}

std::uint64_t TickMilliseconds() noexcept {
  return static_cast<std::uint64_t>(Nanoseconds(CLOCK_BOOTTIME) / kNanosecondsPerMillisecond);
}

std::int64_t WallSeconds() noexcept {
  return time(nullptr);
}

LocalTime LocalTimeNow() noexcept {
  const time_t now = time(nullptr);
  tm local = {};
  if (localtime_r(&now, &local) == nullptr) {
    return {};
  }
  const auto field = [](int value) { return static_cast<unsigned>(value); };
  return {field(local.tm_year + 1900), field(local.tm_mon + 1), field(local.tm_mday),
          field(local.tm_hour),        field(local.tm_min),     field(local.tm_sec)};
}

void SleepMilliseconds(unsigned milliseconds) noexcept {
  const std::int64_t end = SteadyNanoseconds() + std::int64_t{milliseconds} * kNanosecondsPerMillisecond;
  const timespec until = {end / kNanosecondsPerSecond, end % kNanosecondsPerSecond};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    // A signal ended the wait early.
  }
}

}  // namespace platform
