#include "standin/kestrune/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace kestrune {
namespace {

constexpr std::size_t kUsualColumns = 80;

std::optional<termios> theModeBefore;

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

KeyInput::KeyInput() noexcept {
  termios mode{};
  if (tcgetattr(STDIN_FILENO, &mode) != 0) {
    return;
  }
  theModeBefore = mode;
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &mode);
}

KeyInput::~KeyInput() {
  if (theModeBefore) {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &*theModeBefore);
    theModeBefore.reset();
  }
}

std::string KeyInput::Read() const {
  char bytes[256];
  ssize_t got = 0;
  do {
    got = read(STDIN_FILENO, bytes, sizeof bytes);
  } while (got < 0 && errno == EINTR);
  return got > 0 ? std::string(bytes, static_cast<std::size_t>(got)) : std::string();
}

}  // namespace kestrune
