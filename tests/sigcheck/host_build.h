// Builds of the host on disk: good 64-bit Windows executables with code, signatures and data; a test damages them
// itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sigcheck/mapped_image.h"
#include "tools/sigcheck/pe_file.h"

namespace pe {

inline constexpr std::uint32_t kCode = 0x60000020;       // executable, readable
inline constexpr std::uint32_t kData = 0xC0000040;       // readable, writable
inline constexpr std::uint32_t kConstants = 0x40000040;  // readable

struct SectionRow {
  std::string_view name;
  std::uint32_t rva;
  std::uint32_t size;    // in memory
  std::uint32_t stored;  // in the file
  std::uint32_t characteristics;
};

// Places in a built file.
inline constexpr std::size_t kNtHeaders = 0x80;
inline constexpr std::size_t kFunctionTable = kNtHeaders + 0xA0;  // of the directory: RVA and size
inline constexpr std::size_t kSectionTable = kNtHeaders + 0x18 + 0xF0;
inline constexpr std::uint32_t kHeadersSize = 0x400;  // the first stored section follows

// A file of these sections, the last of which ends the image. Their bytes are the image's; zeros where there is none.
std::vector<std::uint8_t> Build(const std::vector<SectionRow>& sections, std::vector<std::uint8_t> image = {});

// The reason that the bytes can't be used for; empty when they can.
std::string Refusal(const std::vector<std::uint8_t>& bytes);

// What good bytes make.
sigcheck::MappedImage Map(const std::vector<std::uint8_t>& bytes);

}  // namespace pe

// A build in whose code every signature lies, with the data that they lead to.
class HostBuild {
 public:
  static constexpr std::uint32_t kCode = 0x1000;
  static constexpr std::uint32_t kMoreCode = 0x3000;  // of another protection: a region of its own
  static constexpr std::uint32_t kData = 0x5000;

  // Every signature is in the code once.
  HostBuild();

  // Puts one more signature anywhere in the image, which leads to `variable` if it leads to one; wildcards elsewhere
  // are 0.
  void Plant(std::string_view name, std::uint32_t rva, std::uint32_t variable);
  // Makes one byte of the first another one.
  void Damage(std::string_view name, std::uint32_t byte = 0);

  // Has the image reach to the fixed item offsets: a function, and in pages of these characteristics a reference that
  // leads to `target`.
  void AddLegacyItems(std::uint32_t target, std::uint32_t referencePages);

  // Has the system's table of functions, which is there once, hold these.
  struct Function {
    std::uint32_t begin, end;  // RVAs
    bool chained = false;      // a later part of another function
  };
  void AddFunctionTable(const std::vector<Function>& functions);

  std::vector<std::uint8_t> File() const;
  sigcheck::MappedImage Image() const { return pe::Map(File()); }

 private:
  static std::uint32_t PlaceOf(std::string_view name);
  // Has the four bytes at `rva`, in an instruction that ends at `end`, lead to `target`.
  void PutDisplacement(std::uint32_t rva, std::uint32_t target, std::uint32_t end);

  std::vector<std::uint8_t> image;
  std::vector<pe::SectionRow> sections;
  std::uint32_t functionTableSize = 0;
};
