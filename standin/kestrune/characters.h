// Steps through UTF-8 text. All functions are pure; text that is no UTF-8 gives some place inside it.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrune {

// The place of the character before or after `place`; `place` itself at the text's end.
std::size_t CharacterBefore(std::string_view text, std::size_t place);
std::size_t CharacterAfter(std::string_view text, std::size_t place);

std::size_t CountCharacters(std::string_view text);

}  // namespace kestrune
