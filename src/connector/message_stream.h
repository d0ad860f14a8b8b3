// Splits the received bytes into messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A message ends at a 0 byte. A complete JSON object is also a message, even if no 0 byte has arrived yet. Each byte is
// scanned a bounded number of times, however the bytes are split over calls. One thread at a time.
class MessageStream {
 public:
  // Takes the next received bytes. Returns the messages that they complete: those that end at a 0 byte, then the
  // complete objects after the last 0 byte. Drops empty messages. Keeps an incomplete message, of any size, for the
  // next call. May throw std::bad_alloc; `received` and the incomplete message are then lost.
  std::vector<std::string> ExtractMessages(std::string_view received);

 private:
  void CutAtZeros(std::string_view received, std::vector<std::string>& messages);
  void CutObjects(std::vector<std::string>& messages);
  // Scans to the end of the current object. Returns false if the buffer ends first.
  bool ScanToObjectEnd() noexcept;
  [[nodiscard]] bool IsEscaped(std::size_t quote) const noexcept;

  std::string buffer;       // received bytes that are not part of a returned message
  std::size_t scanned = 0;  // bytes of `buffer` that the object scan has passed
  std::size_t depth = 0;    // open braces at `scanned`; 0 outside an object
  bool insideString = false;
};
