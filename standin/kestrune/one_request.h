// Sends one effect request and follows its answers.
#pragma once

#include "standin/kestrune/journal.h"
#include "standin/kestrune/options.h"
#include "standin/kestrune/peer.h"
#include "standin/kestrune/printer.h"

namespace kestrune {

// Waits until the bridge has connected and the game has loaded, then sends `options.request`. Waits for the answer and,
// if a timed effect has started, for its end. Returns the exit status.
int SendOneRequest(const Options& options, Peer& peer, Journal& journal, Printer& printer);

}  // namespace kestrune
