// `quandrix [--scale N] [--screen WxH] [--module FILE] [--data DIR]
// [--log FILE] [--shots DIR]`: the demo in an SDL2 window on the real clock,
// the handset screen scaled up beside a clickable keypad.
#pragma once

namespace frontends {

// appletClass 0: the demo applet; else the applet of that class in --module.
int RunWindow(int argc, char** argv, unsigned appletClass = 0);

}  // namespace frontends

using frontends::RunWindow;
