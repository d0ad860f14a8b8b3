#include "tools/sigcheck/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/sigcheck/host_build.h"
#include "tests/support/temporary_folder.h"
#include "tools/sigcheck/pe_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Collapse(const std::string& text) {
  return std::regex_replace(text, std::regex("[ \n]+"), " ");
}

class RunSigcheck : public testing::Test {
 protected:
  // Writes a file. Returns its path, in UTF-8.
  std::string Write(const Bytes& bytes, const char8_t* leaf = u8"host.exe") {
    const std::filesystem::path file = folder.Path() / leaf;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::u8string name = file.u8string();
    return {name.begin(), name.end()};
  }

  // Runs sigcheck. Expects its output, followed by its errors, to contain the pieces of `text` in order. The pieces are
  // separated by "...". A run of spaces and line feeds counts as one space.
  void Expect(const std::vector<std::string>& arguments, int status, const std::string& text) {
    std::ostringstream out, errors;
    EXPECT_EQ(sigcheck::Run(arguments, out, errors), status) << text;
    EXPECT_EQ(std::ranges::count(errors.str(), '\n'), status == 2 ? 1 : 0) << errors.str();
    const std::string output = Collapse(out.str() + errors.str()), pieces = Collapse(text) + "...";
    std::size_t from = 0;
    for (std::size_t start = 0, end; (end = pieces.find("...", start)) != std::string::npos; start = end + 3) {
      from = output.find(pieces.substr(start, end - start), from);
      ASSERT_NE(from, std::string::npos) << text << "\nin " << output;
    }
  }

  const TemporaryFolder folder;
};

TEST_F(RunSigcheck, ChecksABuild) {
  constexpr std::uint32_t kText = HostBuild::kText, kText1 = 0x2000, kText2 = 0x3000, kData = HostBuild::kData;
  const auto withWcm = [](std::uint32_t rva, std::uint32_t variable) {
    return HostBuild().Damage("wcm").Plant("wcm", rva, variable);
  };
  HostBuild ambiguous, empty;
  for (std::uint32_t i = 0; i < 20; ++i) {
    ambiguous.Plant("item", kText2 + 0x100 + i * 5);
  }
  for (const sigcheck::SignatureEntry& row : sigcheck::AllSignatures()) {
    empty.Damage(row.name);
  }
  const struct {
    HostBuild build;
    int status;
    const char* text;
  } cases[] = {
      {HostBuild(), 0,
       ": 12 of 12 signatures found in an image of 0x7000 bytes\n...\n .text 0x1000 0x1000 0x400 0x1000 r-x\n"
       "...\n .text2 0x3000 0x2000 0x2400 0x2000 rwx\n...\n wcm 1 0x1100 0x500 0x5000 in .data found every effect\n"
       "...\n fa 1 0x1700 0xB00 0x5030 in .data found no effect\n... (without it they use a fixed chain)\n"
       "...\n item 1 0x1A00 0xE00 0x19AE in .text found misc, ...\n patch 1 0x1C00 0x1000 0x1C00 in .text found hidden"
       "...uses the signatures (\"tga\"); they are valid.\n\nEverything is where it should be.\n"},
      {HostBuild().Damage("cdf").Damage("lem", 2), 1,
       "10 of 12 signatures found...\nTo fix, in src/game/signatures.h:\n lem is missing; needed by return, warpe, "
       "warpl"
       "\n similar code: 0x1500 (file 0x900), leads to 0x5020 in .data; bytes that differ, by decimal offset: 2 is 0C, "
       "not "
       "0D"
       "\n as a signature: 48 8B 0C ?? ?? ?? ?? 48 85 C9 74 ?? 48 8B 51 18 48 8B 49 08 E8\n cdf is missing;"},
      {HostBuild()
           .Damage("lem", 2)
           .Plant("lem", kText2)
           .Change(kText2)
           .Change(kText2 + 1)
           .Plant("lem", kText2 + 0x20)
           .Change(kText2 + 0x20)
           .Change(kText2 + 0x21)
           .Plant("lem", kText2 + 0x40)
           .Change(kText2 + 0x40),
       1,
       "similar code: 0x1500 ...similar code: 0x3040 ...similar code: 0x3000 (file 0x2400), leads to 0x5000 in .data; "
       "bytes that "
       "differ, by "
       "decimal offset: 0 is 49, not 48, 1 is 8A, not 8B\n as a signature: 49 8A 0D"},
      {HostBuild().Damage("item").Damage("item", 1), 1, "similar code: 0x1A00 "},
      {HostBuild().Damage("item").Damage("item", 1).Damage("item", 2), 1, "no similar code"},
      {empty, 1, "0 of 12 signatures found...nothing matches at all: code that is unpacked only after start"},
      {ambiguous, 1,
       "\n item 21 0x1A00 0xE00 0x19AE in .text ambiguous...item is ambiguous; "
       "...\n match: 0x3146 (file 0x2546), leads to 0x30F4 in .text2\n and 5 more\n...the item grant is not valid"},
      // positions of a signature, and of the variable that it leads to
      {withWcm(kData + 0x800, kData), 1, "\n wcm 0 - - - missing every effect\n"},
      {withWcm(kText2 - 2, kData), 1, "\n wcm 0 - - - missing"},
      {withWcm(kText1 - 2, kData), 0, "\n wcm 1 0x1FFE 0x13FE 0x5000 in .data found"},
      {withWcm(kText2, kText2 + 0x80), 1, "\n wcm 1 0x3000 0x2400 0x3080 in .text2 misplaced every effect\n"},
      {withWcm(kText2, kData + 0x1FFF), 0, " 0x6FFF in .bss found"},
      {withWcm(kText2, kData + 0x2000), 1, " 0x7000 in no section misplaced"},
      {withWcm(kText2, 0x10), 1, " 0x10 in no section misplaced"},
      {withWcm(kText2, 0xFFFF0000), 1, " -0x10000 in no section misplaced"},
      {HostBuild().Damage("item").Plant("item", kText + 1), 1, " 0xFAF in no section misplaced"},
      // the function table: the bridge calls `item` at 0x19AE and `warp` at 0x1902, but does not call `patch`
      {HostBuild().AddFunction(0x10, 0x20).AddFunction(0x19AE, 0x19AF), 0, ""},
      {HostBuild().AddFunction(0x10, 0x20).AddFunction(0x19AD, 0x19AF), 1,
       "item is misplaced... in .text, in the middle of a function, which is implausible"},
      {HostBuild().AddFunction(0x18F2, 0x1903), 1, "warp is misplaced"},
      {HostBuild().AddFunction(0x18F2, 0x1902).AddFunction(0x1903, 0x1910), 0, ""},
      {HostBuild().AddFunction(0x1902, 0x1903, true), 1, "warp is misplaced"},
      {HostBuild().AddFunction(0x1BFF, 0x1C01), 0, ""},
      // the fixed item offsets, which the bridge uses if both are readable
      {HostBuild().Damage("item").AddLegacyItems(kData, HostBuild::kCode), 0,
       "10 of 10 signatures found...missing not used: the fixed offsets are used\n...uses them (\"legacy\"); they are "
       "valid:\n"
       " function 0x5605B0 in .items, reference at 0x5AB639 leads to 0x5000 in .data\n"},
      {HostBuild().AddLegacyItems(kText, HostBuild::kCode), 1, "they are NOT valid:...the item grant is not valid"},
      {HostBuild().AddLegacyItems(kData, HostBuild::kVariables), 1, "they are NOT valid:"},
      {HostBuild().AddLegacyItems(kData, 0x40), 0, "(\"tga\"); they are valid."},
      {HostBuild().Damage("itemref"), 1, "they are NOT valid."},
  };
  for (const auto& each : cases) {
    Expect({Write(each.build.File())}, each.status, each.text);
  }
}

TEST_F(RunSigcheck, ChecksTheHeaders) {
  constexpr std::uint32_t kNt = HostBuild::kNtHeaders, kText = HostBuild::kSectionTable, kBss = kText + 4 * 40;
  const struct {
    std::size_t offset, width;
    std::uint64_t number;
    int status;
    std::string text;  // expected line of the section table, or expected error
  } cases[] = {
      {kText + 0x08, 4, 0, 0, "\n .text 0x1000 0x1000 0x400 0x1000 r-x\n"},              // size in memory is 0
      {kText + 0x50 + 0x08, 4, 0x10, 0, "\n .text2 0x3000 0x1000 0x2400 0x1000 rwx\n"},  // size in memory < stored size
      {kBss + 0x14, 4, 0xFFFFFFFF, 0, "\n .bss 0x6000 0x1000 0x0 0x0 rw-\n"},            // offset, but no stored bytes
      {kText, 8, 0x363534330AFF1F7F, 0, "\n ????3456 0x1000 "},
      {0x00, 2, 0x5A4E, 2, "does not begin with \"MZ\""},
      {0x3C, 4, 0x7FFFFFFF, 2, "PE header should be at 0x7FFFFFFF"},
      {0x3C, 4, 0xFFFFFFFF, 2, "PE header should be at 0xFFFFFFFF"},
      {0x3C, 4, 0x84, 2, "no \"PE\" at 0x84"},
      {kNt + 0x04, 2, 0x14C, 2, "32-bit"},
      {kNt + 0x04, 2, 0xAA64, 2, "another processor (machine 0xAA64)"},
      {kNt + 0x06, 2, 0xFFFF, 2, "table of its 65535 sections"},
      {kNt + 0x06, 2, 16, 2, "table of its 16 sections"},
      {kNt + 0x14, 2, 0x6F, 2, "optional header has only 111 bytes"},
      {kNt + 0x14, 2, 0xFFFF, 2, "ends inside its optional header"},
      {kNt + 0x18, 2, 0x10B, 2, "not a PE32+"},
      {kNt + 0x38, 4, 0x200, 2, "alignment 0x200"},
      {kNt + 0x38, 4, 0, 2, "alignment 0x0"},
      {kNt + 0x50, 4, 0xFFFFFFFF, 2, "an image of 0xFFFFFFFF bytes"},
      {kNt + 0x50, 4, 0x6000, 2, "section \".bss\" at 0x6000 with 0x1000 bytes leaves the image"},
      {kNt + 0x50, 4, 0x3FF, 2, "headers of 0x400 bytes"},
      {kNt + 0x54, 4, 0xFFFFFFFF, 2, "headers of 0xFFFFFFFF bytes"},
      {kNt + 0x54, 4, kText + 5 * 40 - 1, 2, "table of its 5 sections"},
      {kText + 0x0C, 4, 0x1001, 2, "section \".text\" is at 0x1001"},
      {kText + 0x0C, 4, 0, 2, "section \".text\" is at 0x0"},
      {kText + 40 + 0x08, 4, 0x1001, 2, "section \".text2\" is at 0x3000"},
      {kText + 0x08, 4, 0xFFFFFFFF, 2, "leaves the image"},
      {kBss + 0x0C, 4, 0xFFFFF000, 2, "leaves the image"},
      {kText + 0x10, 4, 0xFFFFFFFF, 2, "truncated: section \".text\" should have 0xFFFFFFFF bytes at 0x400"},
      {kText + 0x14, 4, 0xFFFFFE00, 2, "truncated: section \".text\""},
      {kText + 0x14, 4, 0x401, 2, "not a multiple of 512"},
  };
  for (const auto& [offset, width, number, status, text] : cases) {
    Bytes file = HostBuild().File();
    std::memcpy(&file[offset], &number, width);
    Expect({Write(file)}, status, text);
  }
  const Bytes whole = HostBuild().File();
  for (auto end = whole.begin(); end != whole.end(); ++end) {
    ASSERT_TRUE(std::holds_alternative<sigcheck::Unusable>(sigcheck::PeFile::Read({whole.begin(), end})));
  }
}

TEST_F(RunSigcheck, ComparesTwoBuilds) {
  const std::string before = Write(HostBuild().File(), u8"old.exe");
  const std::string now = Write(HostBuild().Damage("cdf").Plant("cdf", 0x3000).Damage("lem", 2).File(), u8"new.exe");
  Expect({before, now}, 1,
         "old.exe: 12 of 12 signatures found\n...new.exe: 11 of 12 signatures found\n"
         "...\n wcm 0x1100 0x1100 0x5000 in .data 0x5000 in .data unchanged\n"
         "...\n lem 0x1500 - 0x5020 in .data - missing\n"
         "...\n cdf 0x1600 0x3000 0x5028 in .data 0x5000 in .data moved\n...lem is missing; needed by");
  Expect({now, before}, 0, "");
  Expect({"--json", before, now}, 1, R"({ "old": {..."allFound": true..."new": {..."allFound": false)");
}

TEST_F(RunSigcheck, WritesTheDocumentedJson) {
  const std::string file = Write(HostBuild().Damage("csr", 2).File(), u8"h\u00F4te \u732B.exe");
  if (!std::filesystem::exists(std::u8string(file.begin(), file.end()))) {
    GTEST_SKIP() << "the system can't make a file of this name";
  }
  Expect({"--json", file}, 1, R"({ "file": "...hôte 猫.exe", "allFound": false, "imageSize": 28672, "sections": [ {
      ...{ "name": ".text2", "rva": 12288, "size": 8192, "fileOffset": 9216, "storedSize": 8192, "readable": true,
           "writable": true, "executable": true },
      ... ], "signatures": [ { "name": "wcm",
      ...{ "name": "cdf", "verdict": "found", "used": true, "matches": 1, "places": [ { "rva": 5632, "fileOffset": 2560,
           "leadsTo": 20520, "section": ".data", "midFunction": false, "sensible": true } ], "candidates": [],
           "effects": [ "infarrows", "infitems" ], "fallBack": false },
      ...{ "name": "csr", "verdict": "missing", "used": true, "matches": 0, "places": [], "candidates": [ {
           "rva": 6144, "fileOffset": 3072, "leadsTo": 20536, "section": ".data", "midFunction": false, "sensible": true,
           "differences": [ { "offset": 2, "wanted": 13, "found": 12 } ] }...], "effects": [..."fallBack": true },
      ... ], "items": { "variant": "tga", "holds": true, "legacyFunction": { "rva": 5637552, "fileOffset": null,
           "leadsTo": 5637552, "section": null, "midFunction": false, "sensible": false }, "legacyReference": {
           "rva": 5944889, "fileOffset": null, "leadsTo": null, "section": null, "midFunction": false,
           "sensible": false } } })");
}

TEST_F(RunSigcheck, RefusesAnUnusableFileInOneLine) {
  const std::string missing = (folder.Path() / "missing.exe").string(), text = Write({'M', 'Z', '?'});
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{missing}, "sigcheck: " + missing + ": there is no such file\n"},
      {{"--json", missing}, R"("error": "there is no such file" })"},
      {{folder.Path().string()}, "sigcheck: " + folder.Path().string() + ": not a file\n"},
      {{text}, "sigcheck: " + text + ": truncated: it ends inside its first header\n"},
      {{}, "sigcheck: FILE is required; try sigcheck --help\n"},
      {{""}, "sigcheck: : there is no such file\n"},
      {{text, text, text}, "received 3; try sigcheck --help\n"},
      {{"--jsn", text}, "not expected: --jsn; try sigcheck --help\n"},
  };
  for (const auto& [arguments, error] : cases) {
    Expect(arguments, 2, error);
  }
}

}  // namespace
