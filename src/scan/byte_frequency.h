// Byte frequencies in 64-bit x86 code. They decide which bytes of a pattern are searched for first.
#pragma once

#include <array>
#include <cstdint>

namespace scan {

// Occurrences per million bytes, counted in the code of compilers and system libraries, built by GCC and Clang for both
// 64-bit calling conventions.
// clang-format off
inline constexpr std::array<std::uint32_t, 256> kBytesPerMillion = {
    143587,  20617,   7812,   6801,   8373,   8974,   3173,   2577,  11049,   2093,   1381,   1289,   2093,   4487,   1047,  33493,
      8373,   2762,    977,    977,   1700,   4487,    793,    691,   3645,    740,    601,    601,    977,    850,    523,   8373,
      6346,    850,    601,    523,  31250,   2244,    456,    456,   5154,   1822,    644,    740,    977,    850,   2093,    601,
      4487,   6346,    488,    691,    977,   1122,    523,    523,   3645,   3906,    601,   1381,   1700,   1700,    561,    691,
      6801,  13602,   1202,   2960,  15625,   5154,   1480,   1480,  66986,   7812,    850,   1202,  19237,   2960,    793,    740,
      3645,   1289,    644,   2762,   4187,   2244,   2244,   2093,   2405,   1202,    601,   3173,   2762,   2405,   2577,   1953,
      2093,    456,    488,   1047,   1480,    977,   9618,    456,   1822,    561,    523,    601,   1700,    561,    977,   1122,
      1700,    523,    977,   1047,   7289,   4809,   1047,    911,   1700,    601,    523,    911,   2405,    793,    977,   1202,
      4487,   2577,    740,  15625,  13602,  11049,    850,    911,   2093,  41235,    561,  25383,   1586,  16746,    601,    561,
     11842,    456,    456,    488,   1953,    601,    425,    397,    977,    523,    370,    345,    850,    397,    370,    397,
      1122,    370,    370,    456,    691,    488,    523,    345,   1202,    456,    561,    425,    793,    397,    370,    644,
      1122,    425,    397,    397,    977,    425,   2577,   2405,   3173,   2960,   2577,    691,   1586,    644,   1953,   1586,
      9618,   4809,   2577,   5921,   3906,   1700,   3173,   5524,   1953,   2762,   1047,   1202,   1047,    793,   1047,   1122,
      2244,   1480,   2960,   1289,    691,    911,   1202,    911,   1953,   1700,   1202,   1480,    561,    601,    850,   1480,
      2960,   1202,   1289,    691,    911,    740,    977,   1122,  14579,   6801,   1480,   3401,   2960,   1480,   1202,   1822,
      2244,   1700,   1953,   3401,    740,    850,   4487,   1822,   3173,   1953,   2093,   1586,   1586,   2762,   5154,  44194,
};
// clang-format on

// Two frequent bytes that often follow each other in an instruction or in padding. The pair occurs `factor` times as
// often as the frequencies of its bytes alone suggest.
struct FrequentPair {
  std::uint8_t first;
  std::uint8_t second;
  std::uint8_t factor;
};
// clang-format off
inline constexpr FrequentPair kFrequentPairs[] = {
    {0xFF, 0xFF, 10}, {0x48, 0x8B, 8}, {0x48, 0x8D, 8}, {0x4C, 0x89, 9}, {0x44, 0x24, 16},
    {0x0F, 0x1F, 28}, {0x90, 0x90, 64}, {0x0F, 0x84, 11}, {0x84, 0x24, 10}, {0x4C, 0x8D, 13},
    {0x49, 0x89, 8}, {0x0F, 0x85, 9}, {0x24, 0x20, 15}, {0x85, 0xC0, 28},
};
// clang-format on

}  // namespace scan
