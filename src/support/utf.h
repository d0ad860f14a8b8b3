// UTF-8 to UTF-16, strict.
#pragma once

#include <string>
#include <string_view>

// The UTF-16 form of `text`. Throws std::range_error("bad conversion") on overlong forms, surrogates, numbers above
// U+10FFFF and sequences that are cut short or out of place, and std::bad_alloc. Any thread.
std::u16string ToUtf16(std::string_view text);

// Throws what ToUtf16 would throw for `text`, but needs no memory. Any thread.
void RequireUtf8(std::string_view text);
