// Calls to the host's own functions, and the only patch that the bridge makes to the host's code.
#pragma once

#include <cstdint>

namespace game {

// Calls the host's function that warps the player to a grace. Returns false if the warp context is missing or
// `guarded_call` fails. True only means that the call returned. Worker thread.
[[nodiscard]] bool warp_to(std::int32_t graceId) noexcept;

// Calls the host's function that grants `quantity` of an item. `itemId` includes the category bits. Returns false if
// the item manager is missing or `guarded_call` fails. True only means that the call returned. Worker thread.
[[nodiscard]] bool grant_item(std::uint32_t itemId, std::uint32_t quantity) noexcept;

// Turns off the host's sight check by replacing its jump with two no-operation instructions. Returns true if the check
// is off afterwards. Worker thread.
[[nodiscard]] bool set_hidden_patch() noexcept;

// Restores the jump. Returns true if the patch is gone afterwards. Worker thread.
[[nodiscard]] bool clear_hidden_patch() noexcept;

// Forgets the jump's address and the patch, without restoring the jump. Worker thread.
void forget_hidden_patch() noexcept;

}  // namespace game
