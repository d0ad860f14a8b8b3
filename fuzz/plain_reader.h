// Requests read a second time, byte by byte and by other means than the bridge's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fuzz::plain {

// The value at the first or last place that counts as `key`; empty without any.
std::string Value(const std::string& text, const std::string& key, bool last);
std::optional<std::int32_t> Number(const std::string& text);
std::string Viewer(const std::string& text);
std::string Parameters(const std::string& text);

}  // namespace fuzz::plain
