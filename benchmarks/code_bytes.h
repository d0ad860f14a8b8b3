// Real machine code to search.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// Fills `bytes` with the code of the installed program or library that has the most, repeated if it is too short.
// Returns its name. Ends the program with a message when there is none.
std::filesystem::path FillWithCode(std::span<std::uint8_t> bytes);
