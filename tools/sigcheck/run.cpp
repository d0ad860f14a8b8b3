#include "tools/sigcheck/run.h"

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

#include "tools/sigcheck/check.h"
#include "tools/sigcheck/mapped_image.h"
#include "tools/sigcheck/pe_file.h"
#include "tools/sigcheck/report.h"
#include "tools/sigcheck/text.h"

namespace sigcheck {
namespace {

constexpr std::string_view kUsage =
    "Checks the bridge's signatures against a build of the host, without running it.\n"
    "\n"
    "  sigcheck [--json] FILE     FILE is a 64-bit Windows executable\n"
    "\n"
    "For each signature: how often it matches, where (RVA: offset from the image's base in memory; file offset), what\n"
    "that leads to and whether this can be right (a variable in writable data, a function in code and at its first\n"
    "byte), and the effects that need it. For a signature that does not match, the nearest places in the code and the\n"
    "bytes that differ.\n"
    "\n"
    "  --json            write one JSON object (below) instead of tables\n"
    "  --help            show this\n"
    "\n"
    "Exit status: 0 everything is found exactly once and leads to a place that can be right (of the item grant's two\n"
    "variants, the one that the bridge would take), 1 something is not, 2 the file can't be used or the arguments are\n"
    "not understood.\n"
    "\n"
    "The JSON object; every number is an integer, an RVA or file offset among them:\n"
    "  file              as given\n"
    "  error             why the file can't be used; nothing follows then\n"
    "  allFound          true with exit status 0\n"
    "  imageSize         bytes in memory\n"
    "  sections          each: name, rva, size, fileOffset, storedSize, readable, writable, executable\n"
    "  signatures        in the order in which the bridge searches, each:\n"
    "    name            as in the log: wcm gdm gm efm lem cdf fa csr warp; item itemref (\"tga\" items); patch "
    "(\"hidden\")\n"
    "    verdict         \"found\", \"misplaced\" (leads to a place that can't be right), \"ambiguous\" or "
    "\"missing\"\n"
    "    used            false for the item signatures where the bridge takes the fixed offsets\n"
    "    matches         how many\n"
    "    places          the first 16 of them, each: rva, fileOffset, leadsTo (RVA), section,\n"
    "                    midFunction (true: inside a function, not at its first byte), sensible\n"
    "    candidates      when there is no match, the nearest places, best first: as places, with\n"
    "      differences   the bytes that differ, each: offset in the signature, wanted, found\n"
    "    effects         codes of the effects that need it\n"
    "    fallBack        true when these take a fixed chain without it, instead of failing\n"
    "  items             variant (\"legacy\": fixed offsets, \"tga\": signatures) that the bridge would take, holds,\n"
    "                    legacyFunction and legacyReference (as places)\n"
    "fileOffset, leadsTo and section are null where there is none.\n";

struct Options {
  bool help = false;
  bool json = false;
  std::string file;
};

std::variant<Options, Unusable> ReadOptions(std::span<const std::string> arguments) {
  Options options;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument.starts_with("-")) {
      return Unusable{Joined("unknown option '", argument, "'")};
    } else if (argument.empty() || !options.file.empty()) {
      return Unusable{Joined("unexpected '", argument, "'")};
    } else {
      options.file = argument;
    }
  }
  if (options.file.empty() && !options.help) {
    return Unusable{"no file given"};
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
  // Arguments are UTF-8 on Windows too, by the program's manifest; elsewhere any bytes go through.
  auto bytes = ReadBytes(std::u8string(file.begin(), file.end()));
  if (auto* unusable = std::get_if<Unusable>(&bytes)) {
    return std::move(*unusable);
  }
  return PeFile::Read(std::get<std::vector<std::uint8_t>>(std::move(bytes)));
}

int Refuse(const Options& options, std::string_view reason, std::ostream& out, std::ostream& errors) {
  errors << "sigcheck: " << options.file << ": " << reason << '\n';
  if (options.json) {
    WriteJsonError(out, options.file, reason);
  }
  return kExitUnusable;
}

int CheckFile(const Options& options, std::ostream& out, std::ostream& errors) {
  const std::variant<PeFile, Unusable> executable = ReadExecutable(options.file);
  if (const auto* unusable = std::get_if<Unusable>(&executable)) {
    return Refuse(options, unusable->reason, out, errors);
  }
  const MappedImage image(std::get<PeFile>(executable));
  const Result result = Check(image);
  (options.json ? WriteJson : WriteTable)(out, options.file, image, result);
  return AllFound(result) ? kExitAllFound : kExitProblems;
}

}  // namespace

int Run(std::span<const std::string> arguments, std::ostream& out, std::ostream& errors) {
  const auto options = ReadOptions(arguments);
  if (const auto* unusable = std::get_if<Unusable>(&options)) {
    errors << "sigcheck: " << unusable->reason << "; try sigcheck --help\n";
    return kExitUnusable;
  }
  if (std::get<Options>(options).help) {
    out << kUsage;
    return kExitAllFound;
  }
  try {
    return CheckFile(std::get<Options>(options), out, errors);
  } catch (const std::exception& problem) {
    // No memory for the file and its image, or a name that the system can't take.
    return Refuse(std::get<Options>(options), problem.what(), out, errors);
  }
}

}  // namespace sigcheck
