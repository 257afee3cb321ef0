/*
 * Turns the command line into a WindowOptions and answers --help and --version as text. cli::parse
 * matches the words against kWindowOptions, then a loop stores each given value in its field,
 * converting the scale and the screen size on the way. answerWithoutWindow runs the same parser on
 * a local WindowOptions and passes back only an exit status.
 */
#include "frontends/window/window_options.h"

#include <cstdio>
#include <string_view>

#include "cli/option_values.h"
#include "cli/version.h"

namespace frontends {

const char kWindowUsage[] = "usage: quandrix [OPTION...]\n";

std::string windowOptionLines() { return cli::optionLines(kWindowOptions); }

bool parseWindowOptions(int argc, char** argv, WindowOptions& options) {
  std::string error;
  // Skips the program's name, so argc must be at least 1.
  const auto parsed = cli::parse(kWindowOptions, argc - 1, argv + 1, &error);
  if (parsed && !parsed->words.empty()) error = "unexpected argument " + cli::quoted(parsed->words[0]);
  if (!parsed || !error.empty()) {
    std::fprintf(stderr, "quandrix: %s\n", error.c_str());
    return false;
  }
  options.help = parsed->help;
  options.version = parsed->version;
  for (const cli::Given& g : parsed->options) {
    const std::string_view arg = g.option->name;
    if (arg == "--scale") {
      long scale = 0;
      // The limit of 8 applies to the option only; layoutFor accepts scales up to kMaxScale, 16.
      // On a bad value the fields already stored stay changed.
      if (!cli::intValue(arg, g.value, 1, 8, &scale, &error)) {
        std::fprintf(stderr, "quandrix: %s\n", error.c_str());
        return false;
      }
      options.scale = static_cast<int>(scale);
    } else if (arg == "--screen") {
      cli::Size size;
      if (!cli::screenSizeValue(arg, g.value, &size, &error)) {
        std::fprintf(stderr, "quandrix: %s\n", error.c_str());
        return false;
      }
      options.screen = {size.width, size.height};
    } else if (arg == "--module") {
      options.modulePath = g.value;
    } else if (arg == "--data") {
      options.dataDir = g.value;
    } else if (arg == "--log") {
      options.logFile = g.value;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--present-log") {
      options.presentLog = g.value;
    } else if (arg == "--trace") {
      options.traceFile = g.value;
    } else {
      // Only --shots is left here: an option added to kWindowOptions needs its own branch above,
      // or its value would land in shotDir.
      options.shotDir = g.value;
    }
  }
  return true;
}

std::optional<int> answerWithoutWindow(int argc, char** argv) {
  WindowOptions options;
  if (!parseWindowOptions(argc, argv, options)) {
    std::fprintf(stderr, "%squandrix --help lists every option\n", kWindowUsage);
    return cli::kExitUsage;
  }
  // Tested before the version, so with both flags only the help is printed.
  if (options.help) {
    std::printf("%sOpens the handset in a window (needs a display).\n%s%s", kWindowUsage,
                windowOptionLines().c_str(), cli::kExitStatusLines);
    return cli::kExitOk;
  }
  if (options.version) {
    std::fputs(cli::versionLine("quandrix").c_str(), stdout);
    return cli::kExitOk;
  }
  return std::nullopt;
}

}  // namespace frontends
