// Every text the bridge sends, without the 0 byte that ends it on the wire. All functions are pure and throw
// std::bad_alloc; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// `text` with quote, backslash, LF, CR and TAB escaped and every other byte as it is.
std::string JsonEscape(std::string_view text);

// The "message" key is left out when `message` is empty.
std::string ResponseText(std::uint32_t id, std::int32_t status, std::string_view message);

// `timeRemaining` in milliseconds.
std::string TimedResponseText(std::uint32_t id, std::int32_t status, std::string_view message,
                              std::int32_t timeRemaining);

// `state` is a GameState number.
std::string GameUpdateText(std::uint32_t requestId, std::int32_t state);

std::string EchoReplyText(std::uint32_t id);
