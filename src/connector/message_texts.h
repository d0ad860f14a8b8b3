// Builds the messages that the bridge sends, without the 0 byte at the end. All functions may throw std::bad_alloc. Any
// thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Escapes quote, backslash, LF, CR and TAB in `text`. Copies all other bytes.
std::string JsonEscape(std::string_view text);

// `status` is an EffectStatus number. Leaves out the "message" key if `message` is empty.
std::string ResponseText(std::uint32_t id, std::int32_t status, std::string_view message);

// Like ResponseText, with the remaining time in milliseconds.
std::string TimedResponseText(std::uint32_t id, std::int32_t status, std::string_view message,
                              std::int32_t timeRemaining);

// `state` is a GameState number.
std::string GameUpdateText(std::uint32_t requestId, std::int32_t state);

std::string EchoReplyText(std::uint32_t id);
