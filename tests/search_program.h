// What the programs that search for faults share: numbers as options, and a last line of JSON.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct NumberOption {
  std::string_view name;  // with its dashes
  std::optional<std::uint64_t>* number;
};

// Takes "--name N" off the front of the arguments. False when what stands there is none of the `options`.
inline bool TakeNumber(std::span<char*>& words, std::initializer_list<NumberOption> options) {
  for (const NumberOption& option : options) {
    if (words.size() > 1 && words[0] == option.name) {
      char* end = nullptr;
      *option.number = std::strtoull(words[1], &end, 10);
      const bool isNumber = end != words[1] && *end == '\0';
      words = words.subspan(2);
      return isNumber;
    }
  }
  return false;
}

inline std::string JsonText(std::string_view text) {
  std::string json = "\"";
  for (const char byte : text) {
    json += byte == '\n' ? "\\n" : byte == '"' || byte == '\\' ? std::string{'\\', byte} : std::string(1, byte);
  }
  return json + "\"";
}

// Prints what scripts read: `figures` are names and numbers.
inline void PrintFindings(std::string_view what, std::uint64_t seed,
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
              static_cast<unsigned long long>(seed), numbers.c_str(), list.c_str());
}
