// Real machine code for the search benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// Finds the largest code segment in the system's libraries and GCC's files. Fills `bytes` with it, repeated if it is
// too short. Returns the path of the segment's file. Exits with a message if no file has code.
std::filesystem::path FillWithCode(std::span<std::uint8_t> bytes);
