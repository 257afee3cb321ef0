#include "frontends/window/window_options.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace frontends {

const char kWindowUsage[] =
    "usage: quandrix [--scale N] [--screen WxH] [--module FILE] [--data DIR] [--log FILE]"
    " [--shots DIR] [--present-log FILE]\n";

bool parseWindowOptions(int argc, char** argv, WindowOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool known = arg == "--scale" || arg == "--screen" || arg == "--module" || arg == "--data" ||
                 arg == "--log" || arg == "--shots" || arg == "--present-log";
    if (!known) {
      std::fprintf(stderr, "quandrix: unknown option '%s'\n", argv[i]);
      return false;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "quandrix: %s needs a value\n", argv[i]);
      return false;
    }
    std::string_view value = argv[++i];
    if (arg == "--scale") {
      int scale = 0;
      auto r = std::from_chars(value.data(), value.data() + value.size(), scale);
      if (r.ec != std::errc{} || r.ptr != value.data() + value.size() || scale < 1 || scale > 8) {
        std::fprintf(stderr, "quandrix: bad scale '%s' (want 1 to 8)\n", argv[i]);
        return false;
      }
      options.scale = scale;
    } else if (arg == "--screen") {
      if (!parseScreenSize(value, options.screen)) {
        std::fprintf(stderr, "quandrix: bad screen size '%s' (want WxH)\n", argv[i]);
        return false;
      }
    } else if (arg == "--module") {
      options.modulePath = value;
    } else if (arg == "--data") {
      options.dataDir = value;
    } else if (arg == "--log") {
      options.logFile = value;
    } else if (arg == "--present-log") {
      options.presentLog = value;
    } else {
      options.shotDir = value;
    }
  }
  return true;
}

}  // namespace frontends
