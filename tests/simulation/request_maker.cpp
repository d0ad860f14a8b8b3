#include "tests/simulation/request_maker.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "effects/catalogue.h"
#include "tests/effects/all_codes.h"

namespace {

constexpr std::int32_t kLongest = std::numeric_limits<std::int32_t>::max();

constexpr std::string_view kOddCodes[] = {
    "",        "autoparry",   "Heals",       "heals_x",    "giant_x",    "skin",         "skin_",        "hair_silver",
    "StopAll", "warpe_queen", "spawn_wolfe", "misc_pot_9", "_",          "giant__",      "weapl_mace_x", "killboss",
    "stopall", "clearState",  "kill_",       "spawn",      "camfirst_1", "say \"hi\" {}"};

// After the key of a weapon: what is a number as far as it goes.
constexpr std::string_view kLevels[] = {
    "25",  "025", "-3",  "+7",         " \t+7",      "- 4",         "+-4",
    "12x", "12/", "12:", "2147483647", "2147483648", "-2147483648", "-99999999999999999999"};

std::string Quoted(std::string_view words) {
  std::string text = "\"";
  for (const char byte : words) {
    if (byte == '"' || byte == '\\') {
      text += '\\';
    }
    text += byte;
  }
  return text + '"';
}

std::string Number(Random& random, std::string_view key, std::int64_t number) {
  const char* const quote = random.Chance(85) ? "" : "\"";
  return Quoted(key) + ":" + quote + std::to_string(number) + quote;
}

// Families are as likely as arguments are many only half of the time.
std::string AnyCode(Random& random) {
  if (random.Chance(10)) {
    return std::string(random.Pick(kOddCodes));
  }
  if (random.Chance(2)) {
    return "weapl_mace_" + std::string(random.Pick(kLevels));
  }
  if (random.Chance(50)) {
    static const std::vector<std::string> all = AllCodes();
    return random.Pick(all);
  }
  const std::span<const FamilyRow> families = Families();
  std::string code(families[random.Below(families.size())].code);
  if (code == "skin" || code == "hair") {
    code += "_teal";
  }
  return code;
}

Message AnyEffect(Random& random, const std::vector<std::uint32_t>& running) {
  Message message;
  message.kind = Message::Kind::StartOrStop;
  Request& request = message.request;
  constexpr std::uint32_t kFarIds[] = {0, 1'000'000, static_cast<std::uint32_t>(kLongest)};
  request.id = random.Chance(5) ? random.Pick(kFarIds) : 1 + random.Below(40);
  if (!running.empty() && random.Chance(20)) {
    request.id = random.Pick(running);
  }
  request.stops = random.Chance(12);
  request.code = AnyCode(random);

  std::vector<std::string> members;
  if (!request.code.empty() || random.Chance(50)) {
    members.push_back("\"code\":" + Quoted(request.code));
  }
  if (random.Chance(70)) {
    constexpr std::int32_t kDurations[] = {0,    1,    99,   100,    101,    500,  1000,
                                           1000, 3000, 3000, 10'000, 60'000, -500, kLongest};
    request.duration = random.Pick(kDurations);
    members.push_back(Number(random, "duration", request.duration));
  } else if (random.Chance(20)) {
    members.emplace_back("\"duration\":2.5");
  }
  if (random.Chance(30)) {
    constexpr std::int32_t kQuantities[] = {1, 5, 20, 0, -3, kLongest};
    const std::int32_t quantity = random.Pick(kQuantities);
    request.quantity = std::max(quantity, 1);
    members.push_back(Number(random, "quantity", quantity));
  }
  if (random.Chance(15)) {
    constexpr std::string_view kViewers[] = {"ann", "} {", "a\"b", "\xC3\xA9", "\xFF"};
    const std::string_view viewer = random.Pick(kViewers);
    message.kind = viewer == "\xFF" ? Message::Kind::Upsetting : Message::Kind::StartOrStop;
    members.push_back("\"viewer\":" + Quoted(viewer));
  }
  members.push_back(Number(random, "type", request.stops ? 2 : random.Below(2)));
  members.push_back(Number(random, "id", request.id));
  for (std::size_t i = members.size() - 1; i > 0; --i) {
    std::swap(members[i], members[random.Below(i + 1)]);
  }
  std::string& bytes = message.bytes;
  bytes = "{";
  if (random.Chance(10)) {  // what stands before the id does not count
    bytes += "\"viewers\":[{\"id\":99,\"name\":\"eve\"}]";
  }
  for (const std::string& member : members) {
    bytes.append(bytes.size() > 1 ? random.Chance(80) ? "," : " ,\t" : "").append(member);
  }
  bytes += "}";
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
    message = AnyEffect(random, running);
  } else if (kind < 86) {
    message.kind = Message::Kind::State;
    message.bytes = "{" + id + "," + Number(random, "type", 253) + "}";
  } else if (kind < 92) {
    message.kind = Message::Kind::Echo;
    message.bytes = "{" + Number(random, "type", 240) + "," + id + "}";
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
