// Whether a person sits at the program's standard streams. For programs of ours; the bridge itself has no use for it.
#pragma once

namespace platform {

// True when standard input is a terminal. Any thread.
bool InputIsTerminal() noexcept;

// True when standard output is a terminal. Any thread.
bool OutputIsTerminal() noexcept;

}  // namespace platform
