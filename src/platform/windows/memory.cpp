#include "platform/memory.h"

#include <windows.h>

namespace platform {
namespace {

DWORD NumberOf(Protection protection) noexcept {
  switch (protection) {
    case Protection::NoAccess:
      return PAGE_NOACCESS;
    case Protection::Read:
      return PAGE_READONLY;
    case Protection::ReadWrite:
      return PAGE_READWRITE;
    case Protection::ReadExecute:
      return PAGE_EXECUTE_READ;
    case Protection::ReadWriteExecute:
      return PAGE_EXECUTE_READWRITE;
  }
  return PAGE_NOACCESS;
}

bool Change(std::uintptr_t address, std::size_t size, DWORD protection, DWORD& previous) noexcept {
  return size != 0 && VirtualProtect(reinterpret_cast<void*>(address), size, protection, &previous) != 0;
}

}  // namespace

bool IsMidFunction(std::uintptr_t address) noexcept {
  DWORD64 image = 0;
  const RUNTIME_FUNCTION* const entry = RtlLookupFunctionEntry(address, &image, nullptr);
  if (entry == nullptr) {
    return false;
  }
  if (image + entry->BeginAddress != address) {
    return true;
  }
  // A function in several parts has an entry for each part. All entries but the first are chained, so the start of a
  // part with a chained entry is in the middle of a function.
  std::uint8_t versionAndFlags = 0;
  return GuardedCopy(&versionAndFlags, reinterpret_cast<const void*>(image + entry->UnwindData), 1) &&
         (versionAndFlags >> 3 & UNW_FLAG_CHAININFO) != 0;
}

bool QueryPages(std::uintptr_t address, PageRegion& region) noexcept {
  MEMORY_BASIC_INFORMATION run;
  if (VirtualQuery(reinterpret_cast<const void*>(address), &run, sizeof run) != sizeof run) {
    return false;
  }
  constexpr DWORD kExecutable = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  const bool committed = run.State == MEM_COMMIT;
  region.base = reinterpret_cast<std::uintptr_t>(run.BaseAddress);
  region.size = run.RegionSize;
  region.committed = committed;
  region.accessible = committed && (run.Protect & (PAGE_NOACCESS | PAGE_GUARD)) == 0;
  region.executable = committed && (run.Protect & kExecutable) != 0;
  return true;
}

bool Protect(std::uintptr_t address, std::size_t size, Protection wanted, NativeProtection& previous) noexcept {
  DWORD before = 0;
  if (!Change(address, size, NumberOf(wanted), before)) {
    return false;
  }
  previous = before;
  return true;
}

bool Reprotect(std::uintptr_t address, std::size_t size, NativeProtection protection) noexcept {
  DWORD before = 0;
  return Change(address, size, protection, before);
}

void FlushCode(std::uintptr_t address, std::size_t size) noexcept {
  FlushInstructionCache(GetCurrentProcess(), reinterpret_cast<const void*>(address), size);
}

std::uintptr_t MainModule() noexcept {
  return reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
}

}  // namespace platform
