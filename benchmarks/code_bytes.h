// Real machine code for the search benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// Fills `bytes` with the largest code segment of any installed program or library, repeated if it is too short. Returns
// the path of that program or library. Exits with a message if none has code.
std::filesystem::path FillWithCode(std::span<std::uint8_t> bytes);
