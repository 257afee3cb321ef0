// `quandrix view FILE [--headless --script S ...]`: shows one model in the
// viewer applet, in the window or headless. argv[0] is "view".
#pragma once

namespace viewer {

// The viewer applet's class in the quandrix_viewer module.
inline constexpr unsigned kViewerAppletClass = 0x010132E1;

int runView(int argc, char** argv, const char* programPath);

}  // namespace viewer
