// Real machine code to search.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// Fills `bytes` with the code of the largest program or library installed, repeated if it is too short. Returns its
// path. Ends the program with a message if there is none.
std::filesystem::path FillWithCode(std::span<std::uint8_t> bytes);
