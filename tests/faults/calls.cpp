#include "tests/faults/calls.h"

namespace calls {
namespace {

struct State {
  bool counting = false;
  Fault fault;
  std::array<long, kKinds> counts = {};
};

constinit State theState;
thread_local constinit int bridgeDepth = 0;

}  // namespace

void Begin(const Fault& fault) {
  theState = {true, fault, {}};
}

void End() {
  theState.counting = false;
}

std::array<long, kKinds> Counts() {
  return theState.counts;
}

bool Fails(Kind kind) noexcept {
  if (!ByTheBridge() || !theState.counting) {
    return false;
  }
  const long number = ++theState.counts[static_cast<std::size_t>(kind)];
  const Fault& fault = theState.fault;
  return fault.number != 0 && kind == fault.kind && (fault.onwards ? number >= fault.number : number == fault.number);
}

AsTheBridge::AsTheBridge() noexcept {
  ++bridgeDepth;
}

AsTheBridge::~AsTheBridge() {
  --bridgeDepth;
}

bool ByTheBridge() noexcept {
  return bridgeDepth > 0;
}

}  // namespace calls
