// A host that loads and unloads the bridge library again and again, from several threads at once, so that each waits
// for the loader while another's load notification runs: unloading_host LIBRARY. Says "ok" then, and ends with its
// input.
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
