#include "connector/request_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RequestReader, FindsTheKeysThatCount) {
  struct {
    const char* text;
    const char* key;
    const char* first;
    const char* last;
  } const cases[] = {
      {R"({"id":7,"viewers":[{"id":99}]})", "id", "7", "99"},
      {R"({"viewers":[{"id":99}],"id":7})", "id", "99", "7"},
      {"{ \t\r\n\"id\": \t\r\n12 \t\r\n}", "id", "12", "12"},
      {R"({"id" :7})", "id", "", ""},
      {R"("id":7)", "id", "", ""},
      {R"( "id":7)", "id", "", ""},
      {R"(["id":7)", "id", "", ""},
      {R"({"a":"id":7})", "id", "", ""},
      {R"({"id":1,"note":"x,"id":2)", "id", "1", "2"},
      {R"({"id":1,"note":":"id":2)", "id", "1", "1"},
      {R"({"xid":7})", "id", "", ""},
      {R"({"id":)", "id", "", ""},
      {R"({"id": )", "id", "", ""},
      {R"({"id":,"id":})", "id", "", ""},
      {"", "id", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(JsonValue(c.text, c.key, Match::First), c.first);
    EXPECT_EQ(JsonValue(c.text, c.key, Match::Last), c.last);
  }
}

TEST(RequestReader, ReadsValuesOfEveryKind) {
  struct {
    const char* text;
    const char* value;
  } const cases[] = {
      {R"({"k":"giant"})", "giant"},
      {R"({"k":""})", ""},
      {R"({"k":"a\"b"})", R"(a"b)"},
      {R"({"k":"a\\"})", R"(a\)"},
      {R"({"k":"\n\t\u0041"})", "ntu0041"},
      {R"({"k":" a, } ] "})", " a, } ] "},
      {R"({"k":"never closed})", "never closed}"},
      {R"({"k":"ends in a backslash\)", R"(ends in a backslash\)"},
      {R"({"k": true , "x":1})", "true"},
      {R"({"k":-5})", "-5"},
      {R"({"k":3]})", "3"},
      {R"({"k":4)", "4"},
      {R"({"k":[1,2]})", "[1"},
      {R"({"k":{"x":1}})", R"({"x":1)"},
      {R"({"k":a b c})", "a b c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonValue(c.text, "k", Match::First), c.value) << c.text;
  }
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

TEST(RequestReader, ReadsAQuotedStringFromAPosition) {
  EXPECT_EQ(ReadQuoted(R"(x "a\"b" y)", 1), R"(a"b)");
  EXPECT_EQ(ReadQuoted(R"(x "a" y)", 0), "");
  EXPECT_EQ(ReadQuoted(R"("a)", 0), "a");
  EXPECT_EQ(ReadQuoted("\"", 1), "");
  EXPECT_EQ(ReadQuoted("\"", 2), "");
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
    EXPECT_EQ(ReadViewer(c.text), c.viewer) << c.text;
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
    EXPECT_EQ(ReadParameters(c.text), c.parameters) << c.text;
  }
}

}  // namespace
