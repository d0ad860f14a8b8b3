#include "standin/kestrune/printer.h"

#include <cstdio>
#include <iostream>
#include <variant>

#include "standin/kestrune/json_lines.h"
#include "standin/kestrune/readable_lines.h"
#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

constexpr std::string_view kPrompt = "kestrune> ";

}  // namespace

void Printer::ShowListening(std::uint16_t port) {
  PutLine(asJson ? ListeningJson(port) : Joined({"waiting for the bridge on port ", std::to_string(port)}));
}

void Printer::ShowSent(const Request& request) {
  {
    const std::lock_guard guard(lock);
    codes[request.id] = request.code;
  }
  PutLine(asJson ? RequestJson(request) : RequestLine(request));
}

void Printer::ShowSentBytes(std::string_view text) {
  PutLine(asJson ? BytesJson(text) : Joined({"sent: ", Printable(text)}));
}

void Printer::ShowEvent(const Event& event) {
  const auto* answer = std::get_if<Answer>(&event);
  const std::string code = answer == nullptr ? std::string() : CodeOf(answer->id);
  PutLine(asJson ? EventJson(event, code) : EventLine(event, code));
}

void Printer::ShowCode(const CodeEntry& entry) {
  PutLine(asJson ? CodeJson(entry) : CodeLine(entry));
}

void Printer::ShowExpectation(std::string_view words, bool met) {
  PutLine(asJson ? ExpectationJson(words, met)
                 : Joined({met ? "as expected: " : "NOT as expected: ", Printable(words)}));
}

void Printer::ShowProblem(std::string_view problem) {
  if (asJson) {
    PutLine(ProblemJson(problem));
  }
  std::cerr << Joined({"kestrune: ", Printable(problem), "\n"}) << std::flush;
}

void Printer::ShowText(std::string_view text) {
  if (!asJson) {
    PutLine(text);
  }
}

void Printer::BeginPrompt() {
  const std::lock_guard guard(lock);
  prompting = true;
  std::cout << kPrompt << std::flush;
}

void Printer::EndPrompt() {
  const std::lock_guard guard(lock);
  prompting = false;
}

void Printer::PutLine(std::string_view line) {
  const std::lock_guard guard(lock);
  if (!prompting) {
    std::cout << line << '\n' << std::flush;
    return;
  }
  // The line takes the prompt's place; blanks cover what it is too short for.
  const std::size_t cover = line.size() < kPrompt.size() ? kPrompt.size() - line.size() : 0;
  std::cout << '\r' << line << std::string(cover, ' ') << '\n' << kPrompt << std::flush;
}

std::string Printer::CodeOf(std::uint32_t id) {
  const std::lock_guard guard(lock);
  const auto found = codes.find(id);
  return found == codes.end() ? std::string() : found->second;
}

}  // namespace kestrune
