#include <iostream>
#include <string>
#include <vector>

#include "tools/sigcheck/run.h"

int main(int count, char** arguments) {
  const std::vector<std::string> given(arguments + (count == 0 ? 0 : 1), arguments + count);
  return sigcheck::Run(given, std::cout, std::cerr);
}
