#include "standin/kestrune/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace kestrune {

bool InputIsTerminal() noexcept {
  return isatty(STDIN_FILENO) != 0;
}

bool EnableEscapes() noexcept {
  const char* kind = std::getenv("TERM");
  return isatty(STDOUT_FILENO) != 0 && kind != nullptr && std::string_view(kind) != "dumb";
}

std::size_t TerminalColumns() noexcept {
  winsize size{};
  return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : kUsualColumns;
}

std::shared_ptr<void> TakeSingleKeys() {
  termios before{};
  if (tcgetattr(STDIN_FILENO, &before) != 0) {
    return nullptr;
  }
  termios mode = before;
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &mode);
  return {nullptr, [before](void*) { tcsetattr(STDIN_FILENO, TCSADRAIN, &before); }};
}

std::filesystem::path HistoryFile() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
    return std::filesystem::path(state) / "kestrune/history";
  }
  const char* home = std::getenv("HOME");
  return home == nullptr || *home != '/' ? "" : std::filesystem::path(home) / ".local/state/kestrune/history";
}

std::string ReadKeys() {
  char bytes[256];
  const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
  return got > 0 ? std::string(bytes, static_cast<std::size_t>(got)) : kTerminalGone;
}

}  // namespace kestrune
