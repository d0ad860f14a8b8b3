#include "support/config.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "platform/files.h"
#include "platform/paths.h"
#include "support/no_destructor.h"

namespace {

constexpr char kFileName[] = "Kestrune.ini";

struct State {
  bool loaded = false;
  BridgeSettings settings;
};

State& TheState() {
  static NoDestructor<State> state;
  return *state;
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

char LowerCase(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

bool ParseBool(std::string_view text, bool fallback) {
  std::string word(text);
  std::transform(word.begin(), word.end(), word.begin(), LowerCase);
  if (word == "1" || word == "true" || word == "yes" || word == "on") {
    return true;
  }
  if (word == "0" || word == "false" || word == "no" || word == "off") {
    return false;
  }
  return fallback;
}

void ApplySetting(BridgeSettings& settings, std::string_view key, std::string_view value) {
  // An unknown yes/no value resets the setting to its default, even if an earlier line set it.
  const BridgeSettings defaults;
  if (key == "LogTcpMessages") {
    settings.logTcpMessages = ParseBool(value, defaults.logTcpMessages);
  } else if (key == "LogConnectionEvents") {
    settings.logConnectionEvents = ParseBool(value, defaults.logConnectionEvents);
  } else if (key == "Overlay") {
    settings.overlay = ParseBool(value, defaults.overlay);
  } else if (key == "PackName" && !value.empty()) {
    settings.packName = value;
  }
}

void ApplyLine(BridgeSettings& settings, std::string_view line) {
  line = Trim(line.substr(0, line.find_first_of("#;")));
  if (line.starts_with('[')) {
    return;
  }
  const std::size_t separator = line.find('=');
  if (separator != std::string_view::npos) {
    ApplySetting(settings, Trim(line.substr(0, separator)), Trim(line.substr(separator + 1)));
  }
}

BridgeSettings ReadSettingsFile() {
  const platform::Path host = platform::HostExecutableFile();
  if (!platform::IsUsablePath(host)) {
    return {};
  }
  const auto ini = platform::ReadWholeFile(platform::PathIn(platform::ParentFolder(host), kFileName));
  return ini ? ReadSettings(*ini) : BridgeSettings{};
}

const BridgeSettings& Settings() {
  BridgeConfig::Load();
  return TheState().settings;
}

}  // namespace

BridgeSettings ReadSettings(std::string_view ini) {
  BridgeSettings settings;
  while (!ini.empty()) {
    const std::size_t length = std::min(ini.find('\n'), ini.size());
    ApplyLine(settings, ini.substr(0, length));
    ini.remove_prefix(std::min(length + 1, ini.size()));
  }
  return settings;
}

namespace BridgeConfig {

void Load() {
  State& state = TheState();
  if (state.loaded) {
    return;
  }
  state.loaded = true;  // set before anything can fail, so that a failed load is not repeated
  try {
    state.settings = ReadSettingsFile();
  } catch (const std::exception&) {
    state.settings = {};
  }
}

bool LogTcpMessages() {
  return Settings().logTcpMessages;
}

bool LogConnectionEvents() {
  return Settings().logConnectionEvents;
}

bool Overlay() {
  return Settings().overlay;
}

const std::string& PackName() {
  return Settings().packName;
}

}  // namespace BridgeConfig
