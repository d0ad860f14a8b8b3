#include "standin/kestrune/panel_access.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kestrune {
namespace {

TEST(PanelAccess, IsForThePageItselfAndForCommandsAsJson) {
  const struct {
    std::string_view method, fields;
    int refusal;  // 0 for none
  } cases[] = {
      {"GET", "Host: 127.0.0.1:4000", 0},
      {"GET", "Host: localhost:4000\r\nOrigin: http://localhost:4000", 0},
      {"GET", "Accept: */*", 403},
      {"GET", "Host: 127.0.0.1:4001", 403},
      {"GET", "Host: localhost:40000", 403},
      {"GET", "Host: 127.0.0.1:4000\r\nHost: me.example:4000", 403},
      {"GET", "Host: 127.0.0.1:4000\r\nOrigin: http://127.0.0.1:4001", 403},
      {"GET", "Host: 127.0.0.1:4000\r\nOrigin: https://127.0.0.1:4000", 403},
      {"GET", "Host: 127.0.0.1:4000\r\nOrigin:", 403},
      {"GET", "Host: 127.0.0.1:4000\r\nOrigin: http://127.0.0.1:4000\r\nOrigin: http://127.0.0.1:4000", 403},
      {"POST", "Host: 127.0.0.1:4000", 415},
      {"POST", "Host: 127.0.0.1:4000\r\nContent-Type: application/jsonx", 415},
      {"POST", "Host: 127.0.0.1:4000\r\nContent-Type: application/json; charset=utf-8", 0},
  };
  for (const auto& [method, fields, refusal] : cases) {
    const auto request = ReadRequestHead(std::string(method) + " / HTTP/1.1\r\n" + std::string(fields));
    ASSERT_TRUE(request) << fields;
    EXPECT_EQ(RefuseStranger(*request, 4000).value_or(HttpReply{.status = 0}).status, refusal) << fields;
  }
}

}  // namespace
}  // namespace kestrune
