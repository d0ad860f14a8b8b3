#include "tests/connector/new_connector.h"

#include <vector>

#include "support/no_destructor.h"

// A connector's threads are joined only when newer tasks replace them. The last ones still run at exit, which
// ThreadSanitizer would report as leaks.
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_options() {
  return "report_thread_leaks=0";
}

Connector& NewConnector() {
  static NoDestructor<std::vector<Connector*>> connectors;
  connectors->push_back(new Connector);
  return *connectors->back();
}
