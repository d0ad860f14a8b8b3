// What libFuzzer calls; one program for each target, whose name the build gives.
#include <cstddef>
#include <cstdint>

#include "fuzz/target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::Target* const target = fuzz::FindTarget(FUZZ_TARGET);
  fuzz::Require(target != nullptr, "every program has its target");
  target->run({reinterpret_cast<const char*>(data), size});
  return 0;
}
