// What the bridge has the host's own code do.
#pragma once

#include <cstdint>

namespace game {

// Has the host warp the player to a grace. False when the warp function or its context is missing or the call faulted;
// true says only that it returned. Worker thread.
[[nodiscard]] bool warp_to(std::int32_t graceId) noexcept;

// Has the host grant `quantity` of an item; the id carries the host's category bits. False when the function or the
// item manager is missing or the call faulted; true says only that it returned. Worker thread.
[[nodiscard]] bool grant_item(std::uint32_t itemId, std::uint32_t quantity) noexcept;

// Turns the host's sight check off by two no-operation instructions over its jump; true when it is off now. Worker
// thread.
[[nodiscard]] bool set_hidden_patch() noexcept;

// Puts the jump back; true when it is there now. Worker thread.
[[nodiscard]] bool clear_hidden_patch() noexcept;

// Forgets where the jump is and that it was patched, as at load. Worker thread.
void forget_hidden_patch() noexcept;

}  // namespace game
