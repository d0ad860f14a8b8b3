// Shows requests and events: readable lines for people, one JSON object a line for programs.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "standin/kestrune/effect_codes.h"
#include "standin/kestrune/ledger.h"
#include "standin/kestrune/lines.h"
#include "standin/kestrune/protocol.h"

namespace kestrune {

// Any thread; each call writes whole lines. Nothing that a peer sent reaches a terminal as a control character.
class Printer {
 public:
  struct Style {
    bool json;
    bool colours;  // ignored for JSON, like `timed`
    bool timed;    // the time of day before each line
  };

  // Records shown requests and events in `requests`.
  Printer(const Style& chosen, Ledger& requests) : style(chosen), ledger(requests) {}

  // Passes everything shown from now on to `newListener`, as JSON, in order and on the thread that shows it. It must
  // not call the printer. Call this before other threads use the printer.
  void TellAlso(std::function<void(const Json&)> newListener) { listener = std::move(newListener); }

  void Show(const Line& line);

  void ShowListening(std::uint16_t port);
  void ShowSent(const Request& request);
  void ShowEvent(const Event& event);
  void ShowWarning(std::string_view warning);

  // Shows a problem on standard error; with JSON also as an object.
  void ShowProblem(std::string_view problem);

  // A text for people only; nothing in JSON.
  void ShowText(std::string_view text);

  // Shows `row`, the prompt and what has been typed, and again after each message until `EndPrompt`.
  void ShowPrompt(std::string row);
  void EndPrompt();

 private:
  void Tell(const Json& json);  // call with `lock` held, like the next two functions
  void PutLine(std::string_view line);
  [[nodiscard]] std::string Stamp() const;  // the time of day, if it is switched on

  const Style style;
  Ledger& ledger;
  std::function<void(const Json&)> listener;
  std::mutex lock;
  std::optional<std::string> prompt;  // as the terminal shows it, while there is one
};

}  // namespace kestrune
