#include "bridge/the_connector.h"

namespace {

struct State {
  Connector* connector = nullptr;
};

constinit State theState;

}  // namespace

Connector* TheConnector() noexcept {
  return theState.connector;
}

void SetTheConnector(Connector* connector) noexcept {
  theState.connector = connector;
}
