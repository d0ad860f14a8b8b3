#include "tests/simulation/host_image.h"

#include <array>
#include <stdexcept>

#include "effects/argument_tables.h"

namespace {

using standin::Object;

constexpr std::size_t Index(Object object) {
  return static_cast<std::size_t>(object);
}

constexpr Object ObjectOf(AnyValue value) {
  return standin::kValues[value.row].in;
}

// The part that holds the pointer to another; the part itself when none does that can fail.
constexpr Object HolderOf(Object part) {
  switch (part) {
    case Object::PoolModule:
    case Object::MotionModule:
    case Object::HoldModule:
    case Object::AnimationModule:
    case Object::PlayerBody:
      return Object::Player;
    case Object::PlayerData:
      return Object::GameData;
    default:
      return part;
  }
}

// The event-flag bytes that the bridge may look at or change: the scene's first.
constexpr auto kNamedFlags = [] {
  std::array<std::size_t, std::size(kBossFlags) + 1> offsets{0x113};
  std::ranges::transform(kBossFlags, offsets.begin() + 1,
                         [](const BossFlagRow& row) { return static_cast<std::size_t>(row.offset); });
  return offsets;
}();

// Whether the part's bytes, or the pointer in them, can be read.
constexpr bool IsReadable(Fault fault) {
  return fault == Fault::None || fault == Fault::ReadOnly;
}

}  // namespace

HostImage::HostImage(standin::World& host)
    : world(host),
      begin(host.Bytes().data()),
      flagsFirst(static_cast<std::size_t>(reinterpret_cast<std::byte*>(&host.Flag(0)) - begin)),
      flagsLast(flagsFirst + host.FlagCount()),
      pristine(host.Bytes().begin(), host.Bytes().end()),
      pristineStatics(standin::image::Cells()),
      code(standin::image::PatchedJump()),
      expected(pristine.size() + standin::World::CharacterCapacity() * character::kSize) {
  std::ranges::copy(code, jump);
  for (std::size_t i = 0; i < std::size(standin::kValues); ++i) {
    const auto& [name, type, count, object, at, first] = standin::kValues[i];
    actualAt[i] = world.At(name);
    if (object == Object::Image) {
      expectedAt[i] = reinterpret_cast<std::byte*>(expectedStatics.switches);
      continue;
    }
    expectedAt[i] = &ExpectedAt<std::byte>(actualAt[i]);
    pageOf[Index(object)] =
        static_cast<std::size_t>(expectedAt[i] - expected.data()) / platform::kPageSize * platform::kPageSize;
  }
  std::size_t place = 0;
  for (const auto& [object, size] : standin::kObjects) {
    const bool holdsValues =
        std::ranges::find(standin::kValues, object, &standin::ValueRow::in) != std::end(standin::kValues);
    if ((holdsValues && object != Object::FlagBytes) || object == Object::SpawnBlock) {
      for (std::size_t done = 0; done < size; done += platform::kPageSize) {
        valueObjects.push_back({place + done, std::min(size - done, platform::kPageSize)});
      }
    }
    for (const standin::PointerRow& pointer : standin::kPointers) {
      if (pointer.in == object && object != Object::Image) {
        hostsOwn.push_back({place + pointer.at, sizeof(std::uint64_t)});
      }
    }
    if (object == Object::CharacterArray) {
      hostsOwn.push_back({place, size});
    } else if (object == Object::EffectNodes) {
      hostsOwn.push_back({place, kEffectsListed * standin::kEffectNodeSize});
    } else if (object == Object::CharacterList) {
      listFirst = place;
    }
    place += (size + platform::kPageSize - 1) / platform::kPageSize * platform::kPageSize;
  }
  LearnProtections();
  Reset(true);
}

// The system's own numbers, since it need not look for a page's protection when one is only put back.
void HostImage::LearnProtections() {
  using platform::Protection;
  const auto page = reinterpret_cast<std::uintptr_t>(begin);
  constexpr std::pair<Protection, Fault> kNext[] = {
      {Protection::NoAccess, Fault::None}, {Protection::Read, Fault::Gone}, {Protection::ReadWrite, Fault::ReadOnly}};
  for (const auto& [next, current] : kNext) {
    if (!platform::Protect(page, 1, next, protections[static_cast<std::size_t>(current)])) {
      throw std::runtime_error("a page can't be taken away");
    }
  }
}

void HostImage::Reset(bool all) {
  Mend();
  SetFunctionsFault(false);
  SetLoading(false);
  SetLinked(true);
  world.ClearCharacters();
  if (all) {
    CopyBack({0, pristine.size()});
  }
  for (const std::vector<Range>* list : {&valueObjects, &hostsOwn}) {
    std::ranges::for_each(*list, [this](const Range& range) { CopyBack(range); });
  }
  CopyBack({listFirst, std::exchange(listed, 0) * sizeof(std::uint64_t)});
  for (const std::size_t offset : kNamedFlags) {
    world.Flag(offset) = 0;
    Flag(offset) = 0;
  }
  standin::image::Cells() = pristineStatics;
  expectedStatics = pristineStatics;
  patched = false;
}

void HostImage::CopyBack(const Range& range) {
  std::memcpy(begin + range.first, pristine.data() + range.first, range.size);
  std::memcpy(expected.data() + range.first, pristine.data() + range.first, range.size);
}

bool HostImage::IsKnown(AnyValue value) const {
  const Object part = ObjectOf(value);
  const Object holder = HolderOf(part);
  if (holder != part) {
    const bool playerIsThere = holder != Object::Player || (linked && !loading);
    return playerIsThere && IsReadable(FaultOf(holder));
  }
  // A pointer that leads nowhere is there; a loading screen takes it away.
  const bool belongsToPlayer = part == Object::Player || part == Object::PositionModule;
  return !belongsToPlayer || (linked && (!loading || (part == Object::Player && FaultOf(part) == Fault::Broken)));
}

bool HostImage::Reads(AnyValue value) const {
  return IsKnown(value) && IsReadable(FaultOf(ObjectOf(value)));
}

bool HostImage::Writes(AnyValue value) const {
  return IsKnown(value) && FaultOf(ObjectOf(value)) == Fault::None;
}

void HostImage::SetFault(Object part, Fault fault) {
  Fault& current = faults[Index(part)];
  if (current == fault) {
    return;
  }
  const std::string_view name = std::ranges::find(standin::kValues, part, &standin::ValueRow::in)->name;
  if (current == Fault::Broken) {
    world.Mend(name);
  }
  if (fault == Fault::Broken) {
    world.Break(name);
  }
  const Fault access = fault == Fault::Broken ? Fault::None : fault;
  if (!platform::Reprotect(reinterpret_cast<std::uintptr_t>(begin + pageOf[Index(part)]), 1,
                           protections[static_cast<std::size_t>(access)])) {
    throw std::runtime_error("a page's protection can't be changed");
  }
  current = fault;
  FindReadable();
  Adopt(world.CharacterCount());
}

void HostImage::Mend() {
  for (const Object part : kParts) {
    SetFault(part, Fault::None);
  }
}

void HostImage::SetFunctionsFault(bool fault) {
  if (std::exchange(functionsFault, fault) != fault) {
    standin::image::MakeHostFunctionsFault(fault);
  }
}

void HostImage::SetLoading(bool isLoading) {
  loading = isLoading;
  world.SetLoading(isLoading);
  Adopt(world.CharacterCount());
}

bool HostImage::IsGone(const Range& range) const {
  return std::ranges::any_of(kParts, [&](Object part) {
    return FaultOf(part) == Fault::Gone &&
           pageOf[Index(part)] == range.first / platform::kPageSize * platform::kPageSize;
  });
}

void HostImage::FindReadable() {
  readable.clear();
  for (const std::vector<Range>* list : {&valueObjects, &hostsOwn}) {
    for (const Range& range : *list) {
      const bool isLookedAt = std::ranges::any_of(readable, [&](const Range& other) {
        return range.first >= other.first && range.first < other.first + other.size;
      });
      if (!isLookedAt && !IsGone(range)) {
        readable.push_back(range);
      }
    }
  }
}

void HostImage::Adopt(std::size_t firstCharacter) {
  for (const Range& range : hostsOwn) {
    if (!IsGone(range)) {
      std::memcpy(expected.data() + range.first, begin + range.first, range.size);
    }
  }
  for (std::size_t i = firstCharacter; i < world.CharacterCount(); ++i) {
    Adopt(standin::BytesAt(world.Character(i)), character::kSize);
    Adopt(begin + listFirst + i * sizeof(std::uint64_t), sizeof(std::uint64_t));
  }
  listed = std::max(listed, world.CharacterCount());
  expectedStatics = standin::image::Cells();
}

std::string HostImage::NameOf(std::size_t offset) const {
  for (std::size_t i = 0; i < std::size(standin::kValues); ++i) {
    const standin::ValueRow& row = standin::kValues[i];
    const std::ptrdiff_t from = begin + offset - static_cast<const std::byte*>(actualAt[i]);
    if (row.in != Object::Image && from >= 0 &&
        static_cast<std::size_t>(from) < row.count * standin::WidthOf(row.type)) {
      return std::string(row.name) + "+" + std::to_string(from);
    }
  }
  return "a byte of no name, " + std::to_string(offset) + " from the start";
}

// Between two places, but for what is gone.
std::string HostImage::Compare(std::size_t first, std::size_t last) const {
  std::string difference;
  while (first < last && difference.empty()) {
    std::size_t gone = last;
    for (const Object part : kParts) {
      const std::size_t page = pageOf[Index(part)];
      gone = FaultOf(part) == Fault::Gone && page >= first ? std::min(gone, page) : gone;
    }
    difference = Compare({first, gone - first});
    first = gone + platform::kPageSize;
  }
  return difference;
}

bool HostImage::IsEqual(const Range& range) const {
  const std::byte* const actual = begin + range.first;
  const std::byte* const wanted = expected.data() + range.first;
  constexpr std::size_t kPointer = sizeof(std::uint64_t);  // most are, and a number is compared without a call
  return range.size == kPointer ? std::memcmp(actual, wanted, kPointer) == 0
                                : std::memcmp(actual, wanted, range.size) == 0;
}

std::string HostImage::Compare(const Range& range) const {
  if (IsEqual(range)) {
    return {};
  }
  std::size_t at = range.first;
  while (begin[at] == expected[at]) {
    ++at;
  }
  return "the host's " + NameOf(at) + " holds " + std::to_string(std::to_integer<int>(begin[at])) + ", expected " +
         std::to_string(std::to_integer<int>(expected[at]));
}

std::string HostImage::DifferenceOfCharacters() const {
  return Compare({pristine.size(), world.Bytes().size() - pristine.size()});
}

std::string HostImage::Difference(Extent extent) const {
  const standin::Statics& statics = standin::image::Cells();
  if (std::memcmp(&statics, &expectedStatics, sizeof statics) != 0) {
    return "the host's variables or switches differ";
  }
  if (patched ? code[0] != 0x90 || code[1] != 0x90 : !std::ranges::equal(code, jump)) {
    return patched ? "the host's code is not patched" : "the host's code is patched";
  }
  for (const std::size_t offset : kNamedFlags) {
    const std::size_t at = flagsFirst + offset;
    if (FaultOf(Object::FlagBytes) != Fault::Gone && begin[at] != expected[at]) {
      return "the event flags at " + std::to_string(offset) + " differ";
    }
  }
  if (extent == Extent::Everything) {
    return Compare(0, world.Bytes().size());
  }
  if (extent == Extent::Objects) {
    const std::string difference = Compare(0, flagsFirst);
    return difference.empty() ? Compare(flagsLast, world.Bytes().size()) : difference;
  }
  const auto differs = std::ranges::find_if(readable, [this](const Range& range) { return !IsEqual(range); });
  return Compare(differs != readable.end() ? *differs : Range{listFirst, listed * sizeof(std::uint64_t)});
}
