// Sends one effect request and waits for its answers.
#pragma once

#include "standin/kestrune/journal.h"
#include "standin/kestrune/options.h"
#include "standin/kestrune/peer.h"
#include "standin/kestrune/printer.h"

namespace kestrune {

// Waits for the bridge to connect and, unless `options.now` is set, for the game to load. Then sends `options.request`.
// Returns the exit status after the first answer; for a timed effect, after its end unless `options.once` is set. Only
// the wait for the end has no time limit.
int SendOneRequest(const Options& options, Peer& peer, Journal& journal, Printer& printer);

}  // namespace kestrune
