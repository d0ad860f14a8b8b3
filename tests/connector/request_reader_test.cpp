#include "connector/request_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/plain_reader.h"

namespace {

namespace plain = fuzz::plain;

// What requests are made of, well and badly.
constexpr const char* kOpenings[] = {"{\"", "{\"", ",\"", ",\"", " ,\t\"", "{ \r\n\"",
                                     "[\"", "x\"", "\"",  "",    ":\"",    "\\\""};
constexpr const char* kNames[] = {"type",   "id",      "code",       "duration", "quantity",
                                  "viewer", "viewers", "parameters", "odd",      "a longer name than any"};
constexpr const char* kClosings[] = {"\":", "\":", "\":", "\":", "\": ", "\" :", "\"", ":", ""};
constexpr const char* kValues[] = {
    // no value, and numbers at the edges, bare and in quotes
    "", "0", "-0", R"("+5")", "\" \t\n\v\f\r-12\"", "0000000000000000000000042", "2147483647", "-2147483648",
    "2147483648", "-2147483649", "99999999999999999999999", "-99999999999999999999999", "-", R"("+-5")", "--5", "- 5",
    R"("42 ")", "2.5", "0x10", "7/", "7:", " \t12 \r\n", "3]", "4",
    // strings with what may end them
    R"("")", R"("a\"b")", R"("a\\")", R"("\n\u0041")", R"(" a, } ] ")", R"("never closed)", R"("\")", R"("\)", "true ",
    "a b c",
    // viewers, parameters and the codes that hold one
    R"([{"id":1,"name":"Bob"},{"name":"Cy"}])", R"([{"name":"raw \n \"cut"}])", R"([],"name":"taken still")",
    R"([{"name": "a blank"}])", R"([{"name":"not closed)", R"(["red","blue"])", R"([ "a\"b" ])", "[12,3]", "[ 12 ]",
    "[12", "[]", R"({"value": "x"})", R"({"x":{"value":"x"}})", R"({"value":5})", R"({},"value":"behind it")",
    R"("colorstore_teal_2")", R"("ccolorstore_red")", R"("colorstore")", R"("xcolorstore_red")", R"("giant_teal")"};

std::string RandomRequest(std::mt19937& random) {
  const auto one = [&random](const auto& of) { return of[random() % std::size(of)]; };
  std::string text;
  for (std::size_t pieces = random() % 8; pieces > 0; --pieces) {
    text += one(kOpenings);
    text += random() % 8 == 0 ? std::string(random() % 40, 'a') : one(kNames);
    text += one(kClosings);
    text += one(kValues);
  }
  return text;
}

TEST(RequestReader, ReadsWhatThePlainRuleReads) {
  struct {
    Key key;
    const char* name;
    bool last;
  } const keys[] = {{Key::Type, "type", true},          {Key::Id, "id", true},
                    {Key::Code, "code", false},         {Key::Duration, "duration", false},
                    {Key::Quantity, "quantity", false}, {Key::Viewer, "viewer", false}};
  constexpr std::int32_t kUnchanged = 77;
  std::mt19937 random(7);
  int values = 0;
  int numbers = 0;
  int viewers = 0;
  int parameters = 0;
  for (int round = 0; round < 30'000; ++round) {
    const std::string text = RandomRequest(random);
    SCOPED_TRACE(text);
    const std::vector<char> own(text.begin(), text.end());  // so that reading beyond it is noticed
    const Request request({own.data(), own.size()});
    for (const auto& [key, name, last] : keys) {
      const std::string value = plain::Value(text, name, last);
      ASSERT_EQ(Unescaped(request.Value(key)), value) << name;
      const auto expected = plain::Number(value);
      std::int32_t number = kUnchanged;
      ASSERT_EQ(request.Number(key, number), expected.has_value()) << name;
      ASSERT_EQ(number, expected.value_or(kUnchanged)) << name;
      values += value.empty() ? 0 : 1;
      numbers += expected ? 1 : 0;
    }
    const auto command = ReadCommand(request, 0, 0);
    // To the 0 byte behind each, which the log relies on.
    ASSERT_STREQ(command->code.data(), plain::Value(text, "code", false).c_str());
    ASSERT_STREQ(command->viewer.data(), plain::Viewer(text).c_str());
    ASSERT_STREQ(command->parameters.data(), plain::Parameters(text).c_str());
    ASSERT_EQ(command->parameters, plain::Parameters(text));
    viewers += command->viewer.empty() ? 0 : 1;
    parameters += command->parameters.empty() ? 0 : 1;
  }
  EXPECT_GT(std::min({values, numbers, viewers, parameters}), 1'000) << "what is read is there often enough";
}

}  // namespace
