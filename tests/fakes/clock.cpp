#include "tests/fakes/clock.h"

#include "platform/clock.h"

void fake_clock::Advance(std::int64_t milliseconds) {
  now += milliseconds * platform::kNanosecondsPerMillisecond;
}

namespace platform {

std::int64_t SteadyNanoseconds() noexcept {
  return fake_clock::now;
}

std::uint64_t TickMilliseconds() noexcept {
  return static_cast<std::uint64_t>(fake_clock::now / kNanosecondsPerMillisecond);
}

std::int64_t WallSeconds() noexcept {
  return fake_clock::localSecond;
}

LocalTime LocalTimeNow() noexcept {
  return {2024, 2, 29, 23, 5, fake_clock::localSecond};
}

void SleepMilliseconds(unsigned milliseconds) noexcept {
  fake_clock::lastSleepMs = milliseconds;
}

}  // namespace platform
