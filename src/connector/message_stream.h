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
  // Where in an object the scan stands.
  struct ObjectScan {
    std::size_t depth = 0;  // open braces; 0 while still looking for the first
    bool insideString = false;
    bool oddBackslashes = false;  // an odd run of backslashes ends right before the next byte

    // Takes the object's next byte; true when it closes the object.
    bool Take(char byte) noexcept;
  };

  // Appends to `messages` each object that is complete in the buffer, going on where the last call stopped.
  void ExtractObjects(std::vector<std::string>& messages);
  // Moves on to the end of the current object; false when the buffer ends first.
  bool ScanToObjectEnd() noexcept;

  std::string buffer;       // bytes of no message yet; an object that is being scanned starts at 0
  std::size_t scanned = 0;  // bytes of `buffer` that the object scan has seen
  ObjectScan scan;          // at `scanned`
};
