// The command lines of the font baker and of its sample sheet.
#pragma once

#include "cli/tool_command_line.h"

namespace fontbake {

// The pixel size may be fractional (8.75): fine steps let a face meet a
// width as well as a line height.
inline constexpr double kMinPixelSize = 4, kMaxPixelSize = 64;
inline constexpr long kMinLineHeight = 4, kMaxLineHeight = 96;

inline constexpr cli::Tool kFontbakeTool{
    "quandrix_fontbake", "FONT PIXEL_SIZE LINE_HEIGHT DISPLAY_NAME FUNCTION OUT.cpp [RENDER]",
    "Bakes FONT (TrueType, or a PCF bitmap face at one of its strikes) at\n"
    "PIXEL_SIZE (4 to 64, fractions allowed) with lines LINE_HEIGHT pixels apart\n"
    "(4 to 96) into OUT.cpp: a host::BakedFont called DISPLAY_NAME, returned by\n"
    "FUNCTION(), U+0020 to U+00FF. RENDER mono (default): the face's hinting,\n"
    "1 bit a pixel; light: light auto-hinting, grey edges.\n",
    {}, 6, 7};

inline constexpr cli::Tool kFontsampleTool{
    "quandrix_fontsample", "OUT.png",
    "Writes sample lines in each baked font of the host to OUT.png.\n", {}, 1, 1};

}  // namespace fontbake
