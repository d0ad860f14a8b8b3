#include "support/utf.h"

#include <fmt/ranges.h>

#include <stdexcept>

#include "tests/support/recorded.h"

namespace {

TEST(Utf, AcceptsOnlyWellFormedUtf8) {
  ExpectRecorded(FOLDER "/utf.txt", [](const std::string& bytes) -> Lines {
    try {
      RequireUtf8("eight bytes" + bytes);
    } catch (const std::range_error& error) {
      EXPECT_THROW(ToUtf16(bytes), std::range_error);
      return {error.what()};
    }
    const std::u16string units = ToUtf16(bytes);
    return {fmt::format("{:04X}", fmt::join(std::vector<unsigned>(units.begin(), units.end()), " "))};
  });
}

}  // namespace
