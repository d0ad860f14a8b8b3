#include "standin/kestrune/panel_access.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kestrune {
namespace {

// The status of the refusal; 0 for none.
int Refusal(std::string_view method, std::string_view fields) {
  const auto request = ReadRequestHead(std::string(method) + " / HTTP/1.1\r\n" + std::string(fields));
  const auto refusal = request ? RefuseStranger(*request, 4000) : HttpReply{.status = -1};
  return refusal ? refusal->status : 0;
}

TEST(PanelAccess, IsForThePageItself) {
  const struct {
    std::string_view fields;
    int refusal;
  } cases[] = {
      {"Host: 127.0.0.1:4000", 0},
      {"Host: localhost:4000", 0},
      {"Host: localhost:4000\r\nOrigin: http://localhost:4000", 0},
      {"Accept: */*", 403},
      {"Host: 127.0.0.1:4001", 403},
      {"Host: 127.0.0.1", 403},
      {"Host: localhost:40000", 403},
      {"Host: me.example:4000", 403},
      {"Host: 127.0.0.1:4000\r\nHost: me.example:4000", 403},
      {"Host: 127.0.0.1:4000\r\nOrigin: http://me.example", 403},
      {"Host: 127.0.0.1:4000\r\nOrigin: http://127.0.0.1:4001", 403},
      {"Host: 127.0.0.1:4000\r\nOrigin: https://127.0.0.1:4000", 403},
      {"Host: 127.0.0.1:4000\r\nOrigin: null", 403},
      {"Host: 127.0.0.1:4000\r\nOrigin:", 403},
      {"Host: 127.0.0.1:4000\r\nOrigin: http://127.0.0.1:4000\r\nOrigin: http://127.0.0.1:4000", 403},
  };
  for (const auto& [fields, refusal] : cases) {
    EXPECT_EQ(Refusal("GET", fields), refusal) << fields;
  }
}

TEST(PanelAccess, TakesCommandsAsJsonOnly) {
  const std::string host = "Host: 127.0.0.1:4000";
  EXPECT_EQ(Refusal("POST", host), 415);
  EXPECT_EQ(Refusal("POST", host + "\r\nContent-Type: text/plain"), 415);
  EXPECT_EQ(Refusal("POST", host + "\r\nContent-Type: application/jsonx"), 415);
  EXPECT_EQ(Refusal("POST", host + "\r\nContent-Type: application/json"), 0);
  EXPECT_EQ(Refusal("POST", host + "\r\nContent-Type: application/json; charset=utf-8"), 0);
}

}  // namespace
}  // namespace kestrune
