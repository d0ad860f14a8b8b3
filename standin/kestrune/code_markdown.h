// The effect codes as a document.
#pragma once

#include <string>

namespace kestrune {

// docs/effects.md: every code in Markdown tables, from the bridge's own catalogue. Any thread.
[[nodiscard]] std::string CodesAsMarkdown();

}  // namespace kestrune
