#include "platform/files.h"

#include <windows.h>

#include <limits>
#include <memory>

namespace platform {
namespace {

HANDLE SystemHandle(FileHandle file) noexcept {
  return reinterpret_cast<HANDLE>(file);
}

struct CloseHandleOf {
  void operator()(HANDLE file) const noexcept { CloseHandle(file); }
};

}  // namespace

FileHandle CreateOrTruncate(const Path& path) noexcept {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return FileHandle{reinterpret_cast<std::intptr_t>(file)};
}

bool Append(FileHandle file, const void* bytes, std::size_t size) noexcept {
  if (size > std::numeric_limits<DWORD>::max()) {
    return false;
  }
  // Only the bridge writes to the file, so the file position is always at the end.
  DWORD written = 0;
  return WriteFile(SystemHandle(file), bytes, static_cast<DWORD>(size), &written, nullptr) != 0 && written == size;
}

std::optional<std::string> ReadWholeFile(const Path& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  const std::unique_ptr<void, CloseHandleOf> closer(file);
  std::string bytes;
  char piece[4096];
  DWORD size = 0;
  do {
    if (ReadFile(file, piece, sizeof piece, &size, nullptr) == 0) {
      return std::nullopt;
    }
    bytes.append(piece, size);
  } while (size > 0);
  return bytes;
}

bool RemoveFile(const Path& path) noexcept {
  return DeleteFileW(path.c_str()) != 0;
}

bool RenameFile(const Path& from, const Path& to) noexcept {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool CreateFolder(const Path& path) noexcept {
  return CreateDirectoryW(path.c_str(), nullptr) != 0;
}

void Close(FileHandle file) noexcept {
  if (file != FileHandle::Invalid) {
    CloseHandle(SystemHandle(file));
  }
}

}  // namespace platform
