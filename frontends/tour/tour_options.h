// The options of `quandrix tour`.
#pragma once

#include "cli/command_line.h"

namespace frontends {

// Read by the parser and by usage(). An empty third field marks a flag without a value.
// parseOptions() matches on the long name, so a new row needs a branch there.
inline constexpr cli::Option kTourOptions[] = {
    {"--out", "", "DIR", "folder for the pictures, made if missing (default quandrix-tour)"},
    {"--screen", "", "WxH", "screen size in pixels, 16 to 4096 each (default 176x208)"},
    {"--module", "", "FILE", "the applet module (default: the applet built into quandrix)"},
    {"--data", "", "DIR", "folder with quandrix.tvk and the models"},
    {"--verbose", "-v", "", "show the debug logs (DIR/*.log) on the terminal too, with the event"},
};

// Ends in a newline because both users append further lines directly.
inline constexpr char kTourSynopsis[] = "usage: quandrix tour [OPTION...]\n";

}  // namespace frontends
