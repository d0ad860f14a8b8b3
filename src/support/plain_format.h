// The few conversions that nearly every log line is made of, without the C library's general formatter.
#pragma once

#include <cstdarg>

// Formats as vsnprintf does where `format` holds only %s, %d, %u and %%, without widths or precisions: stores the text
// at `out`, at most up to `end` and without a NUL, and returns its end. Null, with what is stored unspecified, for any
// other format and for a null text, if there is room up to them. Any thread.
[[nodiscard]] char* FormatPlain(char* out, char* end, const char* format, std::va_list arguments) noexcept;
