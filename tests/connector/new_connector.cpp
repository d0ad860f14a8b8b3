#include "tests/connector/new_connector.h"

#include <vector>

#include "support/no_destructor.h"

// A connector's last threads are only joined when newer tasks replace them, so at the end of a program they are not.
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_options() {
  return "report_thread_leaks=0";
}

Connector& NewConnector() {
  static NoDestructor<std::vector<Connector*>> connectors;
  connectors->push_back(new Connector);
  return *connectors->back();
}
