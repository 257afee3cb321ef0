// The quandrix program: picks the mode from the first option.
#include <cstring>
#include <iostream>

#include "frontends/headless/headless.h"

namespace {

bool hasOption(int argc, char** argv, const char* option) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], option) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (hasOption(argc, argv, "--headless")) {
    return headless::runHeadless(argc - 1, argv + 1, argv[0]);
  }
  // Other modes (the window, the tour) are dispatched here.
  std::cerr << "usage: quandrix --headless --script FILE [--out DIR] [--screen WxH] [--log FILE]\n";
  return 2;
}
