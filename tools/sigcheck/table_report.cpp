#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "effects/catalogue.h"
#include "tools/sigcheck/report.h"
#include "tools/sigcheck/text.h"

namespace sigcheck {
namespace {

// Pads each column to its widest cell.
template <std::size_t Columns>
void WriteColumns(std::ostream& out, std::span<const std::array<std::string, Columns>> rows) {
  std::array<std::size_t, Columns> widths{};
  for (const auto& row : rows) {
    for (std::size_t column = 0; column < Columns; ++column) {
      widths[column] = std::max(widths[column], row[column].size());
    }
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t column = 0; column < Columns; ++column) {
      line.append("  ").append(row[column]).append(widths[column] - row[column].size(), ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  }
}

std::string FileOffsetText(const Location& location) {
  return location.fileOffset ? Hex(*location.fileOffset) : "none";
}

std::string LeadsToText(const Location& location) {
  if (!location.leadsTo) {
    return "nowhere";
  }
  const std::int64_t rva = *location.leadsTo;
  return Concatenate(rva < 0 ? "-" : "", Hex(static_cast<std::uint64_t>(std::abs(rva))),
                     location.section.empty() ? " in no section" : " in ", location.section,
                     location.midFunction && !location.plausible ? ", in the middle of a function" : "");
}

std::string JoinWithCommas(const std::vector<std::string_view>& words) {
  std::string text;
  for (const std::string_view word : words) {
    text.append(text.empty() ? "" : ", ").append(word);
  }
  return text;
}

std::string NeededBy(const Dependants& dependants) {
  if (dependants.effects.empty()) {
    return "no effect";
  }
  if (dependants.effects.size() == Families().size()) {
    return "every effect";
  }
  return Concatenate(JoinWithCommas(dependants.effects),
                     dependants.hasFallback ? " (without it they use a fixed chain)" : "");
}

// For example "10 of 12 signatures found".
std::string Summary(const Result& result) {
  const auto isUsed = [&result](const SignatureResult& signature) { return IsUsed(result, signature); };
  const auto isFound = [&](const SignatureResult& signature) {
    return isUsed(signature) && signature.verdict == Verdict::Found;
  };
  return Concatenate(std::to_string(std::ranges::count_if(result.signatures, isFound)), " of ",
                     std::to_string(std::ranges::count_if(result.signatures, isUsed)), " signatures found");
}

void WriteSections(std::ostream& out, const MappedImage& image) {
  std::vector<std::array<std::string, 6>> rows{{"section", "rva", "bytes", "file offset", "stored", "access"}};
  for (const Section& section : image.Sections()) {
    const std::string access =
        Concatenate(section.readable ? "r" : "-", section.writable ? "w" : "-", section.executable ? "x" : "-");
    rows.push_back(
        {section.name, Hex(section.rva), Hex(section.size), Hex(section.fileOffset), Hex(section.storedSize), access});
  }
  WriteColumns<6>(out, rows);
}

struct MatchCells {
  std::string rva, leadsTo;  // "-" without a match
};

MatchCells FirstMatch(const SignatureResult& signature) {
  if (signature.matches.empty()) {
    return {"-", "-"};
  }
  const Location& location = signature.matches.front();
  return {Hex(location.rva), LeadsToText(location)};
}

void WriteSignatures(std::ostream& out, const Result& result) {
  std::vector<std::array<std::string, 7>> rows{
      {"signature", "matches", "rva", "file offset", "leads to", "verdict", "needed by"}};
  for (const SignatureResult& signature : result.signatures) {
    const auto [rva, leadsTo] = FirstMatch(signature);
    const std::string fileOffset = signature.matches.empty() ? "-" : FileOffsetText(signature.matches.front());
    rows.push_back(
        {std::string(signature.entry->name), std::to_string(signature.matchCount), rva, fileOffset, leadsTo,
         std::string(VerdictName(signature.verdict)),
         IsUsed(result, signature) ? NeededBy(signature.dependants) : "not used: the fixed offsets are used"});
  }
  WriteColumns<7>(out, rows);
}

void WriteItems(std::ostream& out, const ItemResult& items) {
  out << "Items: ";
  if (items.legacy) {
    out << "the fixed offsets can be read, so the bridge uses them (\"legacy\"); ";
    out << "they are " << (items.holds ? "valid" : "NOT valid") << ":\n"
        << "  function " << LeadsToText(items.legacyFunction) << ", reference at " << Hex(items.legacyReference.rva)
        << " leads to " << LeadsToText(items.legacyReference) << '\n';
    return;
  }
  out << "the fixed offsets can't be read, so the bridge uses the signatures (\"tga\"); they are "
      << (items.holds ? "valid" : "NOT valid") << ".\n";
}

std::string LocationText(const Location& location) {
  return Concatenate(Hex(location.rva), " (file ", FileOffsetText(location), "), leads to ", LeadsToText(location),
                     location.plausible ? "" : ", which is implausible");
}

void WriteCandidate(std::ostream& out, const Candidate& candidate) {
  out << "    similar code: " << LocationText(candidate.location) << "; bytes that differ, by decimal offset: ";
  for (const Difference& difference : candidate.differences) {
    out << (&difference == candidate.differences.data() ? "" : ", ") << difference.offset << " is "
        << HexByte(difference.found) << ", not " << HexByte(difference.expected);
  }
  out << '\n';
}

// The signature with the candidate's bytes, in the notation of src/game/signatures.h.
std::string AdaptedText(game::Signature signature, const Candidate& candidate) {
  for (const Difference& difference : candidate.differences) {
    signature.bytes[difference.offset] = difference.found;
  }
  std::string text;
  for (std::size_t i = 0; i < signature.length; ++i) {
    text += Concatenate(i == 0 ? "" : " ", signature.mask[i] == 'x' ? HexByte(signature.bytes[i]) : "??");
  }
  return text;
}

void WriteCandidates(std::ostream& out, const SignatureResult& signature) {
  for (const Candidate& candidate : signature.candidates) {
    WriteCandidate(out, candidate);
    out << "      as a signature: " << AdaptedText(signature.entry->signature, candidate) << '\n';
  }
  if (signature.candidates.empty()) {
    out << "    no similar code\n";
  }
}

void WriteMatches(std::ostream& out, const SignatureResult& signature) {
  for (const Location& location : signature.matches) {
    out << "    match: " << LocationText(location) << '\n';
  }
  if (signature.matchCount > signature.matches.size()) {
    out << "    and " << signature.matchCount - signature.matches.size() << " more\n";
  }
}

void WriteProblem(std::ostream& out, const SignatureResult& signature) {
  out << "  " << signature.entry->name << " is " << VerdictName(signature.verdict) << "; needed by "
      << NeededBy(signature.dependants) << '\n';
  if (signature.verdict == Verdict::Missing) {
    WriteCandidates(out, signature);
  } else {
    WriteMatches(out, signature);
  }
}

void WriteProblems(std::ostream& out, const Result& result) {
  if (AllFound(result)) {
    out << "\nEverything is where it should be.\n";
    return;
  }
  out << "\nTo fix, in src/game/signatures.h:\n";
  if (std::ranges::all_of(result.signatures, [](const auto& row) { return row.verdict == Verdict::Missing; })) {
    out << "  nothing matches at all: code that is unpacked only after start does not show in the file\n";
  }
  for (const SignatureResult& signature : result.signatures) {
    if (signature.verdict != Verdict::Found && IsUsed(result, signature)) {
      WriteProblem(out, signature);
    }
  }
  if (!result.items.holds) {
    out << "  the item grant is not valid; needed by " << NeededBy(DependantsOf(kItemFunctionName)) << '\n';
  }
}

}  // namespace

void WriteTable(std::ostream& out, const CheckedBuild& build) {
  out << build.file << ": " << Summary(build.result) << " in an image of " << Hex(build.image.Bytes().size())
      << " bytes\n\n";
  WriteSections(out, build.image);
  out << '\n';
  WriteSignatures(out, build.result);
  out << '\n';
  WriteItems(out, build.result.items);
  WriteProblems(out, build.result);
}

void WriteComparison(std::ostream& out, const CheckedBuild& before, const CheckedBuild& now) {
  for (const CheckedBuild* build : {&before, &now}) {
    out << build->file << ": " << Summary(build->result) << '\n';
  }
  std::vector<std::array<std::string, 6>> rows{{"signature", "old rva", "new rva", "led to", "leads to", "verdict"}};
  for (std::size_t i = 0; i < now.result.signatures.size(); ++i) {
    const SignatureResult& old = before.result.signatures[i];
    const SignatureResult& current = now.result.signatures[i];
    const auto [oldRva, ledTo] = FirstMatch(old);
    const auto [rva, leadsTo] = FirstMatch(current);
    const bool bothFound = old.verdict == Verdict::Found && current.verdict == Verdict::Found;
    const std::string_view change = oldRva == rva && ledTo == leadsTo ? "unchanged" : "moved";
    rows.push_back({std::string(current.entry->name), oldRva, rva, ledTo, leadsTo,
                    std::string(bothFound ? change : VerdictName(current.verdict))});
  }
  out << '\n';
  WriteColumns<6>(out, rows);
  out << '\n';
  WriteItems(out, now.result.items);
  WriteProblems(out, now.result);
}

}  // namespace sigcheck
