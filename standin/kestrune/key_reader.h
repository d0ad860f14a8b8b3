// Turns what a terminal sends into keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "standin/kestrune/key.h"

namespace kestrune {

// One thread.
class KeyReader {
 public:
  // The keys that `bytes` complete. The beginning of a sequence or of a character waits for its rest; a sequence that
  // means nothing here, and bytes that are no UTF-8, are dropped.
  std::vector<Key> Take(std::string_view bytes);

 private:
  std::string waiting;
};

}  // namespace kestrune
