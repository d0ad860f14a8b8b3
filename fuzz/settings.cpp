#include <cctype>
#include <optional>
#include <sstream>
#include <string>

#include "fuzz/target.h"
#include "support/config.h"

namespace fuzz {
namespace {

// The rules a second time, a stream's line after the other.
std::string Trimmed(std::string text) {
  constexpr const char* kWhiteSpace = " \t\n\v\f\r";
  text.erase(0, text.find_first_not_of(kWhiteSpace));
  text.erase(text.find_last_not_of(kWhiteSpace) + 1);
  return text;
}

bool Truth(std::string word, bool fallback) {
  for (char& letter : word) {
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  }
  if (word == "1" || word == "true" || word == "yes" || word == "on") {
    return true;
  }
  if (word == "0" || word == "false" || word == "no" || word == "off") {
    return false;
  }
  return fallback;
}

BridgeSettings PlainSettings(std::string_view ini) {
  BridgeSettings settings;
  std::istringstream lines{std::string(ini)};
  for (std::string line; std::getline(lines, line);) {
    line = Trimmed(line.substr(0, line.find_first_of("#;")));
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || line[0] == '[') {
      continue;
    }
    const std::string key = Trimmed(line.substr(0, equals));
    const std::string value = Trimmed(line.substr(equals + 1));
    if (key == "Overlay") {
      settings.overlay = Truth(value, false);
    } else if (key == "LogTcpMessages") {
      settings.logTcpMessages = Truth(value, true);
    } else if (key == "LogConnectionEvents") {
      settings.logConnectionEvents = Truth(value, true);
    } else if (key == "PackName" && !value.empty()) {
      settings.packName = value;
    }
  }
  return settings;
}

}  // namespace

void ReadSettingsText(std::string_view input) {
  const BridgeSettings read = ReadSettings(input);
  const BridgeSettings plain = PlainSettings(input);
  Require(read.logTcpMessages == plain.logTcpMessages, "LogTcpMessages is read by the plain rule");
  Require(read.logConnectionEvents == plain.logConnectionEvents, "LogConnectionEvents is read by the plain rule");
  Require(read.overlay == plain.overlay, "Overlay is read by the plain rule");
  Require(read.packName == plain.packName, "PackName is read by the plain rule");
}

}  // namespace fuzz
