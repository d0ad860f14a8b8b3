#include "standin/kestrune/panel_console.h"

#include <mutex>
#include <string>

namespace kestrune {

int RunPanel(Panel& panel, std::uint16_t port, Session& session, Printer& printer, const Session::LineSource& next) {
  std::mutex lock;
  const auto carryOut = [&](std::string_view line) {
    const std::lock_guard guard(lock);
    return session.Do(line);
  };
  if (const std::string problem = panel.Serve(port, {carryOut, [&session] { return session.BridgeIsConnected(); }});
      !problem.empty()) {
    printer.ShowProblem(problem);
    return kExitMisused;
  }
  printer.ShowPanel(panel.Address());
  for (auto line = next(); line && *line != "quit"; line = next()) {
    carryOut(*line);
  }
  panel.Stop();
  return kExitDone;
}

}  // namespace kestrune
