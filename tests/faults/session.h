// One run: a whole session of the bridge with the app and the host, some call failing, and what must be true all the
// same.
#pragma once

#include <string>

#include "tests/faults/calls.h"

// Everything of a session: start-up with settings and a log, the link, the connection, the state, effects of every kind
// (and what they must leave behind), a loading screen, stops, the loss of the connection and a new one. Then the fault
// goes away, and the bridge must be as good as new. Returns what is wrong, empty when nothing is. Once a
// process.
std::string RunSession(const calls::Fault& failing);
