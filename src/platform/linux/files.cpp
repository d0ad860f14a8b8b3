#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FileHandle CreateOrTruncate(const std::filesystem::path& path) noexcept {
  constexpr mode_t kEveryoneMayRead = 0644;
  int file;
  do {
    file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, kEveryoneMayRead);
  } while (file < 0 && errno == EINTR);
  return file < 0 ? FileHandle::Invalid : FileHandle{file};
}

bool Append(FileHandle file, const void* bytes, std::size_t size) noexcept {
  ssize_t written;
  do {
    written = write(static_cast<int>(file), bytes, size);
  } while (written < 0 && errno == EINTR);
  return written >= 0 && static_cast<std::size_t>(written) == size;
}

void Close(FileHandle file) noexcept {
  if (file != FileHandle::Invalid) {
    close(static_cast<int>(file));
  }
}

}  // namespace platform
