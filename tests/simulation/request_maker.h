// The app's messages, drawn at random: their bytes, and what they mean.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/simulation/bridge_rules.h"
#include "tests/simulation/random.h"

struct Message {
  enum class Kind {
    StartOrStop,
    State,
    Echo,
    Nothing,    // known or unreadable, and without an answer
    Upsetting,  // a text in it is not UTF-8: it is dropped, and with it the rest of what came at once
  };
  Kind kind = Kind::Nothing;
  Request request;
  std::string bytes;  // with the 0 byte at their end
};

// `running` are the ids of effects that run, which are asked for more often.
Message MakeMessage(Random& random, const std::vector<std::uint32_t>& running);
