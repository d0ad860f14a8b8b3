#include "tests/simulation/host_image.h"

#include <array>
#include <stdexcept>

#include "effects/argument_tables.h"
#include "tests/simulation/rows.h"

namespace {

using platform::kPageSize;
using standin::Object;

constexpr std::size_t kSceneFlag = 0x113;

constexpr std::size_t Index(Object object) {
  return static_cast<std::size_t>(object);
}

constexpr Object ObjectOf(AnyValue value) {
  return standin::kValues[value.row].in;
}

// The part that holds the pointer to another, or to what leads there; the part itself when none does that can fail.
constexpr Object HolderOf(Object part) {
  for (Object at = part; at != Object::Image;) {
    const auto* const way = std::ranges::find(standin::kPointers, at, &standin::PointerRow::to);
    at = way == std::end(standin::kPointers) ? Object::Image : way->in;
    if (Has(kParts, at)) {
      return at;
    }
  }
  return part;
}

constexpr auto kHolders = [] {
  std::array<Object, std::size(standin::kObjects)> holders{};
  std::ranges::transform(standin::kObjects, holders.begin(), HolderOf, &standin::ObjectRow::object);
  return holders;
}();

// Whether the part's bytes, or the pointer in them, can be read.
constexpr bool IsReadable(Fault fault) {
  return fault == Fault::None || fault == Fault::ReadOnly;
}

}  // namespace

HostImage::HostImage(standin::World& host)
    : world(host),
      begin(host.Bytes().data()),
      pristine(host.Bytes().begin(), host.Bytes().end()),
      pristineStatics(standin::image::Cells()),
      code(standin::image::PatchedJump()),
      expected(pristine.size() + standin::World::CharacterCapacity() * character::kSize),
      isGone(pristine.size() / kPageSize) {
  std::ranges::copy(code, jump);
  for (std::size_t i = 0; i < std::size(standin::kValues); ++i) {
    const auto& [name, type, count, object, at, first] = standin::kValues[i];
    actualAt[i] = world.At(name);
    if (object == Object::Image) {
      expectedAt[i] = reinterpret_cast<std::byte*>(expectedStatics.switches);
      continue;
    }
    expectedAt[i] = &ExpectedAt<std::byte>(actualAt[i]);
    pageOf[Index(object)] = static_cast<std::size_t>(expectedAt[i] - expected.data()) / kPageSize;
  }
  std::size_t place = 0;
  for (const auto& [object, size] : standin::kObjects) {
    const bool isWritten = object == Object::SpawnBlock || (object != Object::FlagBytes && Has(kParts, object));
    for (std::size_t done = 0; isWritten && done < size; done += kPageSize) {
      watched.push_back({place + done, std::min(size - done, kPageSize)});
    }
    for (const standin::PointerRow& pointer : standin::kPointers) {
      if (pointer.in == object && object != Object::Image) {
        hostsOwn.push_back({place + pointer.at, sizeof(std::uint64_t)});
      }
    }
    if (object == Object::CharacterArray || object == Object::CharacterList) {
      hostsOwn.push_back({place, size});
    } else if (object == Object::EffectNodes) {
      hostsOwn.push_back({place, kEffectsListed * standin::kEffectNodeSize});
    } else if (object == Object::FlagBytes) {
      watched.push_back({place + kSceneFlag, 1});
      for (const BossFlagRow& boss : kBossFlags) {
        watched.push_back({place + static_cast<std::size_t>(boss.offset), 1});
      }
    }
    place += (size + kPageSize - 1) / kPageSize * kPageSize;
  }
  watched.insert(watched.end(), hostsOwn.begin(), hostsOwn.end());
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
  for (const Range& range : watched) {
    CopyBack(range);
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
  const Object holder = kHolders[Index(part)];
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
  if (!platform::Reprotect(reinterpret_cast<std::uintptr_t>(begin + pageOf[Index(part)] * kPageSize), 1,
                           protections[static_cast<std::size_t>(access)])) {
    throw std::runtime_error("a page's protection can't be changed");
  }
  current = fault;
  isGone[pageOf[Index(part)]] = fault == Fault::Gone;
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

void HostImage::SetLinked(bool isLinked) {
  if (std::exchange(linked, isLinked) != isLinked &&
      !(isLinked ? standin::image::Plant("wcm") : standin::image::Remove("wcm"))) {
    throw std::runtime_error("there is no such signature");
  }
}

void HostImage::SetLoading(bool isLoading) {
  loading = isLoading;
  world.SetLoading(isLoading);
  Adopt(world.CharacterCount());
}

void HostImage::Adopt(std::size_t firstCharacter) {
  for (const Range& range : hostsOwn) {
    if (!isGone[range.first / kPageSize]) {
      std::memcpy(expected.data() + range.first, begin + range.first, range.size);
    }
  }
  for (std::size_t i = firstCharacter; i < world.CharacterCount(); ++i) {
    Adopt(standin::BytesAt(world.Character(i)), character::kSize);
  }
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

// Within a page that may be gone, or in characters.
std::string HostImage::Compare(const Range& range) const {
  const bool gone = range.first < pristine.size() && isGone[range.first / kPageSize];
  if (gone || std::memcmp(begin + range.first, expected.data() + range.first, range.size) == 0) {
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

std::string HostImage::Difference(bool everywhere) const {
  const standin::Statics& statics = standin::image::Cells();
  if (std::memcmp(&statics, &expectedStatics, sizeof statics) != 0) {
    return "the host's variables or switches differ";
  }
  if (patched ? code[0] != 0x90 || code[1] != 0x90 : !std::ranges::equal(code, jump)) {
    return patched ? "the host's code is not patched" : "the host's code is patched";
  }
  std::string difference;
  for (std::size_t i = 0; i < watched.size() && difference.empty(); ++i) {
    difference = Compare(watched[i]);
  }
  for (std::size_t page = 0; everywhere && page < pristine.size() && difference.empty(); page += kPageSize) {
    difference = Compare({page, kPageSize});
  }
  return everywhere && difference.empty() ? DifferenceOfCharacters() : difference;
}
