#include "standin/kestrune/printer.h"

#include <fmt/format.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <variant>

#include "standin/kestrune/line_editor.h"
#include "standin/kestrune/readable_lines.h"
#include "standin/kestrune/terminal.h"

namespace kestrune {

void Printer::ShowListening(std::uint16_t port) {
  Put({{"event", "listening"}, {"port", port}}, fmt::format("waiting for the bridge on port {}", port));
}

void Printer::ShowPanel(std::string_view address) {
  Put({{"event", "panel"}, {"address", address}}, fmt::format("the panel is at {}", address));
}

void Printer::ShowSent(const Request& request) {
  {
    const std::lock_guard guard(lock);
    codes[request.id] = request.code;
  }
  Put(RequestJson(request), RequestLine(request), Colour::Faint);
}

void Printer::ShowSentBytes(std::string_view text) {
  Put({{"event", "sent"}, {"text", text}}, fmt::format("sent: {}", Printable(text)), Colour::Faint);
}

void Printer::ShowEvent(const Event& event) {
  const auto* answer = std::get_if<Answer>(&event);
  const std::string code = answer == nullptr ? std::string() : CodeOf(answer->id);
  Put(EventJson(event, code), EventLine(event, code), ColourOf(event));
}

void Printer::ShowCode(const CodeEntry& entry) {
  Put(CodeJson(entry), CodeLine(entry));
}

void Printer::ShowCodeHelp(const CodeEntry& entry) {
  Put(CodeJson(entry), CodeHelp(entry));
}

void Printer::ShowExpectation(std::string_view words, bool met) {
  Put({{"event", met ? "met" : "unmet"}, {"expected", words}},
      (met ? "as expected: " : "NOT as expected: ") + Printable(words), met ? Colour::Green : Colour::Red);
}

void Printer::ShowProblem(std::string_view problem) {
  const Json json{{"event", "error"}, {"message", problem}};
  const std::lock_guard guard(lock);
  if (listener) {
    listener(json);
  }
  if (asJson) {
    PutWhole(JsonText(json));
  }
  // The problem takes the prompt's row, as any line does.
  std::cout << (prompt ? kClearRow : "") << std::flush;
  std::cerr << fmt::format("kestrune: {}\n", Printable(problem)) << std::flush;
  std::cout << prompt.value_or("") << std::flush;
}

void Printer::ShowText(std::string_view text) {
  if (!asJson) {
    PutLine(text);
  }
}

void Printer::ShowPrompt(std::string_view typed, std::size_t cursor) {
  const std::lock_guard guard(lock);
  prompt = PromptText(typed, cursor, TerminalColumns());
  std::cout << *prompt << std::flush;
}

void Printer::EndPrompt() {
  const std::lock_guard guard(lock);
  prompt.reset();
  std::cout << std::endl;
}

void Printer::ShowChoices(const std::vector<std::string>& words) {
  PutLine(ChoicesText(words, TerminalColumns()));
}

void Printer::Put(const Json& json, std::string_view line, Colour colour) {
  const std::lock_guard guard(lock);
  if (listener) {
    listener(json);
  }
  if (asJson) {
    PutWhole(JsonText(json));
  } else {
    PutWhole(inColours ? Painted(line, colour) : line);
  }
}

void Printer::PutLine(std::string_view line) {
  const std::lock_guard guard(lock);
  PutWhole(line);
}

void Printer::PutWhole(std::string_view line) {
  // The line takes the prompt's row, and the prompt the next one.
  if (prompt) {
    std::cout << kClearRow << line << '\n' << *prompt << std::flush;
  } else {
    std::cout << line << '\n' << std::flush;
  }
}

std::string Printer::CodeOf(std::uint32_t id) {
  const std::lock_guard guard(lock);
  const auto found = codes.find(id);
  return found == codes.end() ? std::string() : found->second;
}

}  // namespace kestrune
