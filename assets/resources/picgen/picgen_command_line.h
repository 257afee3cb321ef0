// The command line of quandrix_picgen.
#pragma once

#include "cli/tool_command_line.h"

namespace picgen {

inline constexpr cli::Tool kPicgenTool{
    "quandrix_picgen", "OUT_DIR",
    "Draws the resource file's pictures (scene background, intro, menu\n"
    "pictures, icons, textures) as PNG files into OUT_DIR, which must exist.\n",
    {}, 1, 1};

}  // namespace picgen
