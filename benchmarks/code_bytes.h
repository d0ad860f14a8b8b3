// Real machine code for the search benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// Fills `bytes` with the largest code segment found in the installed files, repeated if it is too short. Returns the
// path of its file. Exits with a message if no installed file has code.
std::filesystem::path FillWithCode(std::span<std::uint8_t> bytes);
