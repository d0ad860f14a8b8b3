// Fuzzes the effects on the in-memory host: each input line is a command. The watched host checks the bridge's writes.
#include <algorithm>
#include <string_view>

#include "effects/catalogue.h"
#include "fuzz/watched_host.h"
#include "game/spawning.h"
#include "standin/numbers.h"
#include "tests/fakes/clock.h"

namespace {

std::string_view TakeUntil(std::string_view& text, char mark) {
  const std::string_view part = text.substr(0, text.find(mark));
  text.remove_prefix(std::min(part.size() + 1, text.size()));
  return part;
}

// Runs one line: "start N CODE", "hold CODE", "end CODE", "pass", or a command of the host's console.
void Play(fuzz::WatchedHost& host, std::string_view line) {
  std::string_view rest = line;
  const std::string_view verb = TakeUntil(rest, ' ');
  if (verb == "start") {
    const auto quantity = standin::ReadNumber<std::int32_t>(TakeUntil(rest, ' '));
    static_cast<void>(DispatchEffect(rest, std::max(quantity.value_or(1), 1)));
    static_cast<void>(IsBlockedInSafeArea(rest));
  } else if (verb == "hold" || verb == "end") {
    static_cast<void>(verb == "hold" ? ApplyTimedEffect(rest) : UndoTimedEffect(rest));
  } else if (verb == "pass") {
    fake_clock::Advance(100);
    game::spawn_upkeep();
    host.PlayFrame();
  } else {
    static_cast<void>(host.Answer(line));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int kMaxLines = 64;
  static fuzz::WatchedHost host;
  host.Reset();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int lines = 0; lines < kMaxLines && !input.empty(); ++lines) {
    Play(host, TakeUntil(input, '\n'));
  }
  return 0;
}
