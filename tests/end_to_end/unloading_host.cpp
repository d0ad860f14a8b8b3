// A host that loads and unloads the bridge library many times, on several threads at once. While one thread runs the
// library's load notification, others wait for the loader lock. Then prints "ok" and waits for the end of its input:
//
//   unloading_host LIBRARY
#include <array>
#include <iostream>
#include <thread>

#include "tests/platform/system.h"

int main(int /*argumentCount*/, char* arguments[]) {
  {
    std::array<std::jthread, 4> threads;
    for (std::jthread& thread : threads) {
      thread = std::jthread([arguments] {
        for (int round = 0; round < 50; ++round) {
          LoadAndUnload(arguments[1]);
        }
      });
    }
  }
  std::cout << "ok" << std::endl;
  std::cin.get();
}
