// The in-memory host with the bridge linked to it. Checks every write by the bridge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "standin/duskhollow/console.h"

namespace fuzz {

// At most one per process.
class WatchedHost {
 public:
  WatchedHost();

  // Resets the host and the bridge to their state at load. The bridge stays linked to the host.
  void Reset();

  // Runs a command of the host's console and returns its answer.
  std::string Answer(std::string_view line);
  void PlayFrame() { host.simulation.PlayFrame(); }
  [[nodiscard]] const standin::World& World() const noexcept { return host.world; }

  // Checks a write by the bridge. Ends the process if the write is outside the values, flags, spawn request and
  // characters. While the spawn request's request byte is set, the write may change only that byte of the request.
  void NoteWrite(std::uint64_t address, std::size_t size);

 private:
  struct Range {
    std::uint64_t begin, size;

    // True if this range contains all of `other`.
    [[nodiscard]] bool Holds(const Range& other) const noexcept {
      return other.begin >= begin && other.size <= size && other.begin - begin <= size - other.size;
    }
  };

  void RestoreBytes();

  standin::Host host{standin::ItemVariant::Tga, true};
  standin::Statics cells;        // the image's variables at load
  std::vector<std::byte> bytes;  // the host's objects at load
  std::vector<Range> values;     // the named values and the spawn request
  Range flags;

  bool areFlagsChanged = false;

  // The largest number of characters at a write since the reset, not the current one: a charm writes to its character
  // again two passes later, when that character may be gone.
  std::size_t characters = 0;
};

}  // namespace fuzz
