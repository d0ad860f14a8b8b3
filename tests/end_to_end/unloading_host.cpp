// A host that loads and unloads the bridge library many times, on several threads at once. While one thread runs the
// library's load notification, others wait for the loader lock. Prints "ok" when done, and exits when its input ends:
//
//   unloading_host LIBRARY
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/system.h"

int main(int argumentCount, char* arguments[]) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 50;
  if (argumentCount != 2) {
    return 2;
  }
  const auto loadAndUnload = [arguments] {
    for (int round = 0; round < kRounds; ++round) {
      LoadAndUnload(arguments[1]);
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back(loadAndUnload);
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  std::cout << "ok" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
  }
}
