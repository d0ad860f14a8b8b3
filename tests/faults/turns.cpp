#include "tests/faults/turns.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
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
  bool running = false;
  bool ended = false;
  bool (*canGoOn)(const Thread& thread) = [](const Thread&) { return true; };
  std::int64_t wakes = 0;  // sleeping: at this steady time
  int descriptor = -1;     // receiving: from this
  const Thread* joined = nullptr;
  pthread_t self = {};
  void* (*procedure)(void*) = nullptr;
  void* argument = nullptr;
};

struct Threads {
  std::mutex lock;
  std::condition_variable changed;
  std::int64_t now = 1'000'000 * kNanosecondsPerMillisecond;
  // Those that have ended stay, so that a thread's own stays where it is. Of a fixed number, since what this needs must
  // not count as the bridge's.
  std::array<Thread, 256> all;
  std::size_t count = 0;

  std::span<Thread> Started() { return std::span(all).first(count); }
};

Threads& TheThreads() {
  static NoDestructor<Threads> threads;
  return *threads;
}

thread_local Thread* self = nullptr;  // null: the program's own thread

void AwaitTurn(std::unique_lock<std::mutex>& hold) {
  TheThreads().changed.wait(hold, [] { return self->running; });
}

// Ends this thread's turn and returns with the next, which comes when it can go on.
void Park(bool (*canGoOn)(const Thread& thread)) {
  Threads& threads = TheThreads();
  std::unique_lock hold(threads.lock);
  self->canGoOn = canGoOn;
  self->running = false;
  threads.changed.notify_all();
  AwaitTurn(hold);
}

void* RunThread(void* thread) {
  self = static_cast<Thread*>(thread);
  Threads& threads = TheThreads();
  std::unique_lock hold(threads.lock);
  AwaitTurn(hold);
  hold.unlock();
  {
    const calls::AsTheBridge mark;
    self->procedure(self->argument);
  }
  hold.lock();
  self->running = false;
  self->ended = true;
  threads.changed.notify_all();
  return nullptr;
}

}  // namespace

void RunUntilStill() {
  Threads& threads = TheThreads();
  std::unique_lock hold(threads.lock);
  for (;;) {
    const std::span<Thread> started = threads.Started();
    const auto next =
        std::ranges::find_if(started, [](const Thread& thread) { return !thread.ended && thread.canGoOn(thread); });
    if (next == started.end()) {
      return;
    }
    next->running = true;
    threads.changed.notify_all();
    threads.changed.wait(hold, [&] { return std::ranges::none_of(threads.Started(), &Thread::running); });
  }
}

void Advance(std::int64_t milliseconds) {
  RunUntilStill();
  TheThreads().now += milliseconds * kNanosecondsPerMillisecond;
  RunUntilStill();
}

int Living() {
  return static_cast<int>(std::ranges::count(TheThreads().Started(), false, &Thread::ended));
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
  if (error != 0) {
    started.ended = true;
  } else {
    *thread = started.self;
  }
  return error;
}

int Join(pthread_t thread, void** result) {
  // The last of that name: the system gives a name again once its thread is joined.
  const std::span<Thread> started = TheThreads().Started();
  self->joined = &*std::find_if(started.rbegin(), started.rend(),
                                [&](const Thread& each) { return pthread_equal(each.self, thread) != 0; });
  Park([](const Thread& parked) { return parked.joined->ended; });
  return system_calls::JoinThread(thread, result);
}

void AwaitBytes(int descriptor) {
  self->descriptor = descriptor;
  Park([](const Thread& thread) {
    pollfd waiting = {thread.descriptor, POLLIN, 0};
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
  turns::self->wakes = SteadyNanoseconds() + milliseconds * turns::kNanosecondsPerMillisecond;
  turns::Park([](const turns::Thread& thread) { return turns::TheThreads().now >= thread.wakes; });
}

}  // namespace platform
