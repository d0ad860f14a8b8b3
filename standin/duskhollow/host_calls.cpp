#include "standin/duskhollow/host_calls.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "standin/duskhollow/cells.h"
#include "support/no_destructor.h"

namespace standin::host_calls {
namespace {

struct State {
  std::mutex lock;
  std::vector<HostCall> calls;
  std::uint64_t warpCount = 0;
};

// Never destroyed: the bridge's threads may call host functions while the process ends.
State& TheState() {
  static NoDestructor<State> state;
  return *state;
}

void Note(const HostCall& call) {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  state.calls.push_back(call);
  state.warpCount += call.isWarp ? 1 : 0;
}

// Offsets of the item request record's fields, and the sizes of the record and the result buffer.
constexpr std::size_t kCount = 0x00;
constexpr std::size_t kItemId = 0x04;
constexpr std::size_t kQuantity = 0x08;
constexpr std::size_t kThird = 0x0C;
constexpr std::size_t kFourth = 0x10;
constexpr std::size_t kRest = 0x14;
constexpr std::size_t kRecordSize = 0x20;
constexpr std::size_t kResultSize = 64;

}  // namespace

__attribute__((ms_abi)) void Warp(std::uint64_t a, std::uint64_t b, std::int64_t id) {
  Note({.isWarp = true, .argument = id, .context = {a, b}, .blank = true});
}

__attribute__((ms_abi)) void Grant(std::uint64_t manager, const void* record, void* result, std::uint64_t fourth) {
  const auto* fields = static_cast<const std::byte*>(record);
  auto* const answer = static_cast<std::byte*>(result);
  const auto isZero = [](std::byte byte) { return byte == std::byte{0}; };
  const bool blank =
      std::all_of(fields + kRest, fields + kRecordSize, isZero) && std::all_of(answer, answer + kResultSize, isZero);
  std::fill_n(answer, kResultSize, std::byte{0xFF});
  Note({.context = {manager, fourth},
        .count = Load<std::uint32_t>(fields + kCount),
        .itemId = Load<std::uint32_t>(fields + kItemId),
        .quantity = Load<std::uint32_t>(fields + kQuantity),
        .third = Load<std::int32_t>(fields + kThird),
        .fourth = Load<std::int32_t>(fields + kFourth),
        .blank = blank,
        .record = AddressOf(record),
        .result = AddressOf(result)});
}

std::vector<HostCall> Take() {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  return std::exchange(state.calls, {});
}

std::uint64_t WarpCount() {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  return state.warpCount;
}

}  // namespace standin::host_calls

namespace standin {
namespace {

constexpr std::size_t kRequestByte = 0x44;
constexpr std::size_t kPosition = 0xB0;
constexpr std::size_t kId = 0xF0;
constexpr std::size_t kSecondId = 0xF4;
constexpr std::size_t kValueB = 0xF8;
constexpr std::size_t kModel = 0x100;
constexpr std::size_t kModelLength = 6;  // UTF-16 units, including the final 0
constexpr std::size_t kMode = 0x178;
constexpr std::size_t kValueA = 0x17C;

std::string ModelName(const std::byte* at) {
  std::string name;
  for (std::size_t i = 0; i < kModelLength; ++i) {
    const auto character = Load<std::uint16_t>(at + i * sizeof(std::uint16_t));
    if (character == 0) {
      break;
    }
    name += character > ' ' && character <= '~' ? static_cast<char>(character) : '?';
  }
  return name;
}

}  // namespace

std::optional<TakenSpawn> TakeRequest(std::byte* block) {
  // The bridge sets this byte last, and checks that it is 0 before it writes a request.
  std::atomic_ref requested(*reinterpret_cast<std::uint8_t*>(block + kRequestByte));
  if (requested.load(std::memory_order_acquire) == 0) {
    return std::nullopt;
  }
  TakenSpawn spawn{.id = Load<std::uint32_t>(block + kId),
                   .secondId = Load<std::uint32_t>(block + kSecondId),
                   .mode = Load<std::int32_t>(block + kMode),
                   .valueA = Load<std::int32_t>(block + kValueA),
                   .valueB = Load<std::uint32_t>(block + kValueB),
                   .model = ModelName(block + kModel),
                   .x = Load<float>(block + kPosition),
                   .y = Load<float>(block + kPosition + 4),
                   .z = Load<float>(block + kPosition + 8)};
  requested.store(0, std::memory_order_release);
  return spawn;
}

}  // namespace standin
