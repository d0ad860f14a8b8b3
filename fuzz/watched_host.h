// The in-memory host with the bridge linked to it. Checks every write of the bridge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "standin/duskhollow/console.h"

namespace fuzz {

// One per process.
class WatchedHost {
 public:
  WatchedHost();

  // Everything as at load, in the host and in the bridge; the link stays.
  void Reset();

  // Answers a line of the console; plays a frame of the host's own.
  std::string Answer(std::string_view line);
  void PlayFrame();
  [[nodiscard]] const standin::World& World() const noexcept { return host.world; }

  // The number of the bridge's writes since the last ForgetWrites. A write outside the values, flags, spawn request and
  // characters ends the process, and so does a write to a spawn request that the host may already take.
  [[nodiscard]] std::size_t Writes() const noexcept { return writes; }
  void ForgetWrites() noexcept { writes = 0; }
  void NoteWrite(std::uint64_t address, std::size_t size);

 private:
  struct Range {
    std::uint64_t begin, size;

    // Whether it contains all of the other.
    [[nodiscard]] bool Holds(const Range& other) const noexcept {
      return other.begin >= begin && other.size <= size && other.begin - begin <= size - other.size;
    }
  };

  void RestoreBytes();
  void CountCharacters();

  standin::Host host{standin::ItemVariant::Tga, true};
  standin::Statics cells;  // as at load, as the next
  std::vector<std::byte> bytes;
  std::vector<Range> values;  // the spawn request among them
  Range flags;

  std::set<std::string> broken;  // names whose pointer leads nowhere
  bool areFlagsChanged = false;

  // The most there were. The bridge may still write to one that is gone: a charm's trigger is restored two passes
  // later.
  std::size_t characters = 0;

  std::size_t writes = 0;
};

}  // namespace fuzz
