#include "tests/simulation/request_maker.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kCodes[] = {"timed",      "timed", "timed_blocked", "instant",      "instant_blocked",
                                       "timed_long", "",      "stopall",       "clearState",   "stopall_all",
                                       "Stopall",    "timed", "timed_x",       "say \"hi\" {}"};

constexpr std::string_view kNothings[] = {"",
                                          "hello",
                                          "{}",
                                          R"({"type":255,"id":3})",
                                          R"({"type":224})",
                                          R"({"type":3,"id":3,"code":"timed"})",
                                          R"({"type":-1,"id":1})",
                                          R"({"type":1,"id":-4,"code":"timed"})",
                                          R"({"type":1,"code":"timed"})",
                                          R"({"type" :1,"id":5,"code":"timed"})",
                                          R"({"type":"1 ","id":5})",
                                          R"({"type":1,"id":2147483648})",
                                          "}}{",
                                          R"({"type":99999999999,"id":1)"};

std::string Quoted(std::string_view words) {
  std::string text = "\"";
  for (const char byte : words) {
    text.append(byte == '"' || byte == '\\' ? "\\" : "") += byte;
  }
  return text + '"';
}

std::string Number(Random& random, std::string_view key, std::int64_t number) {
  const char* const quote = random.Chance(85) ? "" : "\"";
  return Quoted(key) + ":" + quote + std::to_string(number) + quote;
}

Message MakeEffectRequest(Random& random, const std::vector<std::uint32_t>& running) {
  Message message;
  message.kind = Message::Kind::StartOrStop;
  Request& request = message.request;
  constexpr std::uint32_t kFarIds[] = {0, 1'000'000, INT32_MAX};
  request.id = random.Chance(5) ? random.Pick(kFarIds) : 1 + random.Below(40);
  if (!running.empty() && random.Chance(20)) {
    request.id = random.Pick(running);
  }
  request.stops = random.Chance(12);
  request.code = random.Pick(kCodes);

  std::vector<std::string> members = {Number(random, "type", request.stops ? 2 : random.Below(2)),
                                      Number(random, "id", request.id)};
  if (!request.code.empty() || random.Chance(50)) {
    members.push_back("\"code\":" + Quoted(request.code));
  }
  if (random.Chance(70)) {
    constexpr std::int32_t kDurations[] = {0, 1, 99, 100, 101, 500, 1000, 1000, 3000, 3000, 10'000, -500, INT32_MAX};
    request.duration = random.Pick(kDurations);
    members.push_back(Number(random, "duration", request.duration));
  } else if (random.Chance(20)) {
    members.emplace_back("\"duration\":2.5");
  }
  if (random.Chance(30)) {
    constexpr std::int32_t kQuantities[] = {1, 20, 0, -3, INT32_MAX};
    const std::int32_t quantity = random.Pick(kQuantities);
    request.quantity = std::max(quantity, 1);
    members.push_back(Number(random, "quantity", quantity));
  }
  if (random.Chance(15)) {
    constexpr std::string_view kViewers[] = {"ann", "} {", "a\"b", "\xC3\xA9", "\xFF"};
    const std::string_view viewer = random.Pick(kViewers);
    message.kind = viewer == "\xFF" ? Message::Kind::NotUtf8 : Message::Kind::StartOrStop;
    members.push_back("\"viewer\":" + Quoted(viewer));
  }
  for (std::size_t i = members.size() - 1; i > 0; --i) {
    std::swap(members[i], members[random.Below(i + 1)]);
  }
  message.bytes = random.Chance(10) ? R"({"viewers":[{"id":99,"name":"eve"}])" : "{";  // the bridge uses the last "id"
  for (const std::string& member : members) {
    message.bytes.append(message.bytes.size() > 1 ? random.Chance(80) ? "," : " ,\t" : "").append(member);
  }
  message.bytes += "}";
  if (request.stops && request.code.empty()) {
    request.code = "stopall";
  }
  return message;
}

}  // namespace

Message MakeMessage(Random& random, const std::vector<std::uint32_t>& running) {
  const std::uint32_t kind = random.Below(100);
  Message message;
  message.request.id = random.Below(9);
  const std::string id = Number(random, "id", message.request.id);
  if (kind < 80) {
    message = MakeEffectRequest(random, running);
  } else if (kind < 86) {
    message.kind = Message::Kind::State;
    message.bytes = "{" + id + "," + Number(random, "type", 253) + "}";
  } else if (kind < 92) {
    message.kind = Message::Kind::Echo;
    message.bytes = "{" + Number(random, "type", 240) + "," + id + "}";
  } else {
    message.bytes = random.Pick(kNothings);
  }
  message.bytes += '\0';
  return message;
}
