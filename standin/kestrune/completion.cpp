#include "standin/kestrune/completion.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>

#include "effects/catalogue.h"
#include "standin/kestrune/expectation.h"
#include "standin/kestrune/protocol.h"
#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

// Collects the words that begin with the typed text.
struct Collector {
  std::string_view typed;
  std::vector<std::string> candidates{};

  void Offer(std::string_view before, std::string_view word, std::string_view after) {
    std::string candidate = fmt::format("{}{}{}", before, word, after);
    if (candidate.starts_with(typed)) {
      candidates.push_back(std::move(candidate));
    }
  }
};

// Offers the family codes. If the typed text begins with a family code and "_", offers that family's arguments instead.
void OfferCodes(Collector& collector) {
  const std::size_t underscore = collector.typed.find('_');
  if (underscore == std::string_view::npos) {
    for (const FamilyRow& family : Families()) {
      collector.Offer("", family.code, ArgumentKeys(family).empty() ? " " : "_");
    }
    return;
  }
  const std::string_view beginning = collector.typed.substr(0, underscore + 1);
  const FamilyRow* family = FindFamily(beginning.substr(0, underscore));
  if (family == nullptr) {
    return;
  }
  for (const std::string_view argument : ArgumentKeys(*family)) {
    collector.Offer(beginning, argument, " ");
  }
}

void OfferExpectations(Collector& collector) {
  for (const auto& [key, values] : {std::pair("status=", std::span<const NamedNumber>(kStatuses)),
                                    std::pair("state=", std::span<const NamedNumber>(kStates))}) {
    if (!collector.typed.starts_with(key)) {
      continue;
    }
    for (const NamedNumber& value : values) {
      collector.Offer(key, value.name, " ");
    }
    return;
  }
  for (const std::string_view word : ExpectationWords()) {
    collector.Offer("", word, word.ends_with('=') ? "" : " ");
  }
}

void OfferArguments(Collector& collector, std::string_view command, bool isFirst, const Choices& choices) {
  if (command == "expect") {
    OfferExpectations(collector);
    return;
  }
  if (isFirst && command == "stop") {
    for (const std::string& code : choices.running) {
      collector.Offer("", code, " ");
    }
  }
  if (isFirst && (command == "send" || command == "stop" || command == "help") && collector.candidates.empty()) {
    OfferCodes(collector);
  }
  if (isFirst && command == "help") {
    for (const std::string_view name : choices.commands) {
      collector.Offer("", name, " ");
    }
  }
  if (!isFirst && command == "send") {
    for (const std::string_view key : kSendKeys) {
      collector.Offer("", key, "=");
    }
  }
}

}  // namespace

Completion CompleteLine(std::string_view line, const Choices& choices) {
  const std::size_t lastBlank = line.find_last_of(" \t");
  const std::size_t start = lastBlank == std::string_view::npos ? 0 : lastBlank + 1;
  const auto wordsBefore = SplitWords(line.substr(0, start));
  Collector collector{.typed = line.substr(start)};
  if (!wordsBefore) {
    return {.start = start};
  }
  if (wordsBefore->empty()) {
    for (const std::string_view name : choices.commands) {
      collector.Offer("", name, " ");
    }
  } else {
    OfferArguments(collector, wordsBefore->front(), wordsBefore->size() == 1, choices);
  }
  return {.start = start, .candidates = std::move(collector.candidates)};
}

std::string CommonBeginning(const std::vector<std::string>& candidates) {
  if (candidates.empty()) {
    return {};
  }
  std::size_t length = candidates[0].size();
  for (const std::string& candidate : candidates) {
    const auto difference = std::mismatch(candidate.begin(), candidate.end(), candidates[0].begin(),
                                          candidates[0].begin() + static_cast<std::ptrdiff_t>(length));
    length = static_cast<std::size_t>(difference.first - candidate.begin());
  }
  return candidates[0].substr(0, length);
}

}  // namespace kestrune
