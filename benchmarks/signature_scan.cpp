// Measures the search for the host's signatures in 64 MiB of real code, compared with other searches and with a single
// read of the code.
#include <benchmark/benchmark.h>
#include <hs/hs.h>
#include <immintrin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "benchmarks/code_bytes.h"
#include "game/game_link.h"
#include "game/signature_scan.h"
#include "game/signatures.h"
#include "platform/memory.h"
#include "scan/search.h"

// On Linux, platform::MainModule reads the module's address from this variable.
extern "C" __attribute__((visibility("default"))) std::uintptr_t duskhollow_main_module;
std::uintptr_t duskhollow_main_module = 0;

namespace {

using game::Signature;
using platform::kPageSize;
using platform::Protection;

constexpr std::size_t kSize = std::size_t{64} << 20;

// The host's image: a page with the header, then the code.
alignas(kPageSize) std::uint8_t image[kPageSize + kSize];
const std::span<std::uint8_t> code(image + kPageSize, kSize);

void Protect(std::size_t offset, std::size_t size, Protection protection) {
  platform::NativeProtection previous;
  if (!platform::Protect(reinterpret_cast<std::uintptr_t>(image) + offset, size, protection, previous)) {
    std::cerr << "the image's pages can't be protected\n";
    std::exit(2);
  }
}

// A byte-by-byte search. Every other search must return the same result.
const std::uint8_t* FirstMatch(const std::uint8_t* begin, const std::uint8_t* end, const Signature& signature) {
  for (const std::uint8_t* start = begin; static_cast<std::size_t>(end - start) >= signature.length; ++start) {
    std::size_t i = 0;
    while (i < signature.length && (signature.mask[i] != 'x' || start[i] == signature.bytes[i])) {
      ++i;
    }
    if (i == signature.length) {
      return start;
    }
  }
  return nullptr;
}

// Writes the signature at `offset` and breaks every earlier match.
void Plant(const Signature& signature, std::size_t offset) {
  std::uint8_t* const planted = code.data() + offset;
  for (std::size_t i = 0; i < signature.length; ++i) {
    planted[i] = signature.mask[i] == 'x' ? signature.bytes[i] : std::uint8_t{0x11};
  }
  for (const std::uint8_t* match; (match = FirstMatch(code.data(), code.data() + kSize, signature)) < planted;) {
    image[match - image] ^= 0xFF;
  }
}

std::vector<Signature> InitSignatures() {
  std::vector<Signature> all;
  for (const game::SignatureRow& row : game::kSignatures) {
    all.push_back(row.signature);
  }
  all.push_back(game::kItemFunction.signature);
  all.push_back(game::kItemReference.signature);
  return all;
}

// Writes the fields of a PE header that the bridge reads to get the image's size.
void StoreHeader() {
  constexpr std::uint32_t kNtHeader = 0x80;
  constexpr std::uint32_t kImageSize = sizeof image;
  constexpr char kMark[2] = {'M', 'Z'};
  constexpr char kSignature[4] = {'P', 'E'};
  std::memcpy(image, kMark, sizeof kMark);
  std::memcpy(image + 0x3C, &kNtHeader, sizeof kNtHeader);
  std::memcpy(image + kNtHeader, kSignature, sizeof kSignature);
  std::memcpy(image + kNtHeader + 0x50, &kImageSize, sizeof kImageSize);
}

// Builds the image. All signatures are near its end, so every search reads nearly all of it.
void BuildImage() {
  benchmark::AddCustomContext("code", FillWithCode(code).string());
  benchmark::AddCustomContext("path", scan::FastestLoops().name);
  const std::vector<Signature> signatures = InitSignatures();
  for (std::size_t i = 0; i < signatures.size(); ++i) {
    Plant(signatures[i], kSize - (i + 1) * kPageSize);
  }
  StoreHeader();
  Protect(0, kPageSize, Protection::Read);
  Protect(kPageSize, kSize, Protection::ReadExecute);
  duskhollow_main_module = reinterpret_cast<std::uintptr_t>(image);
}

void CountCode(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * std::int64_t{kSize});
}

// Reads all bytes once, for comparison with the searches.
[[gnu::target("avx2")]] void ReadCode(benchmark::State& state) {
  constexpr std::size_t kVectors = 4;
  for (auto iteration : state) {
    __m256i sums[kVectors] = {};
    for (std::size_t at = 0; at < kSize; at += sizeof sums) {
      const auto* const vectors = reinterpret_cast<const __m256i*>(code.data() + at);
      for (std::size_t i = 0; i < kVectors; ++i) {
        sums[i] = _mm256_add_epi8(sums[i], _mm256_load_si256(vectors + i));
      }
    }
    benchmark::DoNotOptimize(sums);
  }
  CountCode(state);
}

void FindByteByByte(benchmark::State& state, const Signature& signature) {
  for (auto iteration : state) {
    benchmark::DoNotOptimize(FirstMatch(code.data(), code.data() + kSize, signature));
  }
  CountCode(state);
}

void Scan(benchmark::State& state, const Signature& signature) {
  const game::ModuleRange range = {reinterpret_cast<std::uintptr_t>(image), sizeof image};
  const auto expected = reinterpret_cast<std::uintptr_t>(FirstMatch(code.data(), code.data() + kSize, signature));
  for (auto iteration : state) {
    if (game::scan(range, signature.bytes.data(), signature.mask.data()) != expected) {
      state.SkipWithError("not where the rule finds it");
      break;
    }
  }
  CountCode(state);
}

void Init(benchmark::State& state) {
  // If this page were readable, `game::init` would use the fixed offsets and ignore the item signatures.
  constexpr std::size_t kLegacyPage = game::kLegacyItemReference / kPageSize * kPageSize;
  Protect(kLegacyPage, kPageSize, Protection::NoAccess);
  for (auto iteration : state) {
    game::forget_link();
    if (!game::init() || game::host_globals().item == 0) {
      state.SkipWithError("not everything was found");
      break;
    }
  }
  Protect(kLegacyPage, kPageSize, Protection::ReadExecute);
  CountCode(state);
}

// Searches for all signatures in one pass, as `game::init` does, but with `loops` instead of the fastest loops.
void FindAll(benchmark::State& state, const std::vector<Signature>& signatures, const scan::CandidateLoops& loops) {
  std::vector<scan::Target> targets;
  targets.reserve(signatures.size());
  for (const Signature& signature : signatures) {
    targets.push_back({scan::MakePattern(signature.bytes.data(), signature.mask.data())});
  }
  const scan::Filter filter = scan::MakeFilter(targets);
  for (auto iteration : state) {
    std::vector<scan::Target> found = targets;
    scan::FindAll(code.data(), kSize, 1, filter, found, loops);
    if (std::ranges::any_of(found, &scan::IsPending)) {
      state.SkipWithError("not everything was found");
      break;
    }
  }
  CountCode(state);
}

std::string HyperscanPattern(const Signature& signature) {
  std::string pattern;
  for (std::size_t i = 0; i < signature.length; ++i) {
    char byte[5];
    std::snprintf(byte, sizeof byte, "\\x%02x", unsigned{signature.bytes[i]});
    pattern += signature.mask[i] == 'x' ? byte : ".";
  }
  return pattern;
}

// Reports only the first match of each pattern, as the other searches do.
void FindByHyperscan(benchmark::State& state, const std::vector<Signature>& signatures) {
  std::vector<std::string> texts;
  std::ranges::transform(signatures, std::back_inserter(texts), &HyperscanPattern);
  std::vector<const char*> patterns;
  std::ranges::transform(texts, std::back_inserter(patterns), &std::string::c_str);
  const std::vector<unsigned> flags(patterns.size(), HS_FLAG_DOTALL | HS_FLAG_SINGLEMATCH);
  std::vector<unsigned> ids(patterns.size());
  std::iota(ids.begin(), ids.end(), 0U);
  hs_database_t* database = nullptr;
  hs_compile_error_t* error = nullptr;
  hs_scratch_t* scratch = nullptr;
  if (hs_compile_multi(patterns.data(), flags.data(), ids.data(), static_cast<unsigned>(patterns.size()), HS_MODE_BLOCK,
                       nullptr, &database, &error) != HS_SUCCESS ||
      hs_alloc_scratch(database, &scratch) != HS_SUCCESS) {
    state.SkipWithError("hyperscan does not take the patterns");
    return;
  }
  for (auto iteration : state) {
    std::size_t found = 0;
    hs_scan(
        database, reinterpret_cast<const char*>(code.data()), kSize, 0, scratch,
        [](unsigned, unsigned long long, unsigned long long, unsigned, void* count) {
          ++*static_cast<std::size_t*>(count);
          return 0;
        },
        &found);
    if (found != signatures.size()) {
      state.SkipWithError("not everything was found");
      break;
    }
  }
  hs_free_scratch(scratch);
  hs_free_database(database);
  CountCode(state);
}

void FindAllByTheRule(benchmark::State& state, const std::vector<Signature>& signatures) {
  for (auto iteration : state) {
    for (const Signature& signature : signatures) {
      benchmark::DoNotOptimize(FirstMatch(code.data(), code.data() + kSize, signature));
    }
  }
  CountCode(state);
}

// Registers searches for single signatures of four different lengths, and for all signatures together.
void RegisterAll() {
  using benchmark::RegisterBenchmark;
  const std::vector<Signature> all = InitSignatures();
  RegisterBenchmark("read", ReadCode);
  for (const game::SignatureRow& row :
       {game::kItemFunction, game::kItemReference, game::kSignatures[5], game::kSignatures[6]}) {
    const Signature& signature = row.signature;
    const std::string length = std::to_string(signature.length);
    RegisterBenchmark(("scan/" + length).c_str(), Scan, signature);
    RegisterBenchmark(("rule/" + length).c_str(), FindByteByByte, signature);
    RegisterBenchmark(("hyperscan/" + length).c_str(), FindByHyperscan, std::vector{signature});
  }
  RegisterBenchmark("init", Init);
  RegisterBenchmark("all/plain", FindAll, all, scan::kPlainLoops);
  if (scan::HasAvx2()) {
    RegisterBenchmark("all/AVX2", FindAll, all, scan::kAvx2Loops);
  }
  RegisterBenchmark("rule/all", FindAllByTheRule, all);
  RegisterBenchmark("hyperscan/all", FindByHyperscan, all);
}

}  // namespace

int main(int count, char** arguments) {
  benchmark::Initialize(&count, arguments);
  if (benchmark::ReportUnrecognizedArguments(count, arguments)) {
    return 2;
  }
  BuildImage();
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
}
