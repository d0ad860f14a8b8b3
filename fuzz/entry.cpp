// What libFuzzer calls; one program for each target, whose name the build gives.
#include <cstddef>
#include <cstdint>

#include "fuzz/target.h"

// What the checks cost is mostly bookkeeping of memory: without the calls that led to an allocation, which fuzz_replay
// under AddressSanitizer tells, and with a shorter queue of freed memory, inputs run half as fast again.
extern "C" const char* __asan_default_options() {
  return "malloc_context_size=0:quarantine_size_mb=4:thread_local_quarantine_size_kb=64";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::Target* const target = fuzz::FindTarget(FUZZ_TARGET);
  fuzz::Require(target != nullptr, "every program has its target");
  target->run({reinterpret_cast<const char*>(data), size});
  return 0;
}
