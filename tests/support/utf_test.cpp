#include "support/utf.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::string_literals;

template <class Call>
std::string ErrorOf(const Call& call) {
  try {
    call();
  } catch (const std::range_error& error) {
    return error.what();
  }
  return "none: taken for UTF-8";
}

TEST(Utf, ConvertsEveryLengthUpToItsEdges) {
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
  for (const auto& row : cases) {
    EXPECT_EQ(ToUtf16(row.utf8), row.utf16) << row.utf8;
    EXPECT_NO_THROW(RequireUtf8(row.utf8)) << row.utf8;
  }
}

TEST(Utf, RefusesWhatIsNotUtf8) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"continuation alone", "\x80"},
      {"last continuation alone", "\xBF"},
      {"two bytes, overlong", "\xC0\x80"},
      {"two bytes, overlong to the edge", "\xC1\xBF"},
      {"three bytes, overlong", "\xE0\x80\x80"},
      {"three bytes, overlong to the edge", "\xE0\x9F\xBF"},
      {"four bytes, overlong", "\xF0\x80\x80\x80"},
      {"four bytes, overlong to the edge", "\xF0\x8F\xBF\xBF"},
      {"first surrogate", "\xED\xA0\x80"},
      {"last surrogate", "\xED\xBF\xBF"},
      {"surrogate pair", "\xED\xA0\xBD\xED\xB8\x80"},
      {"first beyond the last code point", "\xF4\x90\x80\x80"},
      {"last of four bytes", "\xF7\xBF\xBF\xBF"},
      {"five bytes", "\xF8\x88\x80\x80\x80"},
      {"six bytes", "\xFC\x84\x80\x80\x80\x80"},
      {"FE", "\xFE"},
      {"FF", "\xFF"},
      {"two bytes cut short", "\xC2"},
      {"three bytes cut short", "\xE2\x80"},
      {"four bytes cut short", "\xF0\x9F\x98"},
      {"four bytes cut to one", "\xF0"},
      {"letter in place of a continuation", "\xC3("},
      {"letter in the second place", "\xE2(\x80"},
      {"letter in the third place", "\xE2\x80("},
      {"letter in the last place", "\xF0\x9F\x98("},
      {"lead in place of a continuation", "\xC3\xC3\xA9"},
      {"one continuation too many", "\xC3\xA9\xA9"},
      {"NUL in place of a continuation", "\xC3\0"s},
  };
  for (const auto& row : cases) {
    for (const char* before : {"", "good ", "eight bytes", "\xC3\xA9"}) {
      for (const char* after : {"", " more"}) {
        SCOPED_TRACE(row.name);
        const std::string text = before + row.bytes + after;
        EXPECT_EQ(ErrorOf([&] { ToUtf16(text); }), "bad conversion");
        EXPECT_EQ(ErrorOf([&] { RequireUtf8(text); }), "bad conversion");
      }
    }
  }
}

}  // namespace
