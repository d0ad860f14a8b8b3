#include "tools/sigcheck/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "effects/catalogue.h"
#include "tests/sigcheck/host_build.h"
#include "tests/support/temporary_folder.h"
#include "tools/sigcheck/wanted.h"

namespace {

using Json = nlohmann::json;

struct Outcome {
  int status;
  std::string out, errors;
};

Outcome RunWith(const std::vector<std::string>& arguments) {
  std::ostringstream out, errors;
  const int status = sigcheck::Run(arguments, out, errors);
  return {status, out.str(), errors.str()};
}

class RunSigcheck : public testing::Test {
 protected:
  // Tells the file's name as an argument would.
  std::string Write(const std::vector<std::uint8_t>& bytes, const char8_t* leaf = u8"host.exe") {
    const std::filesystem::path file = folder.Path() / leaf;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::u8string name = file.u8string();
    return {name.begin(), name.end()};
  }

  const TemporaryFolder folder;
};

TEST_F(RunSigcheck, ShowsInATableWhatIsWrong) {
  HostBuild broken;
  broken.Damage("cdf");
  broken.Damage("lem", 2);
  broken.Plant("warp", HostBuild::kMoreCode + 0x100, 0);
  HostBuild middle;
  middle.AddFunctionTable({{HostBuild::kCode, HostBuild::kMoreCode}});
  const struct {
    std::vector<std::uint8_t> file;
    int status;
    std::vector<std::string> lines;
  } cases[] = {
      {HostBuild().File(), 0, {"12 of 12 signatures found", "Everything is where it should be."}},
      {broken.File(),
       1,
       {"cdf is missing; needed by infarrows, infitems", "lem is missing; needed by return, warpe, warpl",
        "near it: 0x1500 (file 0x900), leads to 0x5020 in .data; bytes that differ, by decimal offset: 2 is 0C, not 0D",
        "as a signature: 48 8B 0C ?? ?? ?? ?? 48 85 C9 74 ?? 48 8B 51 18 48 8B 49 08 E8",
        "warp is ambiguous; needed by return, warpe, warpl", "match: 0x3100 (file 0x2500), leads to 0x3102 in .text2"}},
      {middle.File(), 1, {"item is misplaced", "in .text, in the middle of a function, which can't be right"}},
      {pe::Build({{".text", 0x1000, 0x1000, {}, pe::kCode}}), 1, {"unpacked only after start"}},
  };
  for (const auto& each : cases) {
    const Outcome table = RunWith({Write(each.file)});
    EXPECT_EQ(table.status, each.status);
    EXPECT_EQ(table.errors, "");
    for (const std::string& line : each.lines) {
      EXPECT_NE(table.out.find(line), std::string::npos) << line << "\nin " << table.out;
    }
    EXPECT_EQ(table.out.find("unpacked") != std::string::npos, &each == &cases[3]);
  }
}

TEST_F(RunSigcheck, ComparesTwoBuilds) {
  HostBuild now;
  now.Damage("cdf");
  now.Plant("cdf", HostBuild::kMoreCode, HostBuild::kData);
  now.Damage("lem", 2);
  const std::string oldFile = Write(HostBuild().File(), u8"old.exe");
  const std::string newFile = Write(now.File(), u8"new.exe");
  const Outcome table = RunWith({oldFile, newFile});
  EXPECT_EQ(table.status, 1);
  EXPECT_EQ(table.errors, "");
  for (const char* pattern : {"old.exe: 12 of 12 signatures found", "new.exe: 11 of 12 signatures found",
                              "wcm +0x1100 +0x1100 +0x5000 in .data +0x5000 in .data +unchanged",
                              "cdf +0x1600 +0x3000 +0x5028 in .data +0x5000 in .data +moved",
                              "lem +0x1500 +- +0x5020 in .data +- +missing", "lem is missing; needed by"}) {
    EXPECT_TRUE(std::regex_search(table.out, std::regex(pattern))) << pattern << "\nin " << table.out;
  }
  const Json json = Json::parse(RunWith({"--json", oldFile, newFile}).out);
  EXPECT_EQ(json["old"]["allFound"], true);
  EXPECT_EQ(json["new"]["allFound"], false);
  EXPECT_EQ(RunWith({newFile, oldFile}).status, 0);
}

TEST_F(RunSigcheck, TakesAFileOfAnyName) {
  const std::string file = Write(HostBuild().File(), u8"h\u00F4te \u732B.exe");
  if (!std::filesystem::exists(std::u8string(file.begin(), file.end()))) {
    GTEST_SKIP() << "the system can't make a file of this name";
  }
  EXPECT_EQ(RunWith({file}).status, 0);
}

TEST_F(RunSigcheck, WritesTheDocumentedJson) {
  HostBuild build;
  build.Damage("csr", 2);
  const std::string file = Write(build.File());
  const Outcome outcome = RunWith({"--json", file});
  EXPECT_EQ(outcome.status, 1);
  const Json json = Json::parse(outcome.out);
  EXPECT_EQ(json["file"], file);
  EXPECT_EQ(json["allFound"], false);
  EXPECT_EQ(json["imageSize"], 0x6000);
  EXPECT_EQ(json["sections"].size(), 3U);
  EXPECT_EQ(json["sections"][1], Json::parse(R"({"name": ".text2", "rva": 12288, "size": 8192, "fileOffset": 9216,
      "storedSize": 8192, "readable": true, "writable": true, "executable": true})"));
  ASSERT_EQ(json["signatures"].size(), sigcheck::AllWanted().size());
  EXPECT_EQ(json["signatures"][0]["effects"].size(), Families().size());
  EXPECT_EQ(json["signatures"][5], Json::parse(R"({"name": "cdf", "verdict": "found", "used": true, "matches": 1,
      "places": [{"rva": 5632, "fileOffset": 2560, "leadsTo": 20520, "section": ".data", "midFunction": false, "sensible": true}],
      "candidates": [], "effects": ["infarrows", "infitems"], "fallBack": false})"));
  const Json& csr = json["signatures"][7];
  EXPECT_EQ(csr["verdict"], "missing");
  EXPECT_EQ(csr["fallBack"], true);
  EXPECT_EQ(csr["candidates"][0], Json::parse(R"({"rva": 6144, "fileOffset": 3072, "leadsTo": 20536,
      "section": ".data", "midFunction": false, "sensible": true, "differences": [{"offset": 2, "wanted": 13, "found": 12}]})"));
  EXPECT_EQ(json["items"], Json::parse(R"({"variant": "tga", "holds": true,
      "legacyFunction": {"rva": 5637552, "fileOffset": null, "leadsTo": 5637552, "section": null, "midFunction": false, "sensible": false},
      "legacyReference": {"rva": 5944889, "fileOffset": null, "leadsTo": null, "section": null, "midFunction": false, "sensible": false}})"));
}

TEST_F(RunSigcheck, RefusesWhatItCantUseInOneLine) {
  const std::string missing = (folder.Path() / "missing.exe").string();
  const std::string text = Write({'M', 'Z', '?'});
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{missing}, "sigcheck: " + missing + ": there is no such file\n"},
      {{folder.Path().string()}, "sigcheck: " + folder.Path().string() + ": not a file\n"},
      {{text}, "sigcheck: " + text + ": truncated: it ends inside its first header\n"},
      {{}, "sigcheck: FILE is required; try sigcheck --help\n"},
      {{""}, "sigcheck: : there is no such file\n"},
      {{text, text, text}, "received 3; try sigcheck --help\n"},
      {{"--jsn", text}, "not expected: --jsn; try sigcheck --help\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunWith(c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.error;
    EXPECT_TRUE(outcome.errors.ends_with(c.error)) << outcome.errors;
    EXPECT_EQ(std::ranges::count(outcome.errors, '\n'), 1);
    EXPECT_EQ(outcome.out, "");
  }
  const Outcome json = RunWith({"--json", missing});
  EXPECT_EQ(json.status, 2);
  EXPECT_EQ(Json::parse(json.out), (Json{{"file", missing}, {"error", "there is no such file"}}));
}

}  // namespace
