#include "standin/kestrune/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace kestrune {
namespace {

constexpr std::size_t kUsualColumns = 80;

struct TerminalMode {
  bool isChanged = false;
  termios before{};
};

TerminalMode theMode;

}  // namespace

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

bool BeginKeyInput() noexcept {
  if (tcgetattr(STDIN_FILENO, &theMode.before) != 0) {
    return false;
  }
  termios mode = theMode.before;
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  theMode.isChanged = tcsetattr(STDIN_FILENO, TCSADRAIN, &mode) == 0;
  return theMode.isChanged;
}

void EndKeyInput() noexcept {
  if (theMode.isChanged) {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &theMode.before);
    theMode.isChanged = false;
  }
}

std::size_t ReadKeys(char* bytes, std::size_t size) noexcept {
  ssize_t got = 0;
  do {
    got = read(STDIN_FILENO, bytes, size);
  } while (got < 0 && errno == EINTR);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

}  // namespace kestrune
