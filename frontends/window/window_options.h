// The window's command line.
#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"
#include "frontends/tour/screen_size.h"

namespace frontends {

inline constexpr cli::Option kWindowOptions[] = {
    {"--scale", "", "N", "screen pixels per handset pixel, 1 to 8 (default 3)"},
    {"--screen", "", "WxH", "screen size in pixels, 16 to 4096 each (default 176x208)"},
    {"--module", "", "FILE", "the applet module (default: the applet built into quandrix)"},
    {"--data", "", "DIR", "folder with quandrix.tvk and the models"},
    {"--log", "", "FILE", "write every debug-log line, as printed, to FILE"},
    {"--verbose", "-v", "", "show the applet's debug-log lines on the terminal, with the event"},
    {"--shots", "", "DIR", "folder for the F12 screenshots and F9 recordings (default .)"},
    {"--present-log", "", "FILE", "write one line per picture the window presents (for tests)"},
    {"--trace", "", "FILE", "write every call of the applet as one JSON line to FILE"},
};

struct WindowOptions {
  int scale = 3;
  ScreenSize screen;
  std::string modulePath;  // empty: the applet linked into this program
  std::string dataDir;
  std::string logFile;
  std::string shotDir = ".";  // where F12 writes its screenshots, F9 its recordings
  bool verbose = false;       // the applet's log lines on the terminal
  bool help = false;          // print the usage, open nothing
  bool version = false;       // print the version, open nothing
  std::string presentLog;     // one line per picture presented (empty: none)
  std::string traceFile;      // the call trace as JSON lines (empty: in memory only)
  unsigned appletClass = 0;   // the class to create; 0: the demo (not an option)
};

// argv[0] is the program; false (with a message on stderr) on a bad option.
bool parseWindowOptions(int argc, char** argv, WindowOptions& options);

// For --help or --version (printed), the exit status; otherwise none and
// the window may open. A bad command line prints why and gives 2.
std::optional<int> answerWithoutWindow(int argc, char** argv);

extern const char kWindowUsage[];  // the synopsis line
std::string windowOptionLines();     // every option of kWindowOptions

}  // namespace frontends
