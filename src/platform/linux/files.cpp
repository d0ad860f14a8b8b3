#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace platform {
namespace {

struct Descriptor {
  int number;

  ~Descriptor() {
    if (number >= 0) {
      close(number);
    }
  }
};

}  // namespace

FileHandle CreateOrTruncate(const Path& path) noexcept {
  constexpr mode_t kEveryoneMayRead = 0644;
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, kEveryoneMayRead);
  return file < 0 ? FileHandle::Invalid : FileHandle{file};
}

bool Append(FileHandle file, const void* bytes, std::size_t size) noexcept {
  const ssize_t written = write(static_cast<int>(file), bytes, size);
  return written >= 0 && static_cast<std::size_t>(written) == size;
}

std::optional<std::string> ReadWholeFile(const Path& path) {
  const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.number < 0) {
    return std::nullopt;
  }
  std::string bytes;
  char piece[4096];
  ssize_t size;
  do {
    size = read(file.number, piece, sizeof piece);
    if (size < 0) {
      return std::nullopt;
    }
    bytes.append(piece, static_cast<std::size_t>(size));
  } while (size > 0);
  return bytes;
}

bool RemoveFile(const Path& path) noexcept {
  return unlink(path.c_str()) == 0;
}

bool RenameFile(const Path& from, const Path& to) noexcept {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool CreateFolder(const Path& path) noexcept {
  constexpr mode_t kFolderMode = 0755;
  return mkdir(path.c_str(), kFolderMode) == 0;
}

void Close(FileHandle file) noexcept {
  if (file != FileHandle::Invalid) {
    close(static_cast<int>(file));
  }
}

}  // namespace platform
