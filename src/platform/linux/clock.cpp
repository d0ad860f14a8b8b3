#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {
namespace {

std::int64_t Nanoseconds(clockid_t clock) noexcept {
  timespec now = {};
  clock_gettime(clock, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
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
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
