#include "tools/sigcheck/pe_file.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/memory.h"
#include "tools/sigcheck/text.h"

namespace sigcheck {
namespace {

constexpr std::uint16_t kDosSignature = 0x5A4D;  // "MZ"
constexpr std::size_t kDosHeaderSize = 0x40;     // its last field is the offset of the NT headers
constexpr std::size_t kNtHeadersOffset = 0x3C;   // uint32
constexpr std::uint32_t kNtSignature = 0x4550;   // "PE" and two zero bytes
constexpr std::uint16_t kMachine64 = 0x8664;     // x86-64
constexpr std::uint16_t kMachine32 = 0x14C;      // x86
constexpr std::uint16_t kOptionalHeader64 = 0x20B;
constexpr std::uint32_t kFileGranularity = 512;  // sections start at multiples of this in the file

// Offsets are from the start of the NT headers.
constexpr std::size_t kMachine = 0x04;                // uint16
constexpr std::size_t kSectionCount = 0x06;           // uint16
constexpr std::size_t kOptionalHeaderSize = 0x14;     // uint16
constexpr std::size_t kOptionalHeader = 0x18;         // begins with its magic number, a uint16
constexpr std::size_t kSectionAlignment = 0x38;       // uint32
constexpr std::size_t kImageSize = 0x50;              // uint32
constexpr std::size_t kHeadersSize = 0x54;            // uint32
constexpr std::size_t kMinOptionalHeaderSize = 0x70;  // without the directories
constexpr std::size_t kDirectoryCount = 0x84;         // uint32
constexpr std::size_t kFunctionTable = 0xA0;          // the fourth directory: two uint32, RVA and size

// Offsets are from the start of a section header.
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kNameSize = 8;
constexpr std::size_t kVirtualSize = 0x08;  // uint32, like all fields below
constexpr std::size_t kVirtualAddress = 0x0C;
constexpr std::size_t kStoredSize = 0x10;
constexpr std::size_t kFileOffset = 0x14;
constexpr std::size_t kCharacteristics = 0x24;

constexpr std::uint32_t kExecutable = 0x20000000;
constexpr std::uint32_t kReadable = 0x40000000;
constexpr std::uint32_t kWritable = 0x80000000;

constexpr std::uint64_t WholePages(std::uint64_t size) {
  return (size + platform::kPageSize - 1) / platform::kPageSize * platform::kPageSize;
}

}  // namespace

// Fills a PeFile in steps. Each step relies on the earlier ones and returns why the file can't be used, or "".
class PeReader {
 public:
  explicit PeReader(PeFile& fileToFill) : file(fileToFill), bytes(fileToFill.bytes) {}

  std::string Read() {
    for (const auto step :
         {&PeReader::FindNtHeaders, &PeReader::CheckKind, &PeReader::ReadSizes, &PeReader::ReadSections}) {
      if (std::string reason = (this->*step)(); !reason.empty()) {
        return reason;
      }
    }
    return {};
  }

 private:
  bool Holds(std::uint64_t offset, std::uint64_t size) const {
    return offset <= bytes.size() && size <= bytes.size() - offset;
  }

  // The number at `offset`, which must be in the file.
  template <class Number>
  Number Load(std::size_t offset) const {
    Number number;
    std::memcpy(&number, &bytes[offset], sizeof number);
    return number;
  }

  std::string FindNtHeaders() {
    if (bytes.size() < sizeof kDosSignature || Load<std::uint16_t>(0) != kDosSignature) {
      return "not a Windows executable: it does not begin with \"MZ\"";
    }
    if (!Holds(0, kDosHeaderSize)) {
      return "truncated: it ends inside its first header";
    }
    ntHeaders = Load<std::uint32_t>(kNtHeadersOffset);
    if (!Holds(ntHeaders, kOptionalHeader)) {
      return Concatenate("truncated or damaged: its PE header should be at ", Hex(ntHeaders), ", and it has ",
                         Hex(bytes.size()), " bytes");
    }
    if (Load<std::uint32_t>(ntHeaders) != kNtSignature) {
      return Concatenate("not a Windows executable: no \"PE\" at ", Hex(ntHeaders));
    }
    return {};
  }

  std::string CheckKind() {
    const auto machine = Load<std::uint16_t>(ntHeaders + kMachine);
    if (machine == kMachine32) {
      return "a 32-bit executable; the host is a 64-bit one";
    }
    if (machine != kMachine64) {
      return Concatenate("an executable for another processor (machine ", Hex(machine), ")");
    }
    const auto optionalHeaderSize = Load<std::uint16_t>(ntHeaders + kOptionalHeaderSize);
    if (optionalHeaderSize < kMinOptionalHeaderSize) {
      return Concatenate("damaged: its optional header has only ", std::to_string(optionalHeaderSize), " bytes");
    }
    if (!Holds(ntHeaders + kOptionalHeader, optionalHeaderSize)) {
      return "truncated: it ends inside its optional header";
    }
    const auto kind = Load<std::uint16_t>(ntHeaders + kOptionalHeader);
    if (kind != kOptionalHeader64) {
      return Concatenate("not a PE32+ executable: its optional header is of kind ", Hex(kind));
    }
    return {};
  }

  std::string ReadSizes() {
    file.imageSize = Load<std::uint32_t>(ntHeaders + kImageSize);
    file.headersSize = Load<std::uint32_t>(ntHeaders + kHeadersSize);
    if (file.imageSize > PeFile::kMaxImageSize) {
      return Concatenate("damaged: it claims an image of ", Hex(file.imageSize), " bytes, more than ",
                         Hex(PeFile::kMaxImageSize));
    }
    if (file.headersSize > bytes.size() || file.headersSize > file.imageSize) {
      return Concatenate("truncated or damaged: it claims headers of ", Hex(file.headersSize), " bytes, in a file of ",
                         Hex(bytes.size()), " and an image of ", Hex(file.imageSize));
    }
    const auto alignment = Load<std::uint32_t>(ntHeaders + kSectionAlignment);
    if (alignment == 0 || alignment % platform::kPageSize != 0) {
      return Concatenate("its sections are not aligned to pages (alignment ", Hex(alignment), ")");
    }
    const std::size_t headersEnd = kOptionalHeader + Load<std::uint16_t>(ntHeaders + kOptionalHeaderSize);
    if (Load<std::uint32_t>(ntHeaders + kDirectoryCount) > 3 && kFunctionTable + sizeof(Range) <= headersEnd) {
      file.functionTable = Load<Range>(ntHeaders + kFunctionTable);
    }
    return {};
  }

  std::string ReadSections() {
    const std::size_t count = Load<std::uint16_t>(ntHeaders + kSectionCount);
    const std::size_t table = ntHeaders + kOptionalHeader + Load<std::uint16_t>(ntHeaders + kOptionalHeaderSize);
    if (table + count * kSectionHeaderSize > file.headersSize) {
      return Concatenate("truncated or damaged: the table of its ", std::to_string(count),
                         " sections does not fit into its headers");
    }
    std::uint32_t free = file.headersSize;  // the first RVA after the headers and the earlier sections
    for (std::size_t i = 0; i < count; ++i) {
      if (std::string reason = ReadSection(table + i * kSectionHeaderSize, free); !reason.empty()) {
        return reason;
      }
    }
    return {};
  }

  std::string ReadSection(std::size_t header, std::uint32_t& free) {
    const auto stored = Load<std::uint32_t>(header + kStoredSize);
    const auto virtualSize = Load<std::uint32_t>(header + kVirtualSize);
    const std::uint32_t size = virtualSize == 0 ? stored : virtualSize;
    Section section = ReadNameAndAccess(header);
    section.rva = Load<std::uint32_t>(header + kVirtualAddress);
    section.fileOffset = Load<std::uint32_t>(header + kFileOffset);
    const std::string name = Concatenate("section \"", section.name, "\" ");
    if (section.rva % platform::kPageSize != 0 || section.rva < free) {
      return Concatenate("damaged: ", name, "is at ", Hex(section.rva), ", misaligned or inside an earlier part");
    }
    if (section.rva > file.imageSize || size > file.imageSize - section.rva) {
      return Concatenate("damaged: ", name, "at ", Hex(section.rva), " with ", Hex(size), " bytes leaves the image of ",
                         Hex(file.imageSize));
    }
    // The system maps whole pages, so the last page also holds any stored bytes after `size`.
    section.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(WholePages(size), file.imageSize - section.rva));
    free = section.rva + section.size;
    // If the stored size or the file offset is 0, the section is all zeros, even if the other field is not 0.
    if (stored == 0 || section.fileOffset == 0) {
      section.fileOffset = 0;
    } else if (section.fileOffset % kFileGranularity != 0) {
      return Concatenate("damaged: ", name, "starts at ", Hex(section.fileOffset),
                         " of the file, not a multiple of 512");
    } else if (!Holds(section.fileOffset, stored)) {
      return Concatenate("truncated: ", name, "should have ", Hex(stored), " bytes at ", Hex(section.fileOffset),
                         " of the file, which has ", Hex(bytes.size()));
    } else {
      section.storedSize = std::min(stored, section.size);
    }
    file.sections.push_back(std::move(section));
    return {};
  }

  Section ReadNameAndAccess(std::size_t header) const {
    Section section;
    for (std::size_t i = 0; i < kNameSize && bytes[header + i] != 0; ++i) {
      const std::uint8_t character = bytes[header + i];
      section.name.push_back(character >= 0x20 && character < 0x7F ? static_cast<char>(character) : '?');
    }
    const auto characteristics = Load<std::uint32_t>(header + kCharacteristics);
    section.readable = (characteristics & kReadable) != 0;
    section.writable = (characteristics & kWritable) != 0;
    section.executable = (characteristics & kExecutable) != 0;
    return section;
  }

  PeFile& file;
  const std::vector<std::uint8_t>& bytes;
  std::size_t ntHeaders = 0;
};

std::variant<PeFile, Unusable> PeFile::Read(std::vector<std::uint8_t> bytes) {
  PeFile file;
  file.bytes = std::move(bytes);
  if (std::string reason = PeReader(file).Read(); !reason.empty()) {
    return Unusable{std::move(reason)};
  }
  return file;
}

}  // namespace sigcheck
