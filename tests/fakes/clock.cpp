#include "tests/fakes/clock.h"

#include <atomic>

#include "platform/clock.h"

namespace {

constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;

std::atomic<std::int64_t> now = 1'000'000 * kNanosecondsPerMillisecond;
std::atomic<unsigned> lastSleepMs = 0;
std::atomic<unsigned> localSecond = 9;

}  // namespace

namespace fake_clock {

void Advance(std::int64_t milliseconds) {
  now += milliseconds * kNanosecondsPerMillisecond;
}

void Set(std::int64_t nanoseconds) {
  now = nanoseconds;
}

unsigned LastSleepMs() {
  return lastSleepMs;
}

void SetLocalSecond(unsigned second) {
  localSecond = second;
}

}  // namespace fake_clock

namespace platform {

std::int64_t SteadyNanoseconds() noexcept {
  return now;
}

std::uint64_t TickMilliseconds() noexcept {
  return static_cast<std::uint64_t>(now / kNanosecondsPerMillisecond);
}

std::int64_t WallSeconds() noexcept {
  return localSecond;
}

LocalTime LocalTimeNow() noexcept {
  return {2024, 2, 29, 23, 5, localSecond};
}

void SleepMilliseconds(unsigned milliseconds) noexcept {
  lastSleepMs = milliseconds;
}

}  // namespace platform
