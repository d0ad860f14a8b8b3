#include "standin/duskhollow/options.h"

#include <algorithm>
#include <optional>

#include "standin/duskhollow/number_text.h"

namespace standin {
namespace {

bool ParseWithout(std::string_view value, Options& options) {
  while (!value.empty()) {
    const std::string_view name = value.substr(0, value.find(','));
    options.without.emplace_back(name);
    value.remove_prefix(std::min(name.size() + 1, value.size()));
  }
  return !options.without.empty();
}

bool ParseLate(std::string_view value, Options& options) {
  const std::size_t colon = value.find(':');
  if (colon == std::string_view::npos) {
    return false;
  }
  const auto milliseconds = ParseNumber<std::uint32_t>(value.substr(colon + 1));
  if (!milliseconds) {
    return false;
  }
  options.late.push_back({std::string(value.substr(0, colon)), *milliseconds});
  return true;
}

bool ParseVariant(std::string_view value, Options& options) {
  options.variant = value == "legacy" ? ItemVariant::Legacy : ItemVariant::Tga;
  return value == "legacy" || value == "tga";
}

bool ParseLibrary(std::string_view value, Options& options) {
  options.library = value;
  return !value.empty();
}

struct OptionRow {
  std::string_view name;
  bool (*parse)(std::string_view value, Options& options);
};

constexpr OptionRow kWithValue[] = {
    {"--library", &ParseLibrary},
    {"--without", &ParseWithout},
    {"--late", &ParseLate},
    {"--variant", &ParseVariant},
};

}  // namespace

bool ParseOptions(std::span<char* const> arguments, Options& options, std::string& error) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view name = arguments[i];
    if (name == "--help") {
      options.help = true;
    } else if (name == "--still") {
      options.still = true;
    } else if (name == "--window") {
      options.window = true;
    } else {
      const auto* row = std::ranges::find(kWithValue, name, &OptionRow::name);
      if (row == std::end(kWithValue)) {
        error = "unknown option " + std::string(name);
        return false;
      }
      ++i;
      if (i == arguments.size() || !row->parse(arguments[i], options)) {
        error = "option " + std::string(name) + " needs a proper value";
        return false;
      }
    }
  }
  return true;
}

std::string_view OptionsHelp() {
  return "  --library FILE          the bridge library to load\n"
         "  --still                 values change only by the console and the bridge\n"
         "  --window                opens a window for the bridge's overlay to follow; only on Windows\n"
         "  --without NAME,NAME...  these signatures are absent from the image\n"
         "  --late NAME:MS          this signature, or with \"image\" the whole image, appears after MS milliseconds\n"
         "  --variant tga|legacy    how items are granted; tga unless given\n"
         "  --help                  this text\n";
}

}  // namespace standin
