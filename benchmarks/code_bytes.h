// Real machine code for the search benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// Fills `bytes` with the largest code segment in the files of the system's libraries and GCC, repeated if it is too
// short. Returns the path of that file. Exits with a message if no file has code.
std::filesystem::path FillWithCode(std::span<std::uint8_t> bytes);
