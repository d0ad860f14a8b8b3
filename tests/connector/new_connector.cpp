#include "tests/connector/new_connector.h"

#include <vector>

#include "support/no_destructor.h"

// When the program exits, some of a connector's threads have ended but were never joined. ThreadSanitizer would report
// them as leaks.
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_options() {
  return "report_thread_leaks=0";
}

Connector& NewConnector() {
  static NoDestructor<std::vector<Connector*>> connectors;
  connectors->push_back(new Connector);
  return *connectors->back();
}
