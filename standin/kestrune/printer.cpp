#include "standin/kestrune/printer.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <iostream>

#include "standin/kestrune/line_editor.h"

namespace kestrune {
namespace {

using Clock = std::chrono::system_clock;

// Returns the current time in ISO 8601 with milliseconds. `dateOf` is std::gmtime or std::localtime. Both return a
// shared buffer, so only one thread at a time may call this.
std::string TimeText(std::tm* (*dateOf)(const std::time_t*)) {
  const auto now = Clock::now();
  const std::time_t seconds = Clock::to_time_t(now);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", dateOf(&seconds));
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return fmt::format("{}.{:03}", text, milliseconds % 1000);
}

}  // namespace

void Printer::Show(const Line& line) {
  const std::lock_guard guard(lock);
  Publish(line.json);
  if (!style.json) {
    PutLine(Stamp() + Painted(line.text, style.colours ? line.colour : Colour::Plain));
  }
}

void Printer::ShowListening(std::uint16_t port) {
  Show({{{"event", "listening"}, {"port", port}}, fmt::format("waiting for the bridge on port {}", port)});
}

void Printer::ShowSent(const Request& request) {
  ledger.NoteSent(request);
  Show(LineOf(request));
}

void Printer::ShowEvent(const Event& event) {
  ledger.NoteEvent(event);
  Show(LineOf(event, ledger.CodeOf(event)));
}

void Printer::ShowWarning(std::string_view warning) {
  Show({{{"event", "warning"}, {"message", warning}}, Printable(warning), Colour::Yellow});
}

void Printer::ShowProblem(std::string_view problem) {
  const std::lock_guard guard(lock);
  Publish({{"event", "error"}, {"message", problem}});
  // Clears the prompt's row for the message, and shows the prompt again below it.
  std::cout << (prompt ? kClearRow : "") << std::flush;
  std::cerr << fmt::format("{}kestrune: {}\n", Stamp(), Printable(problem)) << std::flush;
  std::cout << prompt.value_or("") << std::flush;
}

void Printer::ShowText(std::string_view text) {
  const std::lock_guard guard(lock);
  if (!style.json) {
    PutLine(text);
  }
}

void Printer::ShowPrompt(std::string row) {
  const std::lock_guard guard(lock);
  prompt = std::move(row);
  std::cout << *prompt << std::flush;
}

void Printer::EndPrompt() {
  const std::lock_guard guard(lock);
  prompt.reset();
  std::cout << std::endl;
}

void Printer::Publish(const Json& json) {
  if (listener) {
    listener(json);
  }
  if (style.json) {
    Json line = json;
    line["at"] = TimeText(&std::gmtime) + "Z";
    PutLine(JsonText(line));
  }
}

void Printer::PutLine(std::string_view line) {
  if (prompt) {
    std::cout << kClearRow << line << '\n' << *prompt << std::flush;
  } else {
    std::cout << line << '\n' << std::flush;
  }
}

std::string Printer::Stamp() const {
  return style.timed && !style.json ? TimeText(&std::localtime).substr(std::size("2026-01-01")) + " " : "";
}

}  // namespace kestrune
