// Shows what is sent and what happens: readable lines for people, one JSON object a line for programs.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "standin/kestrune/code_entry.h"
#include "standin/kestrune/events.h"
#include "standin/kestrune/protocol.h"

namespace kestrune {

// Any thread; each call puts out whole lines. Nothing that a peer sent reaches a terminal as a control character.
class Printer {
 public:
  explicit Printer(bool json) : asJson(json) {}

  void ShowListening(std::uint16_t port);
  void ShowSent(const Request& request);
  void ShowSentBytes(std::string_view text);
  void ShowEvent(const Event& event);
  void ShowCode(const CodeEntry& entry);
  void ShowExpectation(std::string_view words, bool met);

  // On standard error, and as an object too.
  void ShowProblem(std::string_view problem);

  // A text for people only; nothing in JSON.
  void ShowText(std::string_view text);

  // Asks the person for the next command, and again after whatever is shown meanwhile, until `EndPrompt`.
  void BeginPrompt();
  void EndPrompt();

 private:
  void PutLine(std::string_view line);
  std::string CodeOf(std::uint32_t id);

  const bool asJson;
  std::mutex lock;
  std::map<std::uint32_t, std::string> codes;  // of the requests sent, by id
  bool prompting = false;
};

}  // namespace kestrune
