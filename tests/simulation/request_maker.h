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
    NotUtf8,  // dropped, together with everything that arrives in the same chunk
  };
  Kind kind = Kind::Nothing;
  Request request;
  std::string bytes;  // including the 0 bytes at their ends
};

// Some requests use an id of `running`, the effects that run.
Message MakeMessage(Random& random, const std::vector<std::uint32_t>& running);
