#include "tests/wild_memory/host_faults.h"

#include <windows.h>

#include "tests/platform/windows/host_functions.h"

namespace host_faults {
namespace {

template <Taker taker>
LONG CALLBACK Handle(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  return record.ExceptionCode == static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION) &&
                 Mend(taker, record.ExceptionInformation[1])
             ? EXCEPTION_CONTINUE_EXECUTION
             : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void InstallHandler(Taker taker) {
  if (taker == Taker::Before) {
    AddVectoredExceptionHandler(0, &Handle<Taker::Before>);
  } else {
    AddVectoredExceptionHandler(1, &Handle<Taker::After>);
  }
}

bool FaultInFunction() {
  std::uint64_t count = 0;
  HandleOwnFault(&count);
  return count == 1;
}

}  // namespace host_faults
