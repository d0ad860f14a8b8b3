#include "tests/wild_memory/wild_accesses.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "game/signature_scan.h"
#include "platform/memory.h"
#include "tests/platform/host_functions.h"
#include "tests/wild_memory/host_faults.h"

using platform::GuardedCall;
using platform::GuardedCopy;

namespace {

constexpr std::uint64_t kAccessesPerHostEvent = 100;
constexpr std::uint64_t kAccessesPerSearch = 1000;

HOST_FUNCTION void ThrowOut() {
  throw std::runtime_error("an exception of the host");
}

HOST_FUNCTION void ThrowAndCatch(bool* caught) {
  try {
    ThrowOut();
  } catch (const std::runtime_error&) {
    *caught = true;
  }
}

}  // namespace

void WildAccesses::MakeOne() {
  switch (random() % 8) {
    case 0:
      CopyWhereNothingIs();
      break;
    case 1:
      CopyWhatStays();
      break;
    case 2:
    case 3:
      Call();
      break;
    default:
      Copy();
  }
  if (accesses % kAccessesPerHostEvent == 0) {
    LetTheHostFault();
    LetTheHostThrow();
  }
  if (accesses % kAccessesPerSearch == 0) {
    Search();
  }
}

std::uintptr_t WildAccesses::NowhereAddress() {
  constexpr std::uintptr_t kStarts[] = {
      0,                      // the first page, which no system maps
      0x0000'8000'0000'0000,  // beyond the user's range: no address at all
      0x7FFF'0000'0000'0000,
      0xFFFF'7FFF'FFFF'0000,
      0xFFFF'8000'0000'0000,  // the system's own
      0xFFFF'FFFF'FFFF'E000,
  };
  return kStarts[random() % std::size(kStarts)] + random() % 4000;
}

void WildAccesses::Copy() {
  std::array<unsigned char, 256> own = {};
  const std::size_t size = 1 + random() % own.size();
  void* const host = At(pages.DataAddress(random));
  Count(random() % 2 == 0 ? GuardedCopy(own.data(), host, size) : GuardedCopy(host, own.data(), size));
}

void WildAccesses::Call() {
  Count(GuardedCall(pages.CodeAddress(random), {random(), random(), random(), random()}));
}

void WildAccesses::CopyWhereNothingIs() {
  std::array<unsigned char, 64> own = {};
  const std::size_t size = 1 + random() % own.size();
  const std::uintptr_t nowhere = NowhereAddress();
  bool success = false;
  switch (random() % 3) {
    case 0:
      success = GuardedCopy(own.data(), At(nowhere), size);
      break;
    case 1:
      success = GuardedCopy(At(nowhere), own.data(), size);
      break;
    default:
      success = GuardedCall(nowhere, {});
  }
  Count(success);
  Expect(!success, "an access where nothing is succeeds");
}

void WildAccesses::CopyWhatStays() {
  std::uint64_t word = 0;
  const bool whole = GuardedCopy(&word, At(pages.LastWord()), sizeof word);
  Count(whole);
  Expect(whole && word == ChangingPages::kLastWord, "a word that stays can't be read");
  const std::uint64_t over = 1 + random() % sizeof word;
  const bool beyond = GuardedCopy(&word, At(pages.LastWord() + over), sizeof word);
  Count(beyond);
  Expect(!beyond, "a read over the last page's end succeeds");
}

void WildAccesses::Search() {
  ++searches;
  constexpr char kMask[] = "xxxxxxxxxxxx";
  const game::HostAddress hit =
      game::scan({pages.Code(), static_cast<std::uint32_t>(pages.CodeSize())}, ChangingPages::kMark.data(), kMask);
  Expect(hit == pages.Mark(), "a search misses what stays, or finds what is not there");
}

void WildAccesses::LetTheHostFault() {
  using host_faults::Taker;
  for (const Taker taker : {Taker::Before, Taker::After, Taker::Function}) {
    ++hostFaults;
    Expect(host_faults::FaultAndGoOn(taker, number), "a fault of the host's does not reach its handler");
  }
}

void WildAccesses::LetTheHostThrow() {
  ++hostExceptions;
  bool caught = false;
  ThrowAndCatch(&caught);
  Expect(caught, "an exception of the host's is not caught");
  ++hostExceptions;
  caught = false;
  const bool returned = GuardedCall(ADDRESS_OF(ThrowAndCatch), {reinterpret_cast<std::uintptr_t>(&caught)});
  Expect(returned && caught, "an exception that a host function catches is not its own");
  ++hostExceptions;
  Expect(!GuardedCall(ADDRESS_OF(ThrowOut), {}), "an exception leaves a guarded call");
}

void WildAccesses::Count(bool success) {
  ++accesses;
  succeeded += success ? 1 : 0;
}

void WildAccesses::Expect(bool condition, const char* failure) {
  if (!condition && std::ranges::find(failures, failure) == failures.end()) {
    failures.emplace_back(failure);
  }
}
