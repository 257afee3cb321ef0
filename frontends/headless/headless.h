// `quandrix --headless`: runs the applet on the virtual clock from a
// script, writing screenshots and state lines. Exit status 0 on success,
// 1 when the run fails, 2 for a bad command line or script.
#pragma once

namespace headless {

int runHeadless(int argc, const char* const* argv, const char* programPath);

}  // namespace headless
