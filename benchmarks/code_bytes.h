// Real machine code to search.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

// Fills `bytes` with the largest code segment of the installed files, repeated if it is too short. Returns the file's
// name. Exits with a message if no installed file has code.
std::filesystem::path FillWithCode(std::span<std::uint8_t> bytes);
