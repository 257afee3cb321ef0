// Command-line options of `quandrix --headless`.
#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"

namespace headless {

inline constexpr cli::Option kOptions[] = {
    {"--headless", "", "", "run a script without a window (this mode)"},
    {"--script", "", "FILE", "the script to run (required)"},
    {"--out", "", "DIR", "folder for the screenshots, made if missing (default .)"},
    {"--screen", "", "WxH", "screen size in pixels, 16 to 4096 each (default 176x208)"},
    {"--log", "", "FILE", "write every debug-log line, as printed, to FILE"},
    {"--verbose", "-v", "", "show the applet's debug-log lines on the terminal, with the event"},
    {"--data", "", "DIR", "folder with quandrix.tvk, the models and the module"},
    {"--module", "", "PATH", "the applet module (default quandrix_applet.so in the data folder)"},
};

struct Options {
  std::string script;
  std::string outDir = ".";
  std::string logFile;     // empty: none
  std::string dataDir;     // empty: the default data folder
  std::string modulePath;  // empty: quandrix_applet.so in the data folder
  int screenWidth = 176;
  int screenHeight = 208;
  bool verbose = false;
  bool help = false;     // print the usage, nothing else
  bool version = false;  // print the version, nothing else
};

// argv after the program name, "--headless" included; none with *error set.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string* error);

// The first line of the usage, printed after a command-line error.
extern const char kSynopsis[];
// The usage: synopsis, every option of kOptions, the exit statuses.
std::string usage();

}  // namespace headless
