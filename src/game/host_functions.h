// Calls to the host's own functions, and the one patch of its code.
#pragma once

#include <cstdint>

namespace game {

// Calls the host's function that warps the player to a grace. False when the warp function or its context is missing or
// the call faulted; true only means that the call returned. Worker thread.
[[nodiscard]] bool warp_to(std::int32_t graceId) noexcept;

// Calls the host's function that grants `quantity` of an item; the id includes the host's category bits. False when the
// function or the item manager is missing or the call faulted; true only means that the call returned. Worker thread.
[[nodiscard]] bool grant_item(std::uint32_t itemId, std::uint32_t quantity) noexcept;

// Turns the host's sight check off by replacing its jump with two no-operation instructions. True if it is off now.
// Worker thread.
[[nodiscard]] bool set_hidden_patch() noexcept;

// Restores the jump. True if it is there now. Worker thread.
[[nodiscard]] bool clear_hidden_patch() noexcept;

// Forgets the jump's address and the patch. Worker thread.
void forget_hidden_patch() noexcept;

}  // namespace game
