// Reads of the host's memory without a fault, beside the same reads without the guard. Uses no library, so that it runs
// on both systems; the output has Google Benchmark's form.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "game/host_memory.h"
#include "platform/clock.h"

namespace {

using game::HostAddress;

constexpr int kReads = 1'000'000;  // in a round

// A ring of pointers, each to the next, like the host's objects. It fits the first cache.
std::array<HostAddress, 64> ring;

HostAddress AddressOf(std::size_t index) {
  return reinterpret_cast<HostAddress>(&ring[index % ring.size()]);
}

// game::read without its guard.
[[gnu::noipa]] bool ReadPlainly(HostAddress address, void* out, std::size_t size) noexcept {
  if (address == 0 || out == nullptr || size == 0) {
    return false;
  }
  std::memcpy(out, reinterpret_cast<const void*>(address), size);  // NOLINT(performance-no-int-to-ptr)
  return true;
}

// The minimum for a function that reads 8 bytes.
[[gnu::noipa]] bool Move(HostAddress address, void* out, std::size_t) noexcept {
  std::memcpy(out, reinterpret_cast<const void*>(address), sizeof(HostAddress));  // NOLINT(performance-no-int-to-ptr)
  return true;
}

// Independent reads.
template <class Read>
HostAddress ReadEach(const Read& read) {
  HostAddress sum = 0;
  for (std::size_t i = 0; i < kReads; ++i) {
    HostAddress value = 0;
    if (read(AddressOf(i), &value, sizeof value)) {
      sum += value;
    }
  }
  return sum;
}

// Each read gives the address of the next.
template <class Read>
HostAddress FollowChain(const Read& read) {
  HostAddress at = AddressOf(0);
  for (int i = 0; i < kReads; ++i) {
    HostAddress value = 0;
    at = read(at, &value, sizeof value) ? value : AddressOf(0);
  }
  return at;
}

struct Row {
  const char* name;
  HostAddress (*run)();
  double least = std::numeric_limits<double>::max();  // nanoseconds for one read
};

Row rows[] = {{"move", [] { return ReadEach(Move); }},
              {"plain", [] { return ReadEach(ReadPlainly); }},
              {"guarded", [] { return ReadEach(game::read); }},
              {"move/chain", [] { return FollowChain(Move); }},
              {"plain/chain", [] { return FollowChain(ReadPlainly); }},
              {"guarded/chain", [] { return FollowChain(game::read); }}};

HostAddress volatile kept;  // keeps the reads from being optimised away

}  // namespace

int main() {
  constexpr int kRounds = 30;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    ring[i] = AddressOf(i + 1);
  }
  for (int round = 0; round < kRounds; ++round) {
    for (Row& row : rows) {
      const std::int64_t start = platform::SteadyNanoseconds();
      kept = row.run();
      row.least = std::min(row.least, static_cast<double>(platform::SteadyNanoseconds() - start) / kReads);
    }
  }
  const std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", std::localtime(&now));
  std::printf("{\"context\": {\"date\": \"%s\"}, \"benchmarks\": [", date);
  const char* separator = "";
  for (const Row& row : rows) {
    std::printf("%s\n  {\"run_name\": \"%s\", \"run_type\": \"iteration\", \"cpu_time\": %.4f, \"time_unit\": \"ns\"}",
                separator, row.name, row.least);
    separator = ",";
  }
  std::printf("]}\n");
}
