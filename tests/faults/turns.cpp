#include "tests/faults/turns.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <span>

#include "platform/clock.h"
#include "support/no_destructor.h"
#include "tests/faults/calls.h"
#include "tests/faults/system_calls.h"

namespace turns {
namespace {

constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;

struct Thread {
  std::function<bool()> canGoOn;  // null once it has ended
  pthread_t self = {};
  void* (*procedure)(void*) = nullptr;
  void* argument = nullptr;
};

struct Threads {
  std::mutex lock;
  std::condition_variable changed;
  std::int64_t now = 1'000'000 * kNanosecondsPerMillisecond;
  const Thread* turn = nullptr;  // whose it is; null: the program's own
  // Those that have ended stay, so that a thread's own stays where it is. Of a fixed number, since what this needs must
  // not count as the bridge's.
  std::array<Thread, 256> all;
  std::size_t count = 0;  // of those started
};

Threads& TheThreads() {
  static NoDestructor<Threads> threads;
  return *threads;
}

thread_local Thread* self = nullptr;  // null: the program's own thread

// Gives the turn to `next` and returns with this thread's own next one.
void HandOver(std::unique_lock<std::mutex>& hold, const Thread* next) {
  Threads& threads = TheThreads();
  threads.turn = next;
  threads.changed.notify_all();
  threads.changed.wait(hold, [&] { return threads.turn == self; });
}

// Ends this thread's turn and returns with the next, which comes when it can go on. The condition is one pointer or
// number large: with more, keeping it would take memory.
template <class Condition>
void Park(Condition canGoOn) {
  static_assert(sizeof canGoOn <= sizeof(void*));
  std::unique_lock hold(TheThreads().lock);
  self->canGoOn = canGoOn;
  HandOver(hold, nullptr);
}

void* RunThread(void* thread) {
  self = static_cast<Thread*>(thread);
  Threads& threads = TheThreads();
  {
    std::unique_lock hold(threads.lock);
    threads.changed.wait(hold, [&] { return threads.turn == self; });
  }
  calls::isTheBridge = true;
  self->procedure(self->argument);
  calls::isTheBridge = false;
  const std::lock_guard hold(threads.lock);
  self->canGoOn = nullptr;
  threads.turn = nullptr;
  threads.changed.notify_all();
  return nullptr;
}

}  // namespace

void RunUntilStill() {
  const std::span<Thread> all = TheThreads().all;
  std::unique_lock hold(TheThreads().lock);
  const auto canGoOn = [](const Thread& thread) { return thread.canGoOn && thread.canGoOn(); };
  for (auto next = all.begin(); (next = std::ranges::find_if(all, canGoOn)) != all.end();) {
    HandOver(hold, &*next);
  }
}

void Advance(std::int64_t milliseconds) {
  RunUntilStill();
  TheThreads().now += milliseconds * kNanosecondsPerMillisecond;
  RunUntilStill();
}

int Living() {
  return static_cast<int>(
      std::ranges::count_if(TheThreads().all, [](const Thread& thread) { return thread.canGoOn != nullptr; }));
}

int Start(pthread_t* thread, const pthread_attr_t* attributes, void* (*procedure)(void*), void* argument) {
  Threads& threads = TheThreads();
  const std::lock_guard hold(threads.lock);
  if (threads.count == threads.all.size()) {
    std::fputs("more threads than a session can need\n", stderr);
    std::abort();
  }
  Thread& started = threads.all[threads.count++];
  started.procedure = procedure;
  started.argument = argument;
  const int error = system_calls::StartThread(&started.self, attributes, &RunThread, &started);
  if (error == 0) {
    started.canGoOn = [] { return true; };
    *thread = started.self;
  }
  return error;
}

int Join(pthread_t thread, void** result) {
  // The last of that name: the system gives a name again once its thread is joined.
  const std::span<const Thread> started = std::span(TheThreads().all).first(TheThreads().count);
  const Thread* const joined = &*std::find_if(
      started.rbegin(), started.rend(), [&](const Thread& each) { return pthread_equal(each.self, thread) != 0; });
  Park([joined] { return joined->canGoOn == nullptr; });
  return system_calls::JoinThread(thread, result);
}

void AwaitBytes(int descriptor) {
  Park([descriptor] {
    pollfd waiting = {descriptor, POLLIN, 0};
    return poll(&waiting, 1, 0) > 0;
  });
}

}  // namespace turns

namespace platform {

std::int64_t SteadyNanoseconds() noexcept {
  return turns::TheThreads().now;
}

std::uint64_t TickMilliseconds() noexcept {
  return static_cast<std::uint64_t>(SteadyNanoseconds() / turns::kNanosecondsPerMillisecond);
}

std::int64_t WallSeconds() noexcept {
  return 0;
}

LocalTime LocalTimeNow() noexcept {
  return {2024, 2, 29, 23, 5, 9};
}

void SleepMilliseconds(unsigned milliseconds) noexcept {
  const std::int64_t wakes = SteadyNanoseconds() + milliseconds * turns::kNanosecondsPerMillisecond;
  turns::Park([wakes] { return SteadyNanoseconds() >= wakes; });
}

}  // namespace platform
