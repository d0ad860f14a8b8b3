// The system's calls behind the ones that this program defines in their place.
#pragma once

#include <pthread.h>
#include <sys/socket.h>

namespace system_calls {

int StartThread(pthread_t* thread, const pthread_attr_t* attributes, void* (*procedure)(void*), void* argument);
int JoinThread(pthread_t thread, void** result);

// Where the bridge's connections lead, whatever address it asks for: an endpoint without a network, at which bytes are
// there as soon as they are sent. Set once, before the bridge starts.
void LeadConnectionsTo(const sockaddr* address, socklen_t size);

}  // namespace system_calls
