// The command line of quandrix_respack.
#pragma once

#include "cli/tool_command_line.h"

namespace respack {

// The closing 3, 3 match the three operands, which main reads as words[0] to words[2] without
// counting them.
inline constexpr cli::Tool kRespackTool{
    "quandrix_respack", "MANIFEST PICTURE_DIR OUT.tvk",
    "Packs the strings of MANIFEST and its PNG pictures (read from PICTURE_DIR)\n"
    "into the resource file OUT.tvk, then reads it back (docs/resource-format.md).\n",
    {}, 3, 3};

}  // namespace respack
