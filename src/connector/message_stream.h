// Cuts the received bytes into messages.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A message ends at a 0 byte, or, when no 0 byte has come yet, where the object that the next "{" opens is closed.
// Each byte is looked at a bounded number of times, however the bytes are cut into pieces, and is copied only while its
// message is incomplete. One thread at a time.
class MessageStream {
 public:
  // Takes the next received bytes and returns the messages they complete: first those that a 0 byte ends, then the
  // complete objects behind the last 0 byte, each group in the order received. Empty messages are dropped. What is
  // incomplete waits for the next call; there is no size limit. The messages lie in `received` and in the stream: they
  // are valid until the next call. Without memory for them it throws std::bad_alloc; these bytes are lost then, and
  // those that waited.
  std::span<const std::string_view> Extract(std::string_view received);

 private:
  // Where in an object the scan stands.
  struct ObjectScan {
    std::size_t depth = 0;  // open braces; 0 while still looking for the first
    bool insideString = false;
    std::size_t escaped = std::string_view::npos;  // place right behind an odd run of backslashes

    // Takes the object's next quote, backslash or brace, and its place; true when it closes the object.
    bool Take(char mark, std::size_t place) noexcept;
  };

  // Finds the messages of `received` and what waits; keeps what is incomplete.
  void Cut(std::string_view received);
  // Forgets the bytes of the messages of the last call.
  void DropReturned() noexcept;
  // Takes the messages that a 0 byte ends off the front of `received`.
  void CutAtZeros(std::string_view& received);
  // Finds each object that is complete in `waiting`, the bytes of no message yet, going on where the last call stopped;
  // tells how many bytes at its front can be forgotten.
  std::size_t CutObjects(std::string_view waiting);
  // Moves on to the end of the current object; false when `waiting` ends first.
  bool ScanToObjectEnd(std::string_view waiting) noexcept;

  std::vector<std::string_view> messages;  // of the last call
  std::string joined;                      // the one of them that came in pieces and that a 0 byte ended
  std::string buffer;                      // bytes of no message yet, behind those of messages of the last call
  std::size_t returned = 0;                // how many of those
  std::size_t scanned = 0;                 // bytes of no message yet that the object scan has seen
  ObjectScan scan;                         // at `scanned`, from where it counts its place
};
