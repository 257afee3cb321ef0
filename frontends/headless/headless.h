// `quandrix --headless`: runs the applet on the virtual clock from a
// script, writing screenshots and state lines. Exit status 0 on success,
// 1 when the run fails, 2 for a bad command line or script.
#pragma once

#include <cstdint>
#include <string>

namespace headless {

// The demo applet's class; another module's applet (the viewer) is named
// by its own.
inline constexpr std::uint32_t kDemoAppletClass = 0x010132E0;

// The build's data folder, or a folder "data" beside the program.
std::string defaultDataDir(const char* programPath);

int runHeadless(int argc, const char* const* argv, const char* programPath,
                std::uint32_t appletClass = kDemoAppletClass);

}  // namespace headless
