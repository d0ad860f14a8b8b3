// Sends one effect request and follows its answers.
#pragma once

#include "standin/kestrune/journal.h"
#include "standin/kestrune/options.h"
#include "standin/kestrune/peer.h"
#include "standin/kestrune/printer.h"

namespace kestrune {

// Waits for the bridge and for the game to have loaded, sends `options.request`, waits for its answer and, when a timed
// effect has started, for its end. Returns the exit status.
int SendOneRequest(const Options& options, Peer& peer, Journal& journal, Printer& printer);

}  // namespace kestrune
