#include "tests/simulation/request_maker.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <utility>

#include "effects/families.h"

namespace {

constexpr std::int32_t kLongest = std::numeric_limits<std::int32_t>::max();

constexpr std::string_view kOddCodes[] = {
    "",      "autoparry",   "Heals",         "heals_x",       "giant_x",     "skin",
    "skin_", "hair_silver", "StopAll",       "warpe_queen",   "spawn_wolfe", "misc_pot_9",
    "_",     "giant__",     "weapl_mace_x",  "weapl_mace_-3", "stopall",     "clearState",
    "kill_", "killboss",    "weaph_mace_25", "spawn",         "camfirst_1",  "say \"hi\" {}"};

void AppendKey(std::string_view key, std::string& text) {
  text.append(1, '"').append(key).append("\":");
}

void AppendQuoted(std::string_view words, std::string& text) {
  text += '"';
  for (const char byte : words) {
    if (byte == '"' || byte == '\\') {
      text += '\\';
    }
    text += byte;
  }
  text += '"';
}

const std::vector<std::string>& AllCodes() {
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> all;
    for (const FamilyRow& family : Families()) {
      all.emplace_back(family.code);
      for (const std::string_view key : ArgumentKeys(family)) {
        all.push_back(std::string(family.code) + "_" + std::string(key));
      }
    }
    return all;
  }();
  return codes;
}

}  // namespace

RequestMaker::RequestMaker(Random& numbers) : random(numbers) {}

void RequestMaker::AppendNumber(std::string_view key, std::int64_t number, std::string& text) {
  std::array<char, 24> digits;
  char* const end = std::to_chars(digits.begin(), digits.end(), number).ptr;
  const std::string_view quote = random.Chance(85) ? "" : "\"";
  AppendKey(key, text);
  text.append(quote).append(digits.data(), end).append(quote);
}

std::string& RequestMaker::NextMember() {
  if (used == members.size()) {
    members.emplace_back();
  }
  members[used].clear();
  return members[used++];
}

// Families are as likely as arguments are many only half of the time.
std::string RequestMaker::Code() {
  if (random.Chance(10)) {
    return std::string(random.Pick(kOddCodes));
  }
  if (random.Chance(50)) {
    return random.Pick(AllCodes());
  }
  const std::span<const FamilyRow> families = Families();
  std::string code(families[random.Below(families.size())].code);
  if (code == "skin" || code == "hair") {
    code += "_teal";
  }
  return code;
}

Message RequestMaker::Effect(const std::vector<std::uint32_t>& running) {
  Message message;
  message.kind = Message::Kind::Effect;
  Request& request = message.request;
  constexpr std::uint32_t kFarIds[] = {0, 1'000'000, static_cast<std::uint32_t>(kLongest)};
  request.id = random.Chance(5) ? random.Pick(kFarIds) : 1 + random.Below(40);
  if (!running.empty() && random.Chance(20)) {
    request.id = random.Pick(running);
  }
  request.stops = random.Chance(12);
  request.code = Code();

  used = 0;
  if (!request.code.empty() || random.Chance(50)) {
    std::string& code = NextMember();
    AppendKey("code", code);
    AppendQuoted(request.code, code);
  }
  if (random.Chance(70)) {
    constexpr std::int32_t kDurations[] = {0,    1,    99,   100,    101,    500,  1000,
                                           1000, 3000, 3000, 10'000, 60'000, -500, kLongest};
    request.duration = random.Pick(kDurations);
    AppendNumber("duration", request.duration, NextMember());
  } else if (random.Chance(20)) {
    NextMember() = "\"duration\":2.5";
  }
  if (random.Chance(30)) {
    constexpr std::int32_t kQuantities[] = {1, 5, 20, 0, -3, kLongest};
    const std::int32_t quantity = random.Pick(kQuantities);
    request.quantity = std::max(quantity, 1);
    AppendNumber("quantity", quantity, NextMember());
  }
  bool isUpsetting = false;
  if (random.Chance(15)) {
    constexpr std::string_view kViewers[] = {"ann", "} {", "a\"b", "\xC3\xA9", "\xFF"};
    const std::string_view viewer = random.Pick(kViewers);
    isUpsetting = viewer == "\xFF";
    std::string& member = NextMember();
    AppendKey("viewer", member);
    AppendQuoted(viewer, member);
  }
  AppendNumber("type", request.stops ? 2 : random.Below(2), NextMember());
  AppendNumber("id", request.id, NextMember());
  for (std::size_t i = used - 1; i > 0; --i) {
    std::swap(members[i], members[random.Below(i + 1)]);
  }
  std::string& bytes = message.bytes;
  bytes = "{";
  if (random.Chance(10)) {  // what stands before the id does not count
    bytes += "\"viewers\":[{\"id\":99,\"name\":\"eve\"}]";
  }
  for (std::size_t i = 0; i < used; ++i) {
    bytes.append(bytes.size() > 1 ? random.Chance(80) ? "," : " ,\t" : "").append(members[i]);
  }
  bytes += "}";
  if (request.stops && request.code.empty()) {
    request.code = "stopall";
  }
  if (isUpsetting) {
    message.kind = Message::Kind::Upsetting;
  }
  return message;
}

Message RequestMaker::Make(const std::vector<std::uint32_t>& running) {
  const std::uint32_t kind = random.Below(100);
  Message message;
  message.request.id = random.Below(9);
  std::string id;
  AppendNumber("id", message.request.id, id);
  if (kind < 80) {
    message = Effect(running);
  } else if (kind < 86) {
    message.kind = Message::Kind::State;
    message.bytes = "{" + id + ",";
    AppendNumber("type", 253, message.bytes);
    message.bytes += "}";
  } else if (kind < 92) {
    message.kind = Message::Kind::Echo;
    message.bytes = "{";
    AppendNumber("type", 240, message.bytes);
    message.bytes += "," + id + "}";
  } else {
    constexpr std::string_view kNothings[] = {"",
                                              "hello",
                                              "{}",
                                              "{\"type\":255,\"id\":3}",
                                              "{\"type\":224}",
                                              "{\"type\":3,\"id\":3,\"code\":\"kill\"}",
                                              "{\"type\":-1,\"id\":1}",
                                              "{\"type\":1,\"id\":-4,\"code\":\"kill\"}",
                                              "{\"type\":1,\"code\":\"kill\"}",
                                              "{\"type\" :1,\"id\":5,\"code\":\"kill\"}",
                                              "{\"type\":\"1 \",\"id\":5}",
                                              "{\"type\":1,\"id\":2147483648}",
                                              "}}{",
                                              "{\"type\":99999999999,\"id\":1"};
    message.bytes = random.Pick(kNothings);
  }
  message.bytes += '\0';
  return message;
}
