#include "platform/files.h"

#include <windows.h>

#include <limits>

namespace platform {
namespace {

HANDLE SystemHandle(FileHandle file) noexcept {
  return reinterpret_cast<HANDLE>(file);
}

}  // namespace

FileHandle CreateOrTruncate(const std::filesystem::path& path) noexcept {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return FileHandle{reinterpret_cast<std::intptr_t>(file)};
}

bool Append(FileHandle file, const void* bytes, std::size_t size) noexcept {
  if (size > std::numeric_limits<DWORD>::max()) {
    return false;
  }
  // Nobody else writes, so the file position is the end.
  DWORD written = 0;
  return WriteFile(SystemHandle(file), bytes, static_cast<DWORD>(size), &written, nullptr) != 0 && written == size;
}

void Close(FileHandle file) noexcept {
  if (file != FileHandle::Invalid) {
    CloseHandle(SystemHandle(file));
  }
}

}  // namespace platform
