// Sends one effect request and follows its answers.
#pragma once

#include "standin/kestrune/journal.h"
#include "standin/kestrune/options.h"
#include "standin/kestrune/peer.h"
#include "standin/kestrune/printer.h"

namespace kestrune {

// Waits for the bridge to connect and, unless `options.now` is set, for the game to load. Then sends `options.request`
// and waits for the answer and, unless `options.once` is set, for the end of a timed effect. All waits except the last
// have time limits. Returns the exit status.
int SendOneRequest(const Options& options, Peer& peer, Journal& journal, Printer& printer);

}  // namespace kestrune
