#include "standin/kestrune/http_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace kestrune {
namespace {

TEST(HttpMessage, ReadsARequestsHead) {
  const auto request = ReadRequestHead("POST /command HTTP/1.1\r\nHOST: a:1 \r\nX-Empty:\r\nContent-Length:\t12");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, "POST");
  EXPECT_EQ(request->target, "/command");
  EXPECT_EQ(request->Field("host"), "a:1");
  EXPECT_EQ(request->Field("x-empty"), "");
  EXPECT_EQ(request->Field("origin"), std::nullopt);
  EXPECT_EQ(BodyLength(*request), 12U);
}

TEST(HttpMessage, RefusesWhatIsNoRequest) {
  for (const std::string_view head :
       {"", "GET", "GET /", "GET / HTTP/2", "GET / HTTP/1.1 ", "GET  HTTP/1.1", "GET x HTTP/1.1",
        "GET http://a/ HTTP/1.1", "GET /\t HTTP/1.1", " / HTTP/1.1", "GET / HTTP/1.1\r\nno colon",
        "GET / HTTP/1.1\r\n: no name", "GET / HTTP/1.1\r\nHost : blank", "GET / HTTP/1.1\r\n folded: on",
        "GET / HTTP/1.1\r\n\r\nHost: a"}) {
    EXPECT_FALSE(ReadRequestHead(head)) << head;
  }
}

TEST(HttpMessage, KnowsHowLongABodyIs) {
  const struct {
    std::string_view fields;
    std::optional<std::size_t> length;
  } cases[] = {
      {"A: 1", 0},
      {"Content-Length: 0", 0},
      {"Content-Length: -1", std::nullopt},
      {"Content-Length: +1", std::nullopt},
      {"Content-Length: 1x", std::nullopt},
      {"Content-Length:", std::nullopt},
      {"Content-Length: 99999999999", std::nullopt},
      {"Content-Length: 1\r\ncontent-length: 1", std::nullopt},
      {"Content-Length: 1\r\nTransfer-Encoding: chunked", std::nullopt},
  };
  for (const auto& [fields, length] : cases) {
    const auto request = ReadRequestHead("GET / HTTP/1.1\r\n" + std::string(fields));
    ASSERT_TRUE(request) << fields;
    EXPECT_EQ(BodyLength(*request), length) << fields;
  }
}

}  // namespace
}  // namespace kestrune
