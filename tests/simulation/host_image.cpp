#include "tests/simulation/host_image.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "standin/duskhollow/world_layout.h"
#include "tests/simulation/named_flags.h"

namespace {

using standin::Object;

struct ValueRow {
  std::string_view name;
  Part part;
};

// The order of the enumeration.
constexpr ValueRow kRows[] = {
    {"hp", Part::Pools},
    {"max_hp", Part::Pools},
    {"fp", Part::Pools},
    {"max_fp", Part::Pools},
    {"stamina", Part::Pools},
    {"max_stamina", Part::Pools},
    {"attributes", Part::PlayerData},
    {"level", Part::PlayerData},
    {"runes", Part::PlayerData},
    {"body_type", Part::PlayerData},
    {"voice", Part::PlayerData},
    {"weapon_slots", Part::PlayerData},
    {"armour_slots", Part::PlayerData},
    {"skin_toggle", Part::PlayerData},
    {"hair_toggle", Part::PlayerData},
    {"skin_colour", Part::PlayerData},
    {"hair_colour", Part::PlayerData},
    {"proportions", Part::PlayerData},
    {"cycle", Part::GameData},
    {"return_grace", Part::GameManager},
    {"scale", Part::Body},
    {"gravity_flag", Part::Player},
    {"draw_flag", Part::Player},
    {"speed", Part::Motion},
    {"hold", Part::Hold},
    {"animation", Part::Animation},
    {"switches", Part::Image},
    {"scene", Part::Flags},
    {"camera_distance", Part::CameraRow},
    {"camera_height", Part::CameraRow},
    {"camera_fov", Part::CameraRow},
    {"fixed_camera_distance", Part::FixedCamera},
    {"fixed_camera_height", Part::FixedCamera},
    {"fixed_camera_fov", Part::FixedCamera},
    {"position", Part::Placement},
};
static_assert(std::size(kRows) == static_cast<std::size_t>(Value::Count));

constexpr std::size_t Index(Value value) {
  return static_cast<std::size_t>(value);
}

constexpr std::size_t Index(Part part) {
  return static_cast<std::size_t>(part);
}

// The part that holds the pointer to another; the part itself when none does that can fail.
constexpr Part HolderOf(Part part) {
  switch (part) {
    case Part::Pools:
    case Part::Motion:
    case Part::Hold:
    case Part::Animation:
    case Part::Body:
      return Part::Player;
    case Part::PlayerData:
      return Part::GameData;
    default:
      return part;
  }
}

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
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    actualAt[i] = world.At(kRows[i].name);
    if (kRows[i].part == Part::Image) {
      expectedAt[i] = reinterpret_cast<std::byte*>(expectedStatics.switches);
      continue;
    }
    const auto offset = static_cast<std::size_t>(static_cast<std::byte*>(actualAt[i]) - begin);
    expectedAt[i] = expected.data() + offset;
    placeOf[Index(kRows[i].part)] = offset;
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
  for (std::size_t i = 0; i < kParts; ++i) {
    SetFault(static_cast<Part>(i), Fault::None);
  }
  SetLoading(false);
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

bool HostImage::IsKnown(Value value) const {
  const Part part = kRows[Index(value)].part;
  const Part holder = HolderOf(part);
  if (holder != part) {
    const bool playerIsThere = holder != Part::Player || !loading;
    return playerIsThere && IsReadable(FaultOf(holder));
  }
  // A pointer that leads nowhere is there; a loading screen takes it away.
  const bool belongsToPlayer = part == Part::Player || part == Part::Placement;
  return !belongsToPlayer || !loading || (part == Part::Player && FaultOf(part) == Fault::Broken);
}

bool HostImage::Reads(Value value) const {
  return IsKnown(value) && IsReadable(FaultOf(kRows[Index(value)].part));
}

bool HostImage::Writes(Value value) const {
  return IsKnown(value) && FaultOf(kRows[Index(value)].part) == Fault::None;
}

void HostImage::SetFault(Part part, Fault fault) {
  Fault& current = faults[Index(part)];
  if (current == fault) {
    return;
  }
  const auto place = reinterpret_cast<std::uintptr_t>(begin + placeOf[Index(part)]);
  const std::string_view name = std::ranges::find(kRows, part, &ValueRow::part)->name;
  if (current == Fault::Broken) {
    world.Mend(name);
  }
  if (fault == Fault::Broken) {
    world.Break(name);
  }
  const Fault access = fault == Fault::Broken ? Fault::None : fault;
  if (!platform::Reprotect(place, 1, protections[static_cast<std::size_t>(access)])) {
    throw std::runtime_error("a page's protection can't be changed");
  }
  current = fault;
  FindReadable();
  Adopt(world.CharacterCount());
}

void HostImage::SetLoading(bool isLoading) {
  loading = isLoading;
  world.SetLoading(isLoading);
  Adopt(world.CharacterCount());
}

bool HostImage::IsGone(const Range& range) const {
  for (std::size_t i = 0; i < kParts; ++i) {
    if (faults[i] == Fault::Gone && placeOf[i] / platform::kPageSize == range.first / platform::kPageSize) {
      return true;
    }
  }
  return false;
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
    Adopt(reinterpret_cast<void*>(world.Character(i)), character::kSize);
    Adopt(begin + listFirst + i * sizeof(std::uint64_t), sizeof(std::uint64_t));
  }
  listed = std::max(listed, world.CharacterCount());
  expectedStatics = standin::image::Cells();
}

std::string HostImage::NameOf(std::size_t offset) const {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (kRows[i].part == Part::Image) {
      continue;
    }
    const auto first = static_cast<std::size_t>(static_cast<std::byte*>(actualAt[i]) - begin);
    const standin::ValueRow& row = standin::kValues[i];
    if (offset >= first && offset < first + row.count * standin::WidthOf(row.type)) {
      return std::string(kRows[i].name) + "+" + std::to_string(offset - first);
    }
  }
  return "a byte of no name, " + std::to_string(offset) + " from the start";
}

// Between two places, but for what is gone.
std::string HostImage::Compare(std::size_t first, std::size_t last) const {
  std::string difference;
  while (first < last && difference.empty()) {
    std::size_t gone = last;
    for (std::size_t i = 0; i < kParts; ++i) {
      const std::size_t page = placeOf[i] / platform::kPageSize * platform::kPageSize;
      gone = faults[i] == Fault::Gone && page >= first ? std::min(gone, page) : gone;
    }
    difference = Compare({first, gone - first});
    first = gone + platform::kPageSize;
  }
  return difference;
}

bool HostImage::IsEqual(const Range& range) const {
  return std::memcmp(begin + range.first, expected.data() + range.first, range.size) == 0;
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
    if (FaultOf(Part::Flags) != Fault::Gone && begin[at] != expected[at]) {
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
