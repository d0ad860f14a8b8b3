// Items by the host's own grant function.
#pragma once

#include <cstdint>

namespace game {

// Has the host grant `quantity` of an item; the id carries the host's category bits. False when the function or the
// item manager is missing or the call faulted; true says only that it returned. Worker thread.
[[nodiscard]] bool grant_item(std::uint32_t itemId, std::uint32_t quantity) noexcept;

}  // namespace game
