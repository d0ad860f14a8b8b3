#include "tools/sigcheck/run.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "support/version.h"
#include "tools/sigcheck/check.h"
#include "tools/sigcheck/pe_file.h"
#include "tools/sigcheck/report.h"

namespace sigcheck {
namespace {

constexpr char kDescription[] =
    "Checks the bridge's signatures against a build of the host, without running it.\n"
    "With a second build it shows what moved or changed, and what to fix for the new one.\n"
    "\n"
    "For each signature: how often it matches, where (RVA: offset from the image's base in memory; file offset), what\n"
    "that leads to and whether this can be right (a variable in writable data, a function in code and at its first\n"
    "byte), and the effects that need it. For a signature that does not match: the most similar code, which bytes\n"
    "differ, and the signature with those bytes.\n";

constexpr char kFooter[] =
    "Exit status: 0 if every signature is found exactly once and leads to a plausible address (of the item\n"
    "grant's two variants, only the one that the bridge would use counts; of two builds, the new one), 1 if not,\n"
    "2 if a file can't be used or the arguments are invalid.\n"
    "\n"
    "The JSON object (of two builds: an object with these as \"old\" and \"new\"); every number is an integer:\n"
    "  file              as given\n"
    "  error             why the file can't be used; nothing follows then\n"
    "  allFound          true with exit status 0\n"
    "  imageSize         bytes in memory\n"
    "  sections          each: name, rva, size, fileOffset, storedSize, readable, writable, executable\n"
    "  signatures        in the order in which the bridge searches, each:\n"
    "    name            as in the log: wcm gdm gm efm lem cdf fa csr warp; item itemref (\"tga\" items); patch "
    "(\"hidden\")\n"
    "    verdict         \"found\", \"misplaced\" (leads to an implausible address), \"ambiguous\" or "
    "\"missing\"\n"
    "    used            false for the item signatures where the bridge takes the fixed offsets\n"
    "    matches         how many\n"
    "    places          the first 16 of them, each: rva, fileOffset, leadsTo (RVA), section,\n"
    "                    midFunction (true: inside a function, not at its first byte), sensible\n"
    "    candidates      when there is no match, the most similar code, best first: as in places, with\n"
    "      differences   the bytes that differ, each: offset in the signature, wanted, found\n"
    "    effects         codes of the effects that need it\n"
    "    fallBack        true when these take a fixed chain without it, instead of failing\n"
    "  items             variant (\"legacy\": fixed offsets, \"tga\": signatures) that the bridge would take, holds,\n"
    "                    legacyFunction and legacyReference (as places)\n"
    "fileOffset, leadsTo and section are null if they do not exist.\n";

struct Options {
  bool json = false;
  std::vector<std::string> files;  // one build, or an old one and a new one
};

// Returns the options, or the exit status after --help, --version or wrong arguments.
std::variant<Options, int> ReadOptions(std::span<const std::string> arguments, std::ostream& out,
                                       std::ostream& errors) {
  Options options;
  CLI::App app(kDescription, "sigcheck");
  app.add_option("FILE", options.files, "64-bit Windows executables: one, or the old and the new build")
      ->required()
      ->expected(1, 2);
  app.add_flag("--json", options.json, "write one JSON object (below) instead of tables");
  app.set_version_flag("--version", std::string("sigcheck ") + kBridgeVersion);
  app.allow_windows_style_options(false);  // "/path" is a file, not an option
  app.footer(kFooter);
  try {
    app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
  } catch (const CLI::Success& answered) {
    return app.exit(answered, out, errors);
  } catch (const CLI::ParseError& misuse) {
    errors << "sigcheck: " << misuse.what() << "; try sigcheck --help\n";
    return kExitUnusable;
  }
  return options;
}

std::variant<std::vector<std::uint8_t>, Unusable> ReadBytes(const std::filesystem::path& path) {
  std::error_code problem;
  const std::filesystem::file_status status = std::filesystem::status(path, problem);
  if (!std::filesystem::exists(status)) {
    return Unusable{"there is no such file"};
  }
  if (!std::filesystem::is_regular_file(status)) {
    return Unusable{"not a file"};
  }
  const std::uintmax_t size = std::filesystem::file_size(path, problem);
  if (problem || size > PeFile::kMaxImageSize) {
    return Unusable{problem ? "its size can't be read" : "too large for an executable"};
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::ifstream stream(path, std::ios::binary);
  if (!stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return Unusable{"it can't be read"};
  }
  return bytes;
}

std::variant<PeFile, Unusable> ReadExecutable(const std::string& file) {
  // On Windows the program's manifest makes arguments UTF-8. Elsewhere the bytes are used as they are.
  auto bytes = ReadBytes(std::u8string(file.begin(), file.end()));
  if (auto* unusable = std::get_if<Unusable>(&bytes)) {
    return std::move(*unusable);
  }
  return PeFile::Read(std::get<std::vector<std::uint8_t>>(std::move(bytes)));
}

std::variant<CheckedBuild, Unusable> CheckFile(const std::string& file) {
  try {
    const auto executable = ReadExecutable(file);
    if (const auto* unusable = std::get_if<Unusable>(&executable)) {
      return *unusable;
    }
    MappedImage image(std::get<PeFile>(executable));
    Result result = Check(image);
    return CheckedBuild{file, std::move(image), std::move(result)};
  } catch (const std::exception& problem) {
    // Out of memory for the file and its image, or a file name that the system rejects.
    return Unusable{problem.what()};
  }
}

}  // namespace

int Run(std::span<const std::string> arguments, std::ostream& out, std::ostream& errors) {
  const auto read = ReadOptions(arguments, out, errors);
  if (const int* status = std::get_if<int>(&read)) {
    return *status;
  }
  const Options& options = std::get<Options>(read);
  std::vector<CheckedBuild> builds;
  for (const std::string& file : options.files) {
    auto checked = CheckFile(file);
    if (const auto* unusable = std::get_if<Unusable>(&checked)) {
      errors << "sigcheck: " << file << ": " << unusable->reason << '\n';
      if (options.json) {
        WriteJsonError(out, file, unusable->reason);
      }
      return kExitUnusable;
    }
    builds.push_back(std::get<CheckedBuild>(std::move(checked)));
  }
  const CheckedBuild& checked = builds.back();
  if (builds.size() == 2) {
    (options.json ? WriteJsonComparison : WriteComparison)(out, builds.front(), checked);
  } else {
    (options.json ? WriteJson : WriteTable)(out, checked);
  }
  return AllFound(checked.result) ? kExitAllFound : kExitProblems;
}

}  // namespace sigcheck
