// Whether bytes are UTF-8, as the JSON library sees it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace fuzz {

inline bool IsUtf8(std::string_view text) {
  try {
    static_cast<void>(nlohmann::json(std::string(text)).dump());
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

}  // namespace fuzz
