// Shows requests and events: as readable lines for people, or as one JSON object per line for programs.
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

// Any thread may call these functions. Lines from different threads do not mix. Control characters in received messages
// never reach the terminal.
class Printer {
 public:
  struct Style {
    bool json;
    bool colours;  // ignored for JSON
    bool timed;    // put the time of day before each line; ignored for JSON
  };

  // Records each request and event in `requests` when it is shown.
  Printer(const Style& chosen, Ledger& requests) : style(chosen), ledger(requests) {}

  // From now on, passes everything shown, except texts and prompts, to `newListener`: as JSON, in order, on the thread
  // that shows it. `newListener` must not call the printer. Call this before other threads use the printer.
  void PublishTo(std::function<void(const Json&)> newListener) { listener = std::move(newListener); }

  void Show(const Line& line);

  void ShowListening(std::uint16_t port);
  void ShowSent(const Request& request);
  void ShowEvent(const Event& event);
  void ShowWarning(std::string_view warning);

  // Shows a problem on standard error and, with JSON, also as an object on standard output.
  void ShowProblem(std::string_view problem);

  // Shows text meant only for people. Writes nothing with JSON.
  void ShowText(std::string_view text);

  // Shows `row`: the prompt and the text typed so far. Shows it again after each message until `EndPrompt`.
  void ShowPrompt(std::string row);
  void EndPrompt();

 private:
  // Call these three with `lock` held.
  void Publish(const Json& json);
  void PutLine(std::string_view line);
  [[nodiscard]] std::string Stamp() const;  // the time of day and a space; empty if `timed` is off or for JSON

  const Style style;
  Ledger& ledger;
  std::function<void(const Json&)> listener;
  std::mutex lock;
  std::optional<std::string> prompt;  // the row that the terminal shows now, if it shows a prompt
};

}  // namespace kestrune
