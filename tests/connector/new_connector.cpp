#include "tests/connector/new_connector.h"

#include <vector>

#include "support/no_destructor.h"

// The threads of a connector's last tasks are joined when newer tasks take their place: at the end of a test program
// they have not been.
extern "C" [[gnu::visibility("default")]] const char* __tsan_default_options() {
  return "report_thread_leaks=0";
}

Connector& NewConnector() {
  static NoDestructor<std::vector<Connector*>> connectors;
  connectors->push_back(new Connector);
  return *connectors->back();
}
