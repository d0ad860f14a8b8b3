// Shows what is sent and what happens: readable lines for people, one JSON object a line for programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "standin/kestrune/effect_codes.h"
#include "standin/kestrune/json_lines.h"
#include "standin/kestrune/protocol.h"
#include "standin/kestrune/readable_lines.h"

namespace kestrune {

// Any thread; each call puts out whole lines. Nothing that a peer sent reaches a terminal as a control character.
class Printer {
 public:
  // `withColours` has no meaning in JSON.
  Printer(bool json, bool withColours) : asJson(json), inColours(withColours && !json) {}

  // Has `newListener` told everything that is shown from now on, in JSON. It is called in the order of what is shown,
  // by whichever thread shows it, and must not call the printer. Before any other thread shows something.
  void TellAlso(std::function<void(const Json&)> newListener) { listener = std::move(newListener); }

  void ShowListening(std::uint16_t port);
  void ShowPanel(std::string_view address);
  void ShowSent(const Request& request);
  void ShowSentBytes(std::string_view text);
  void ShowEvent(const Event& event);
  void ShowCode(const CodeEntry& entry);
  void ShowCodeHelp(const CodeEntry& entry);
  void ShowExpectation(std::string_view words, bool met);

  // On standard error, and as an object too.
  void ShowProblem(std::string_view problem);

  // A text for people only; nothing in JSON.
  void ShowText(std::string_view text);

  // Asks the person at the terminal for the next command and shows what has been typed of it, the cursor at that byte
  // of it; again after whatever is shown meanwhile, until `EndPrompt`, which ends the row.
  void ShowPrompt(std::string_view typed, std::size_t cursor);
  void EndPrompt();

  // What may be typed next, side by side.
  void ShowChoices(const std::vector<std::string>& words);

 private:
  void Put(const Json& json, std::string_view line, Colour colour = Colour::Plain);
  void PutLine(std::string_view line);
  void PutWhole(std::string_view line);  // with `lock` held
  std::string CodeOf(std::uint32_t id);

  const bool asJson;
  const bool inColours;
  std::function<void(const Json&)> listener;
  std::mutex lock;
  std::map<std::uint32_t, std::string> codes;  // of the requests sent, by id
  std::optional<std::string> prompt;           // as the terminal takes it, while a person is asked
};

}  // namespace kestrune
