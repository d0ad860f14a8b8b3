// How often each byte stands in 64-bit code, for telling which bytes of a pattern are worth looking for first.
#pragma once

#include <array>
#include <cstdint>

namespace game {

// Tenths of the binary logarithm, 140 for a certainty: a byte of value v is one in 2^((140 - v) / 10). Sums therefore
// compare sequences. Counted over the code of compilers and system libraries, built by GCC and Clang for both calling
// conventions.
// clang-format off
inline constexpr std::array<std::uint8_t, 256> kByteFrequency = {
    112,  84,  70,  68,  71,  72,  57,  54,  75,  51,  45,  44,  51,  62,  41,  91,
     71,  55,  40,  40,  48,  62,  37,  35,  59,  36,  33,  33,  40,  38,  31,  71,
     67,  38,  33,  31,  90,  52,  29,  29,  64,  49,  34,  36,  40,  38,  51,  33,
     62,  67,  30,  35,  40,  42,  31,  31,  59,  60,  33,  45,  48,  48,  32,  35,
     68,  78,  43,  56,  80,  64,  46,  46, 101,  70,  38,  43,  83,  56,  37,  36,
     59,  44,  34,  55,  61,  52,  52,  51,  53,  43,  33,  57,  55,  53,  54,  50,
     51,  29,  30,  41,  46,  40,  73,  29,  49,  32,  31,  33,  48,  32,  40,  42,
     48,  31,  40,  41,  69,  63,  41,  39,  48,  33,  31,  39,  53,  37,  40,  43,
     62,  54,  36,  80,  78,  75,  38,  39,  51,  94,  32,  87,  47,  81,  33,  32,
     76,  29,  29,  30,  50,  33,  28,  27,  40,  31,  26,  25,  38,  27,  26,  27,
     42,  26,  26,  29,  35,  30,  31,  25,  43,  29,  32,  28,  37,  27,  26,  34,
     42,  28,  27,  27,  40,  28,  54,  53,  57,  56,  54,  35,  47,  34,  50,  47,
     73,  63,  54,  66,  60,  48,  57,  65,  50,  55,  41,  43,  41,  37,  41,  42,
     52,  46,  56,  44,  35,  39,  43,  39,  50,  48,  43,  46,  32,  33,  38,  46,
     56,  43,  44,  35,  39,  36,  40,  42,  79,  68,  46,  58,  56,  46,  43,  49,
     52,  48,  50,  58,  36,  38,  62,  49,  57,  50,  51,  47,  47,  55,  64,  95,
};
// clang-format on
inline constexpr std::uint8_t kAnyByteFrequency = 140;

// The frequent pairs that stand together far more often than the frequencies of their bytes say, as bytes of one
// instruction or as padding do: how much more often, in the same tenths. A sequence that holds one is less rare by as
// much.
struct FrequentPair {
  std::uint8_t first;
  std::uint8_t second;
  std::uint8_t more;
};
// clang-format off
inline constexpr FrequentPair kFrequentPairs[] = {
    {0xFF, 0xFF, 33}, {0x48, 0x8B, 30}, {0x48, 0x8D, 30}, {0x4C, 0x89, 32}, {0x44, 0x24, 40},
    {0x0F, 0x1F, 48}, {0x90, 0x90, 60}, {0x0F, 0x84, 35}, {0x84, 0x24, 33}, {0x4C, 0x8D, 37},
    {0x49, 0x89, 30}, {0x0F, 0x85, 31}, {0x24, 0x20, 39}, {0x85, 0xC0, 48},
};
// clang-format on

}  // namespace game
