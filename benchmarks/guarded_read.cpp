// Measures guarded reads that do not fault, compared with the same reads without the guard. Uses no benchmark library,
// so that it also runs on Windows. Prints JSON in Google Benchmark's format.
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

constexpr int kReads = 1'000'000;  // per round

// Each element points to the next, as in the host's pointer chains. The last one points to the first. The array fits in
// the L1 cache.
std::array<HostAddress, 64> ring;

HostAddress AddressOf(std::size_t index) {
  return reinterpret_cast<HostAddress>(&ring[index % ring.size()]);
}

// The same as game::read, but with memcpy instead of the guarded copy.
[[gnu::noipa]] bool ReadPlainly(HostAddress address, void* out, std::size_t size) noexcept {
  if (address == 0 || out == nullptr || size == 0) {
    return false;
  }
  std::memcpy(out, reinterpret_cast<const void*>(address), size);  // NOLINT(performance-no-int-to-ptr)
  return true;
}

// The lower bound: a function that only copies 8 bytes.
[[gnu::noipa]] bool Move(HostAddress address, void* out, std::size_t) noexcept {
  std::memcpy(out, reinterpret_cast<const void*>(address), sizeof(HostAddress));  // NOLINT(performance-no-int-to-ptr)
  return true;
}

// Reads the elements in turn. No read depends on another.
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

// Follows the pointers: each read returns the address for the next read.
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
  double least = std::numeric_limits<double>::max();  // nanoseconds per read in the fastest round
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
