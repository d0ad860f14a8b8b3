// The in-memory host with the bridge linked to it, where every write of the bridge is looked at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "standin/duskhollow/console.h"

namespace fuzz {

// One per process, from the first input to the end.
class WatchedHost {
 public:
  WatchedHost();

  // Everything as at load, in the host and in the bridge; the link stays.
  void Reset();

  // Answers a line of the console; plays a frame of the host's own.
  std::string Answer(std::string_view line);
  void PlayFrame();
  [[nodiscard]] const standin::World& World() const noexcept { return host.world; }

  // The bridge's writes since the last ForgetWrites. One outside the values, the flags, the spawn request and the
  // characters ends the process, as does one to a spawn request that the host may already take.
  [[nodiscard]] std::size_t Writes() const noexcept { return writes; }
  void ForgetWrites() noexcept { writes = 0; }
  void NoteWrite(std::uint64_t address, std::size_t size);

 private:
  struct Range {
    std::uint64_t begin, size;

    // Whether all of the other one lies in it.
    [[nodiscard]] bool Holds(const Range& other) const noexcept {
      return other.begin >= begin && other.size <= size && other.begin - begin <= size - other.size;
    }
  };

  void RestoreBytes();
  [[nodiscard]] bool IsAsAtLoad() const;
  void Restore(const Range& range);
  void CountCharacters();

  standin::Host host{standin::ItemVariant::Tga, true};
  standin::Statics cells;  // as at load, as the next
  std::vector<std::byte> bytes;
  std::vector<Range> values;  // the spawn request among them
  Range flags;

  // All bytes are only restored where they must be, since that takes longer than most inputs.
  bool isChangedAnywhere = false;   // a line may have changed what is no value
  std::vector<Range> changedFlags;  // by the bridge
  unsigned resets = 0;

  // The most that there were. One that is gone may still be written to: what a charm has set is put back two passes
  // later.
  std::size_t characters = 0;

  std::size_t writes = 0;
};

}  // namespace fuzz
