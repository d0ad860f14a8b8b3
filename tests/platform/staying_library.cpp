#include "platform/threads.h"

namespace {

struct OnLoad {
  OnLoad() { platform::KeepLibraryLoaded(); }
};
const OnLoad onLoad;

}  // namespace

extern "C" [[gnu::visibility("default")]] int staying_procedure() {
  return 1;
}
