#include "standin/duskhollow/console.h"

#include <optional>

#include "tests/support/recorded.h"

namespace standin {
namespace {

TEST(Console, AnswersAsRecorded) {
  std::optional<Host> host;
  ExpectRecorded(FOLDER "/console.txt", [&](const std::string& step) -> Lines {
    if (step.starts_with("start")) {
      host.emplace(ItemVariant::Tga, step == "start --still");
    } else if (step.starts_with("play ")) {
      for (int frame = 0; frame < std::stoi(step.substr(5)) * kFramesPerSecond; ++frame) {
        host->simulation.PlayFrame();
      }
    } else {
      return {AnswerTo(step, *host)};
    }
    return {};
  });
}

}  // namespace
}  // namespace standin
