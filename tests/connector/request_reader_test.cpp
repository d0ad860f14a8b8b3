#include "connector/request_reader.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "connector/byte_search.h"

namespace {

// The same text about a key of which the first place counts.
std::string CodeInPlaceOfId(std::string text) {
  constexpr std::string_view kId = "id\"";
  for (std::size_t at = 0; (at = text.find(kId, at)) != std::string::npos; at += kId.size()) {
    text.replace(at, kId.size(), "code\"");
  }
  return text;
}

// Where the value of a key stands, by the rule: every place is looked at, key by key.
std::size_t PlaceByTheRule(const std::string& text, const std::string& key, bool last) {
  const std::string pattern = "\"" + key + "\":";
  std::size_t place = std::string::npos;
  for (std::size_t at = 0; (at = text.find(pattern, at)) != std::string::npos; ++at) {
    const std::size_t before = at == 0 ? std::string::npos : text.find_last_not_of(" \t\r\n", at - 1);
    if (before != std::string::npos && (text[before] == '{' || text[before] == ',') &&
        (last || place == std::string::npos)) {
      place = at + pattern.size();
    }
  }
  return place;
}

TEST(RequestReader, FindsTheKeysThatCount) {
  struct {
    const char* text;
    const char* first;
    const char* last;
  } const cases[] = {
      {R"({"id":7,"viewers":[{"id":99}]})", "7", "99"},
      {R"({"viewers":[{"id":99}],"id":7})", "99", "7"},
      {"{ \t\r\n\"id\": \t\r\n12 \t\r\n}", "12", "12"},
      {R"({"id" :7})", "", ""},
      {R"("id":7)", "", ""},
      {R"( "id":7)", "", ""},
      {R"(["id":7)", "", ""},
      {R"({"a":"id":7})", "", ""},
      {R"({"id":1,"note":"x,"id":2)", "1", "2"},
      {R"({"id":1,"note":":"id":2)", "1", "1"},
      {R"({"xid":7})", "", ""},
      {R"({"id":)", "", ""},
      {R"({"id": )", "", ""},
      {R"({"id":,"id":})", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Request(c.text).Value(Key::Id), c.last);
    EXPECT_EQ(Request(CodeInPlaceOfId(c.text)).Value(Key::Code), c.first);
  }
}

TEST(RequestReader, ReadsValuesOfEveryKind) {
  struct {
    const char* text;
    const char* value;
  } const cases[] = {
      {R"({"code":"giant"})", "giant"},
      {R"({"code":""})", ""},
      {R"({"code":"a\"b"})", R"(a"b)"},
      {R"({"code":"a\\"})", R"(a\)"},
      {R"({"code":"\n\t\u0041"})", "ntu0041"},
      {R"({"code":" a, } ] "})", " a, } ] "},
      {R"({"code":"never closed})", "never closed}"},
      {R"({"code":"ends in a backslash\)", R"(ends in a backslash\)"},
      {R"({"code": true , "x":1})", "true"},
      {R"({"code":-5})", "-5"},
      {R"({"code":3]})", "3"},
      {R"({"code":4)", "4"},
      {R"({"code":[1,2]})", "[1"},
      {R"({"code":{"x":1}})", R"({"x":1)"},
      {R"({"code":a b c})", "a b c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Request(c.text).Value(Key::Code), c.value) << c.text;
  }
}

// Each value is the number of the piece it stands in, so that no place can be taken for another.
TEST(RequestReader, FindsEveryKeyWhereTheRuleFindsIt) {
  struct {
    Key key;
    const char* name;
    bool last;
  } const keys[] = {{Key::Type, "type", true},          {Key::Id, "id", true},
                    {Key::Code, "code", false},         {Key::Duration, "duration", false},
                    {Key::Quantity, "quantity", false}, {Key::Viewer, "viewer", false}};
  const char* const names[] = {"type",
                               "id",
                               "code",
                               "duration",
                               "quantity",
                               "viewer",
                               "viewers",
                               "parameters",
                               "odd",
                               "ids",
                               "a longer name than any",
                               ""};
  const char* const openings[] = {"{", ",", " ,\t", "{ \r\n", "[", "x", "\"", "", ":", "\\"};
  const char* const closings[] = {"\":", "\":", "\":", "\" :", "\"", ":", ""};
  std::mt19937 random(7);
  const auto one = [&](const auto& of) { return of[random() % std::size(of)]; };
  int found = 0;
  for (int round = 0; round < 100'000; ++round) {
    std::string text;
    const std::size_t pieces = random() % 12;
    for (std::size_t i = 0; i < pieces; ++i) {
      text.append(one(openings)).append(random() % 8 == 0 ? "" : "\"").append(one(names)).append(one(closings));
      text.append(std::to_string(100 + i));
    }
    const Request request(text);
    for (const auto& key : keys) {
      const std::size_t place = PlaceByTheRule(text, key.name, key.last);
      const std::string expected = place == std::string::npos ? "" : text.substr(place, 3);
      ASSERT_EQ(request.Value(key.key).substr(0, 3), expected) << key.name << " in " << text;
      found += expected.empty() ? 0 : 1;
    }
  }
  EXPECT_GT(found, 30'000);
}

TEST(RequestReader, ReadsWholeIntegersOfThirtyTwoBits) {
  constexpr std::int32_t kUnchanged = 77;
  struct {
    std::string text;
    bool read;
    std::int32_t value;
  } const cases[] = {
      {"0", true, 0},
      {"-0", true, 0},
      {"+5", true, 5},
      {" \t\n\v\f\r-12", true, -12},
      {"0000000000000000000000042", true, 42},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, kUnchanged},
      {"-2147483649", false, kUnchanged},
      {"99999999999999999999999", false, kUnchanged},
      {"", false, kUnchanged},
      {" ", false, kUnchanged},
      {"-", false, kUnchanged},
      {"+-5", false, kUnchanged},
      {"--5", false, kUnchanged},
      {"- 5", false, kUnchanged},
      {"42 ", false, kUnchanged},
      {"2.5", false, kUnchanged},
      {"0x10", false, kUnchanged},
      {std::string("4\0", 2), false, kUnchanged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::int32_t value = kUnchanged;
    EXPECT_EQ(ParseInt(c.text, value), c.read);
    EXPECT_EQ(value, c.value);
  }
}

TEST(RequestReader, NamesTheViewer) {
  struct {
    const char* text;
    const char* viewer;
  } const cases[] = {
      {R"({"viewer":"Ann"})", "Ann"},
      {R"({"viewer":"A\"nn","viewers":[{"name":"Bob"}]})", R"(A"nn)"},
      {R"({"viewer":"","viewers":[{"id":1,"name":"Bob"},{"name":"Cy"}]})", "Bob"},
      {R"({"name":"no","viewers":[{"name":"Bob"}]})", "Bob"},
      {R"({"viewers":[{"name":"raw \n \"cut"}]})", R"(raw \n \)"},
      {R"({"viewers":[],"name":"taken still"})", "taken still"},
      {R"({"viewers":[{"name":"not closed)", ""},
      {R"({"viewers":[{"name": "a blank"}]})", ""},
      {R"({"viewers": [{"name":"a blank"}]})", ""},
      {R"({"name":"alone"})", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Request(c.text).Viewer(), c.viewer) << c.text;
  }
}

TEST(RequestReader, TakesTheFirstParameter) {
  struct {
    const char* text;
    const char* parameters;
  } const cases[] = {
      {R"({"parameters":["red","blue"]})", "red"},
      {R"({"parameters": [ "a\"b" ]})", R"(a"b)"},
      {R"({"parameters":[12,3]})", "12"},
      {R"({"parameters":[ 12 ]})", "12"},
      {R"({"parameters":[12)", "12"},
      {R"({"parameters":[]})", ""},
      {R"({"parameters":{"x":{"value":"x"}}})", "x"},
      {R"({"parameters":{"value": "x"}})", "x"},
      {R"({"parameters":{"value":5}})", ""},
      {R"({"parameters":{},"value":"behind it"})", "behind it"},
      {R"({"parameters":"text"})", ""},
      {R"(x"parameters":["any place"])", "any place"},
      {R"({"parameters":)", ""},
      {R"({"code":"colorstore_teal_2","parameters":{"value":5}})", "teal_2"},
      {R"({"code":"ccolorstore_red"})", "red"},
      {R"({"code":"colorstores_red"})", "red"},
      {R"({"code":"colorstore"})", ""},
      {R"({"code":"xcolorstore_red"})", ""},
      {R"({"code":"colorstore_teal","parameters":["red"]})", "red"},
      {R"({"code":"giant_teal"})", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Request(c.text).Parameters(), c.parameters) << c.text;
  }
}

// Strings end, and keys stand, at every place of a vector and behind the last whole one.
TEST(RequestReader, FindsTheSameBytesWithAndWithoutVectors) {
  constexpr std::string_view kAlphabet = "\"\\:aaaaaaaaaaaaaaaaaaaa";
  std::mt19937 random(3);
  for (int round = 0; round < 100'000; ++round) {
    std::string text(random() % 70, 'a');
    for (char& byte : text) {
      byte = kAlphabet[random() % kAlphabet.size()];
    }
    std::size_t next = text.find("\":");
    byte_search::ForEachKeyEnd(text, [&](std::size_t end) {
      ASSERT_EQ(end, next) << text;
      next = text.find("\":", end + 1);
    });
    ASSERT_EQ(next, std::string::npos) << text;
    ASSERT_EQ(byte_search::FindStringEnd(text), text.find_first_of("\"\\")) << text;
  }
}

}  // namespace
