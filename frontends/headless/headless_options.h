// Command-line options of `quandrix --headless`.
#pragma once

#include <optional>
#include <string>

namespace headless {

struct Options {
  std::string script;
  std::string outDir = ".";
  std::string logFile;     // empty: standard error
  std::string dataDir;     // empty: the default data folder
  std::string modulePath;  // empty: quandrix_applet.so in the data folder
  std::string traceFile;   // the call trace as JSON lines; empty: none
  int screenWidth = 176;
  int screenHeight = 208;
};

// argv after the program name, "--headless" included; none with *error set.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string* error);

extern const char* const kUsage;

}  // namespace headless
