// Cuts the received bytes into messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A message ends at a 0 byte, or, when no 0 byte has come yet, where the object that the next "{" opens is closed.
// Each byte is looked at a bounded number of times, however the bytes are cut into pieces. One thread at a time.
class MessageStream {
 public:
  // Takes the next received bytes and returns the messages they complete: first those that a 0 byte ends, then the
  // complete objects behind the last 0 byte, each group in the order received. Empty messages are dropped. What is
  // incomplete waits for the next call; there is no size limit.
  std::vector<std::string> Extract(std::string_view received);

 private:
  // Appends to `messages` each object that is complete in the buffer, going on where the last call stopped.
  void ExtractObjects(std::vector<std::string>& messages);
  void RestartObjectScan() noexcept;

  std::string buffer;          // bytes of no message yet
  std::size_t scanned = 0;     // bytes of `buffer` that the object scan has seen
  std::size_t depth = 0;       // open braces at `scanned`; 0 while still looking for the first "{"
  bool insideString = false;   // at `scanned`
  bool oddBackslashes = false; // an odd run of backslashes ends right before `scanned`
};
