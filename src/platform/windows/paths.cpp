#include "platform/paths.h"

#include <windows.h>

#include <shlobj.h>

#include <exception>

namespace platform {

const PathView kPathSeparators = L"\\/";

namespace {

// Returns the path of `module`'s file, or of the process's executable if `module` is null. Empty on failure.
Path ModuleFile(HMODULE module) noexcept {
  try {
    constexpr DWORD kMaxUnits = 32768;  // the longest path that Windows supports, with its NUL
    Path name(kMaxUnits, L'\0');
    const DWORD length = GetModuleFileNameW(module, name.data(), kMaxUnits);
    if (length >= kMaxUnits) {
      return {};
    }
    name.resize(length);
    return name;
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

Path LibraryFile(ModuleHandle module) noexcept {
  if (module == nullptr) {
    return {};
  }
  return ModuleFile(static_cast<HMODULE>(const_cast<void*>(module)));
}

Path HostExecutableFile() noexcept {
  return ModuleFile(nullptr);
}

Path LocalApplicationDataFolder() noexcept {
  wchar_t folder[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) {
    return {};
  }
  try {
    return folder;
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace platform
