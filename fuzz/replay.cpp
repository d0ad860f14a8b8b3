// Runs inputs that were kept: fuzz_replay FOLDER, which holds a folder for each target, or fuzz_replay NAME FILE...
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "fuzz/target.h"

namespace {

void Replay(const fuzz::Target& target, const std::filesystem::path& file) {
  std::cout << target.name << ' ' << file.filename().string()
            << std::endl;  // told first: the input may end the process
  std::ifstream stream(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(stream), {}};
  target.run(bytes);
}

// False when the folder of a target is missing or empty.
bool ReplayAll(const std::filesystem::path& corpus) {
  bool complete = true;
  for (const fuzz::Target& target : fuzz::Targets()) {
    std::size_t inputs = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(corpus / target.name, error)) {
      Replay(target, entry.path());
      ++inputs;
    }
    if (inputs == 0) {
      std::cerr << "no inputs for " << target.name << '\n';
      complete = false;
    }
  }
  return complete;
}

}  // namespace

int main(int count, char** arguments) {
  if (count == 2) {
    return ReplayAll(arguments[1]) ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  const fuzz::Target* target = count > 2 ? fuzz::FindTarget(arguments[1]) : nullptr;
  if (target == nullptr) {
    std::cerr << "usage: fuzz_replay FOLDER | fuzz_replay NAME FILE...\n";
    return 2;
  }
  for (int i = 2; i < count; ++i) {
    Replay(*target, arguments[i]);
  }
  return EXIT_SUCCESS;
}
