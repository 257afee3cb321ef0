// The quandrix program: picks the mode from the first option.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "frontends/headless/headless.h"
#include "frontends/tour/tour.h"
#if QUANDRIX_HAVE_VIEW
#include "frontends/viewer/view_command.h"
#endif
#if QUANDRIX_HAVE_WINDOW
#include "frontends/window/window.h"
#endif

namespace {

bool hasOption(int argc, char** argv, const char* option) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], option) == 0) return true;
  }
  return false;
}

bool hasDisplay() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }

}  // namespace

int main(int argc, char** argv) {
#if QUANDRIX_HAVE_VIEW
  if (argc > 1 && std::strcmp(argv[1], "view") == 0) return viewer::runView(argc - 1, argv + 1, argv[0]);
#endif
  if (hasOption(argc, argv, "--headless")) {
    return headless::runHeadless(argc - 1, argv + 1, argv[0]);
  }
  if (argc > 1 && std::strcmp(argv[1], "tour") == 0) return RunTour(argc - 1, argv + 1);
#if QUANDRIX_HAVE_WINDOW
  if (hasDisplay()) return RunWindow(argc, argv);
#endif
  std::cerr << "usage: quandrix [--scale N] [--screen WxH]          (window, needs a display)\n"
               "       quandrix tour [--out DIR] [--screen WxH]\n"
               "       quandrix --headless --script FILE [--out DIR] [--screen WxH] [--log FILE]\n";
  return 2;
}
