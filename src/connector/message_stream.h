// Splits the received bytes into messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A message ends at a 0 byte. Until one has arrived, it ends at the brace that closes the next object. Each byte is
// scanned a bounded number of times, however the bytes are split. One thread at a time.
class MessageStream {
 public:
  // Takes the next received bytes and returns the messages they complete: first those that a 0 byte ends, then the
  // complete objects after the last 0 byte, each group in the order received. Empty messages are dropped. Incomplete
  // ones wait for the next call; there is no size limit. Throws std::bad_alloc; these bytes and the incomplete ones are
  // then lost.
  std::vector<std::string> ExtractMessages(std::string_view received);

 private:
  void CutAtZeros(std::string_view received, std::vector<std::string>& messages);
  void CutObjects(std::vector<std::string>& messages);
  // Scans to the end of the current object; false when the buffer ends first.
  bool ScanToObjectEnd() noexcept;
  [[nodiscard]] bool IsEscaped(std::size_t quote) const noexcept;

  std::string buffer;       // bytes of no message yet
  std::size_t scanned = 0;  // how many of them the object scan has seen
  std::size_t depth = 0;    // open braces there; 0 while it searches for the first
  bool insideString = false;
};
