#include "tests/simulation/host_image.h"

#include <stdexcept>

#include "effects/argument_tables.h"
#include "tests/simulation/rows.h"

namespace {

using platform::kPageSize;
using standin::Object;

constexpr std::size_t Index(Object object) {
  return static_cast<std::size_t>(object);
}

// Most of a larger one is nobody's to change.
constexpr bool IsWatchedWhole(Object object) {
  return standin::kObjects[Index(object)].size < 6 * 1024;
}

}  // namespace

HostImage::HostImage(standin::World& host)
    : world(host),
      begin(host.Bytes().data()),
      pristine(host.Bytes().begin(), host.Bytes().end()),
      pristineStatics(standin::image::Cells()),
      code(standin::image::PatchedJump()),
      expected(pristine.size() + standin::World::CharacterCapacity() * character::kSize),
      isGone(expected.size() / kPageSize) {
  std::ranges::copy(code, jump);
  std::size_t next = 0;
  for (const auto& [object, size] : standin::kObjects) {
    places[Index(object)] = next;
    for (std::size_t done = 0; IsWatchedWhole(object) && done < size; done += kPageSize) {
      watched.push_back({next + done, std::min(size - done, kPageSize)});
    }
    next += (size + kPageSize - 1) / kPageSize * kPageSize;
  }
  for (const auto& [in, at, to] : standin::kPointers) {
    if (!IsWatchedWhole(in)) {
      watched.push_back({places[Index(in)] + at, sizeof(std::uint64_t)});
    }
  }
  watched.push_back({places[Index(Object::EffectNodes)], kEffectsListed * standin::kEffectNodeSize});
  for (const BossFlagRow& boss : BossFlagTable) {
    watched.push_back({places[Index(Object::FlagBytes)] + static_cast<std::size_t>(boss.offset), 1});
  }
  for (std::size_t i = 0; i < std::size(standin::kValues); ++i) {
    const standin::ValueRow& row = standin::kValues[i];
    expectedAt[i] = row.in == Object::Image ? reinterpret_cast<std::byte*>(&expectedStatics) + row.at
                                            : expected.data() + places[Index(row.in)] + row.at;
    if (!IsWatchedWhole(row.in)) {
      watched.push_back({places[Index(row.in)] + row.at, row.count * standin::WidthOf(row.type)});
    }
  }
  Reset(true);
}

void HostImage::Reset(bool all) {
  Mend();
  SetFunctionsFault(false);
  SetLoading(false);
  SetLinked(true);
  world.ClearCharacters();
  world.TakeCalls();
  if (all) {
    CopyBack({0, pristine.size()});
  }
  for (const Range& range : watched) {
    CopyBack(range);
  }
  standin::image::Cells() = pristineStatics;
  expectedStatics = pristineStatics;
  isPatched = false;
  inSafeArea = false;
  FollowPointers();
}

void HostImage::CopyBack(const Range& range) {
  std::memcpy(begin + range.first, pristine.data() + range.first, range.size);
  std::memcpy(expected.data() + range.first, pristine.data() + range.first, range.size);
}

bool HostImage::IsReadable(std::size_t object) const {
  return found[object] == standin::AddressOf(begin + places[object]) && faults[object] != Fault::Gone;
}

// Where no pointer leads to, the bridge finds by itself. A pointer's row stands below those on the way to it.
void HostImage::FollowPointers() {
  std::ranges::transform(places, found, [this](std::size_t place) { return standin::AddressOf(begin + place); });
  for (const auto& [in, at, to] : standin::kPointers) {
    const bool isImage = in == Object::Image;
    const std::byte* const holder =
        isImage ? reinterpret_cast<const std::byte*>(&expectedStatics) : expected.data() + places[Index(in)];
    const bool isThere = isImage ? linked || to != Object::WorldCharacters : IsReadable(Index(in));
    found[Index(to)] = isThere ? standin::Load<std::uint64_t>(holder + at) : 0;
  }
}

void HostImage::Set(AnyValue value, double number, std::size_t index) {
  if (Writes(value)) {
    const standin::ValueType type = standin::kValues[value.row].type;
    std::byte* const place = expectedAt[value.row] + index * standin::WidthOf(type);
    standin::StoreNumber(type, number, place);
    standin::StoreNumber(type, number, begin + (place - expected.data()));
  }
}

void HostImage::SetFault(Object part, Fault fault) {
  Fault& current = faults[Index(part)];
  if (current == fault) {
    return;
  }
  const standin::ValueRow& value = *std::ranges::find(standin::kValues, part, &standin::ValueRow::in);
  const std::size_t page = (places[Index(part)] + value.at) / kPageSize;
  if (current == Fault::Broken) {
    world.Mend(value.name);
  }
  if (fault == Fault::Broken) {
    world.Break(value.name);
  }
  using platform::Protection;
  constexpr Protection kBy[] = {Protection::ReadWrite, Protection::ReadWrite, Protection::NoAccess, Protection::Read};
  platform::NativeProtection previous = 0;
  if (!platform::Protect(reinterpret_cast<std::uintptr_t>(begin + page * kPageSize), 1,
                         kBy[static_cast<std::size_t>(fault)], previous)) {
    throw std::runtime_error("a page's protection can't be changed");
  }
  current = fault;
  isGone[page] = fault == Fault::Gone;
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
  FollowPointers();
}

void HostImage::SetLoading(bool isLoading) {
  loading = isLoading;
  world.SetLoading(isLoading);
  Adopt(world.CharacterCount());
}

void HostImage::Adopt(std::size_t firstCharacter) {
  for (const Range& range : watched) {
    if (!isGone[range.first / kPageSize]) {
      Adopt(begin + range.first, range.size);
    }
  }
  for (std::size_t i = firstCharacter; i < world.CharacterCount(); ++i) {
    Adopt(standin::BytesAt(world.Character(i)), character::kSize);
  }
  expectedStatics = standin::image::Cells();
  FollowPointers();
}

std::string HostImage::NameOf(std::size_t offset) const {
  for (std::size_t i = 0; i < std::size(standin::kValues); ++i) {
    const standin::ValueRow& row = standin::kValues[i];
    const std::ptrdiff_t from = expected.data() + offset - expectedAt[i];
    if (row.in != Object::Image && from >= 0 &&
        static_cast<std::size_t>(from) < row.count * standin::WidthOf(row.type)) {
      return std::string(row.name) + "+" + std::to_string(from);
    }
  }
  return "a byte of no name, " + std::to_string(offset) + " from the start";
}

// Within a page that may be gone, or in characters.
void HostImage::Compare(const Range& range) const {
  if (isGone[range.first / kPageSize] ||
      std::memcmp(begin + range.first, expected.data() + range.first, range.size) == 0) {
    return;
  }
  std::size_t at = range.first;
  while (begin[at] == expected[at]) {
    ++at;
  }
  throw std::runtime_error("the host's " + NameOf(at) + " holds " + std::to_string(std::to_integer<int>(begin[at])) +
                           ", expected " + std::to_string(std::to_integer<int>(expected[at])));
}

void HostImage::CheckCharacters() const {
  Compare({pristine.size(), world.Bytes().size() - pristine.size()});
}

void HostImage::Check(bool everywhere) const {
  if (std::memcmp(&standin::image::Cells(), &expectedStatics, sizeof expectedStatics) != 0) {
    throw std::runtime_error("the host's variables or switches differ");
  }
  if (isPatched ? code[0] != 0x90 || code[1] != 0x90 : !std::ranges::equal(code, jump)) {
    throw std::runtime_error(isPatched ? "the host's code is not patched" : "the host's code is patched");
  }
  for (const Range& range : watched) {
    Compare(range);
  }
  for (std::size_t page = 0; everywhere && page < pristine.size(); page += kPageSize) {
    Compare({page, kPageSize});
  }
  if (everywhere) {
    CheckCharacters();
  }
}
