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

// Only one per process.
class WatchedHost {
 public:
  WatchedHost();

  // Resets the host and the bridge to their state at load, except for the link.
  void Reset();

  // Answers a line of the console.
  std::string Answer(std::string_view line);
  // Plays one frame of the host.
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

    // True if it contains all of `other`.
    [[nodiscard]] bool Holds(const Range& other) const noexcept {
      return other.begin >= begin && other.size <= size && other.begin - begin <= size - other.size;
    }
  };

  void RestoreBytes();
  void CountCharacters();

  standin::Host host{standin::ItemVariant::Tga, true};
  standin::Statics cells;  // values at load, like `bytes`; Reset() restores both
  std::vector<std::byte> bytes;
  std::vector<Range> values;  // includes the spawn request
  Range flags;

  std::set<std::string> broken;  // names whose pointers are broken
  bool areFlagsChanged = false;

  // The most characters so far: a charm's trigger is restored two passes later, when its character may be gone.
  std::size_t characters = 0;

  std::size_t writes = 0;
};

}  // namespace fuzz
