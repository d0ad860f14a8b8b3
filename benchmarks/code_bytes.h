// Real machine code to search.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// Fills `bytes` with the code of the installed program or library that holds the most of it, over and over where that
// is less; tells which. Ends the program with a message when there is none.
std::filesystem::path FillWithCode(std::span<std::uint8_t> bytes);
