// The system's calls behind the ones that this program defines in their place.
#pragma once

#include <pthread.h>

namespace system_calls {

int StartThread(pthread_t* thread, const pthread_attr_t* attributes, void* (*procedure)(void*), void* argument);
int JoinThread(pthread_t thread, void** result);

// Whether the bridge's connections, to whatever address, are taken; those that wait end when they no longer are.
void TakeConnections(bool taken);
// The other end of the connection that waits; -1 when none does. No network lies between: bytes are there as soon as
// they are sent.
int NextConnection();

}  // namespace system_calls
