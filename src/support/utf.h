// Strict conversion from UTF-8 to UTF-16.
#pragma once

#include <string>
#include <string_view>

// Converts `text` to UTF-16. Throws std::range_error("bad conversion") on overlong forms, surrogates, code points above
// U+10FFFF, truncated sequences and stray bytes. May throw std::bad_alloc. Any thread.
std::u16string ToUtf16(std::string_view text);

// Throws the same std::range_error as ToUtf16 if `text` is not UTF-8. Allocates no string. Any thread.
void RequireUtf8(std::string_view text);
