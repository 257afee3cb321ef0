// The quandrix program: picks the mode from the first option. Its --help
// and --version, and its answer to a bad command line, never depend on
// whether a display is there.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/command_line.h"
#include "cli/version.h"
#include "frontends/headless/headless.h"
#include "frontends/headless/headless_options.h"
#include "frontends/tour/tour.h"
#include "frontends/tour/tour_options.h"
#include "frontends/window/window_options.h"
#if QUANDRIX_HAVE_VIEW
#include "frontends/viewer/view_command.h"
#endif
#if QUANDRIX_HAVE_WINDOW
#include "frontends/window/window.h"
#endif

namespace {

// Only a whole argument that matches exactly counts, at any position after the program name, so
// --headless=1 is not found.
bool hasOption(int argc, char** argv, const char* option) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], option) == 0) return true;
  }
  return false;
}

// Tests only that a variable exists: one set to an empty string still counts as a display, and no
// connection is tried here.
bool hasDisplay() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }

// The tour and headless lines are built from those modes' own option tables, so an option added to
// a table shows up here without an edit.
std::string usage() {
  return std::string(
             "usage: quandrix [OPTION...]                            the window (needs a display)\n"
             "       quandrix tour [OPTION...]                       every screen as a picture\n"
             "       quandrix --headless --script FILE [OPTION...]   a script, no window\n"
             "       quandrix view FILE [OPTION...]                  a model viewer (quandrix view --help)\n"
             "       quandrix --help | --version\n"
             "\nwindow options:\n") +
         frontends::windowOptionLines() + "\ntour options:\n" +
         cli::optionLines(frontends::kTourOptions) + "\nheadless options:\n" +
         cli::optionLines(headless::kOptions) + "\n" + cli::kExitStatusLines;
}

}  // namespace

int main(int argc, char** argv) {
#if QUANDRIX_HAVE_VIEW
  // Dropping one argument puts "view" in the argv[0] place of the shorter list; the real program
  // name goes along separately.
  if (argc > 1 && std::strcmp(argv[1], "view") == 0) return viewer::runView(argc - 1, argv + 1, argv[0]);
#endif
  // Looked for at any position and before the tour test, so "quandrix tour --headless" runs
  // headless. Swapping the two tests would change that.
  if (hasOption(argc, argv, "--headless")) {
    return headless::runHeadless(argc - 1, argv + 1, argv[0]);
  }
  if (argc > 1 && std::strcmp(argv[1], "tour") == 0) return RunTour(argc - 1, argv + 1);

  frontends::WindowOptions options;
  // From here on the command line belongs to the window. It is parsed before the display is looked
  // at, which is what lets the exits below work without one.
  if (!frontends::parseWindowOptions(argc, argv, options)) {
    std::fprintf(stderr, "%squandrix --help lists every option\n", frontends::kWindowUsage);
    return cli::kExitUsage;
  }
  if (options.help) {
    std::fputs(usage().c_str(), stdout);
    return cli::kExitOk;
  }
  if (options.version) {
    std::fputs(cli::versionLine("quandrix").c_str(), stdout);
    return cli::kExitOk;
  }
#if QUANDRIX_HAVE_WINDOW
  // RunWindow gets the untouched arguments rather than the options parsed above, which serve only
  // the error, help and version exits here.
  if (hasDisplay()) return RunWindow(argc, argv);
  std::fputs("quandrix: no display (DISPLAY and WAYLAND_DISPLAY are unset) for the window;\n"
             "try quandrix tour, or quandrix --help\n",
             stderr);
#else
  (void)hasDisplay;
  std::fputs("quandrix: built without the window (no SDL2); try quandrix tour, or quandrix --help\n",
             stderr);
#endif
  // Reached with a well-formed command line but no window to show, hence not kExitUsage.
  return cli::kExitFailure;
}
