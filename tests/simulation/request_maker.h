// Makes random messages from the app: their bytes and their meaning.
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
    Nothing,  // gets no answer
    NotUtf8,  // dropped, together with everything after it in the same chunk
  };
  Kind kind = Kind::Nothing;
  Request request;
  std::string bytes;  // including the 0 byte at the end
};

// Makes a random message. Some requests use one of the ids in `running`.
Message MakeMessage(Random& random, const std::vector<std::uint32_t>& running);
