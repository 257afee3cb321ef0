// The window's command line.
#pragma once

#include <string>

#include "frontends/tour/screen_size.h"

namespace frontends {

struct WindowOptions {
  int scale = 3;
  ScreenSize screen;
  std::string modulePath;  // empty: the applet linked into this program
  std::string dataDir;
  std::string logFile;
  std::string shotDir = ".";  // where F12 writes its screenshots
  std::string presentLog;     // one line per picture presented (empty: none)
};

// argv[0] is the program; false (with a message on stderr) on a bad option.
bool parseWindowOptions(int argc, char** argv, WindowOptions& options);

extern const char kWindowUsage[];

}  // namespace frontends
