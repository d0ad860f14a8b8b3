// The panel and, beside it, the console that it was started from.
#pragma once

#include <cstdint>

#include "standin/kestrune/panel.h"
#include "standin/kestrune/printer.h"
#include "standin/kestrune/session.h"

namespace kestrune {

// Serves `panel` on this port and carries out the lines of the console, which may be what the panel may, until their
// end or "quit". Returns the exit status. Nothing is served afterwards.
int RunPanel(Panel& panel, std::uint16_t port, Session& session, Printer& printer, const Session::LineSource& next);

}  // namespace kestrune
