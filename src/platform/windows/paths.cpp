#include "platform/paths.h"

#include <windows.h>

#include <shlobj.h>

#include <exception>
#include <string>

namespace platform {
namespace {

// A null module is the process's executable.
std::filesystem::path ModuleFile(HMODULE module) noexcept {
  try {
    constexpr DWORD kLongestPath = 32768;  // with its terminating zero
    std::wstring name(kLongestPath, L'\0');
    const DWORD length = GetModuleFileNameW(module, name.data(), kLongestPath);
    if (length >= kLongestPath) return {};
    name.resize(length);
    return name;
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

std::filesystem::path LibraryFile(ModuleHandle module) noexcept {
  if (module == nullptr) return {};
  return ModuleFile(static_cast<HMODULE>(const_cast<void*>(module)));
}

std::filesystem::path HostExecutableFile() noexcept {
  return ModuleFile(nullptr);
}

std::filesystem::path LocalApplicationDataFolder() noexcept {
  wchar_t folder[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
  try {
    return folder;
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace platform
