#include "tests/wild_memory/changing_pages.h"

#include <cstring>

using platform::kPageSize;
using platform::Protection;

namespace {

constexpr std::size_t kDataPages = 24;
constexpr std::size_t kCodePages = 24;

// Each does its work wherever in a page a jump leads: a return, a breakpoint, an instruction that only the system may
// use.
constexpr int kWholeInstructions[] = {0xC3, 0xCC, 0xF4};

std::uintptr_t AddressIn(const Pages& pages, std::mt19937_64& random) {
  constexpr std::uint64_t kNearBorder = 40;
  const std::uintptr_t page = pages.AddressOf(random() % pages.Count());
  return random() % 2 == 0 ? page + random() % kPageSize
                           : page + kPageSize - kNearBorder + random() % (2 * kNearBorder);
}

}  // namespace

// The last two pages of each are left alone: the data's are a word and a page that is not there, the code's end in the
// mark.
ChangingPages::ChangingPages(std::uint64_t seed) : data(kDataPages), code(kCodePages) {
  std::memcpy(PointerTo(LastWord()), &kLastWord, sizeof kLastWord);
  data.SetProtection(kDataPages - 2, Protection::Read);
  data.Remove(kDataPages - 1);
  for (std::size_t page = 0; page < kCodePages; ++page) {
    FillCode(page);
  }
  code.SetProtection(kCodePages - 1, Protection::ReadWrite);
  std::memcpy(PointerTo(Mark()), kMark.data(), kMark.size());
  code.SetProtection(kCodePages - 1, Protection::ReadExecute);
  changer = std::thread([this, seed] { Change(seed); });
}

ChangingPages::~ChangingPages() {
  done = true;
  changer.join();
}

std::uintptr_t ChangingPages::DataAddress(std::mt19937_64& random) const {
  return AddressIn(data, random);
}

std::uintptr_t ChangingPages::CodeAddress(std::mt19937_64& random) const {
  return AddressIn(code, random);
}

std::uintptr_t ChangingPages::LastWord() const {
  return data.AddressOf(kDataPages - 1) - sizeof kLastWord;
}

void ChangingPages::Change(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  while (!done) {
    ChangeData(random() % (kDataPages - 2), random() % 5);
    ChangeCode(random() % (kCodePages - 2), random() % 4);
    changes += 2;
  }
}

void ChangingPages::ChangeData(std::size_t page, std::uint64_t kind) {
  data.Renew(page);
  switch (kind) {
    case 0:
      return data.Remove(page);
    case 1:
      return data.SetProtection(page, Protection::NoAccess);
    case 2:
      return data.SetProtection(page, Protection::Read);
    case 3:
      return data.Guard(page);
    default:
      return;
  }
}

void ChangingPages::ChangeCode(std::size_t page, std::uint64_t kind) {
  switch (kind) {
    case 0:
      return code.Remove(page);
    case 1:
      FillCode(page);
      return code.SetProtection(page, Protection::NoAccess);
    default:
      return FillCode(page);
  }
}

void ChangingPages::FillCode(std::size_t page) {
  code.Renew(page);
  std::memset(code.At(page), kWholeInstructions[page % std::size(kWholeInstructions)], kPageSize);
  code.SetProtection(page, Protection::ReadExecute);
}
