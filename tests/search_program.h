// What the programs that search for faults share: their options, their time, and a last line of JSON.
#pragma once

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// "--seed", "--seconds" and the program's own, each followed by its text if it has one. Wrong ones end the program with
// status 2.
class SearchOptions {
 public:
  SearchOptions(int count, char** arguments, const char* usageText, std::initializer_list<std::string_view> names)
      : usage(usageText) {
    for (int i = 1; i < count; ++i) {
      const std::string_view name = arguments[i];
      if (name != "--seed" && name != "--seconds" && std::ranges::find(names, name) == names.end()) {
        EndWithUsage();
      }
      const bool hasText = i + 1 < count && arguments[i + 1][0] != '-';
      texts[name] = hasText ? arguments[++i] : "";
    }
    seconds = Number("--seconds");
  }

  bool Has(std::string_view name) const { return texts.contains(name); }
  // Empty when the option is not given, or has none.
  std::string_view Text(std::string_view name) const { return Has(name) ? texts.at(name) : std::string_view(); }
  std::optional<std::uint64_t> Number(std::string_view name) const {
    if (!Has(name)) {
      return std::nullopt;
    }
    const std::string_view text = texts.at(name);
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) {
      EndWithUsage();
    }
    return number;
  }
  std::uint64_t Seed() const { return Number("--seed").value_or(1); }

  // Since the program began.
  double ElapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  // Always, unless "--seconds" is given.
  bool IsTimeLeft() const { return !seconds || ElapsedSeconds() < static_cast<double>(*seconds); }

  [[noreturn]] void EndWithUsage() const {
    std::fprintf(stderr, "usage: %s\n", usage);
    std::exit(2);
  }

 private:
  const char* const usage;
  const std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
  std::map<std::string_view, std::string_view> texts;
  std::optional<std::uint64_t> seconds;
};

inline std::string JsonText(std::string_view text) {
  std::string json = "\"";
  for (const char byte : text) {
    json += byte == '\n' ? "\\n" : byte == '"' || byte == '\\' ? std::string{'\\', byte} : std::string(1, byte);
  }
  return json + "\"";
}

// Prints what scripts read: `figures` are names and numbers. Returns the program's exit status.
inline int ReportFindings(std::string_view what, const SearchOptions& options,
                          const std::vector<std::pair<std::string, std::string>>& figures,
                          const std::vector<std::string>& failures) {
  std::string numbers;
  for (const auto& [name, number] : figures) {
    numbers += (numbers.empty() ? "" : ", ") + JsonText(name) + ": " + number;
  }
  std::string list;
  for (const std::string& failure : failures) {
    list += (list.empty() ? "" : ", ") + JsonText(failure);
  }
  std::printf("{\"what\": %s, \"seed\": %llu, \"figures\": {%s}, \"failures\": [%s]}\n", JsonText(what).c_str(),
              static_cast<unsigned long long>(options.Seed()), numbers.c_str(), list.c_str());
  return failures.empty() ? 0 : 1;
}
