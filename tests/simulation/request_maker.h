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
    Nothing,  // has no answer
    NotUtf8,  // dropped, and with it the rest of what arrives at once
  };
  Kind kind = Kind::Nothing;
  Request request;
  std::string bytes;  // with the 0 byte at their end
};

// Some requests are for `running`, the ids of effects that run.
Message MakeMessage(Random& random, const std::vector<std::uint32_t>& running);
