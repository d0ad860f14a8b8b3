#include "support/utf.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace std::string_literals;

TEST(Utf, ConvertsTheSmallestAndLargestOfEveryLength) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"\0\x7F"s, u"\0\x7F"s},
      {"\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
      {"\xE0\xA0\x80\xED\x9F\xBF", u"\u0800\uD7FF"},
      {"\xEE\x80\x80\xEF\xBF\xBF", u"\uE000\uFFFF"},
      {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", u"\U00010000\U0010FFFF"},
      {"\xEF\xBB\xBFgo", u"\uFEFFgo"},
      {"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80!", u"caf\u00E9 \u2014 \U0001F600!"},
  };
  for (const auto& [utf8, utf16] : cases) {
    EXPECT_EQ(ToUtf16(utf8), utf16) << utf8;
    EXPECT_NO_THROW(RequireUtf8(utf8)) << utf8;
  }
}

TEST(Utf, RefusesInvalidUtf8) {
  // Lone continuation bytes, a surrogate, and bytes that can't start a character. fuzz/corpus/requests/utf8 has
  // truncated, overlong and too large characters.
  for (const char* bytes : {"\x80", "\xBF", "\xED\xBF\xBF", "\xF8\x90\x80\x80", "\xF9\x80\x80\x80", "\xFF"}) {
    EXPECT_THROW(ToUtf16(bytes), std::range_error) << testing::PrintToString(bytes);
    EXPECT_THROW(RequireUtf8("eight bytes"s + bytes), std::range_error) << testing::PrintToString(bytes);
  }
}

}  // namespace
