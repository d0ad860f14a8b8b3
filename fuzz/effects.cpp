#include <charconv>
#include <string>
#include <string_view>

#include "effects/catalogue.h"
#include "effects/saved_values.h"
#include "fuzz/target.h"
#include "fuzz/watched_host.h"
#include "game/spawning.h"
#include "tests/fakes/clock.h"

namespace fuzz {
namespace {

std::string_view TakeUntil(std::string_view& text, char mark) {
  const std::string_view part = text.substr(0, text.find(mark));
  text.remove_prefix(std::min(part.size() + 1, text.size()));
  return part;
}

// One line: "start N CODE", "hold CODE", "end CODE", "pass", or a line of the host's console.
void Play(WatchedHost& host, std::string_view line) {
  std::string_view rest = line;
  const std::string_view verb = TakeUntil(rest, ' ');
  if (verb == "start") {
    std::int32_t quantity = 1;
    const std::string_view number = TakeUntil(rest, ' ');
    std::from_chars(number.data(), number.data() + number.size(), quantity);
    const DispatchResult result = DispatchEffect(rest, std::max(quantity, 1));
    Require(result != DispatchResult::UnknownCode || host.Writes() == 0, "an unknown code changes nothing");
    static_cast<void>(IsBlockedInSafeArea(rest));
  } else if (verb == "hold") {
    static_cast<void>(ApplyTimedEffect(rest));
    Require(IsTimedEffect(rest) || host.Writes() == 0, "what is not timed is not held");
  } else if (verb == "end") {
    static_cast<void>(UndoTimedEffect(rest));
    Require(IsTimedEffect(rest) || host.Writes() == 0, "what is not timed is not undone");
  } else if (verb == "pass") {
    fake_clock::Advance(100);
    game::spawn_upkeep();
    host.PlayFrame();
  } else {
    static_cast<void>(host.Answer(line));
  }
}

}  // namespace

void RunEffects(std::string_view input) {
  constexpr int kMostLines = 64;
  static WatchedHost host;
  host.Reset();
  for (int lines = 0; lines < kMostLines && !input.empty(); ++lines) {
    host.ForgetWrites();
    Play(host, TakeUntil(input, '\n'));
  }
}

}  // namespace fuzz
