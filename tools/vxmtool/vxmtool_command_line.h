// The command line of vxmtool.
#pragma once

#include <string>

#include "cli/tool_command_line.h"

namespace vxm {

// Import options; the largest extent is below a million units.
inline constexpr double kMaxImportSize = 999999;
inline constexpr long kMaxTextureSize = 999999;

inline constexpr cli::Option kVxmtoolOptions[] = {
    {"--size", "", "N", "import: scale to a largest extent of N units, 0 keeps (default 200)"},
    {"--texture-size", "", "N", "import: texels per texture-coordinate unit (default 64)"},
    {"--flat", "", "", "import: flat faces instead of smooth shading"},
};

// The generators' names: "ladybug, sphere, field2"; and as a usage line.
std::string modelNames();
std::string modelNamesLine();

inline constexpr cli::Tool kVxmtoolTool{
    "vxmtool",
    "import [--size N] [--texture-size N] [--flat] model.obj out.vxm\n"
    "generate NAME out.vxm\n"
    "info file.vxm",
    "Makes and describes .vxm model files (docs/vxm-format.md): imports a\n"
    "Wavefront OBJ, writes a built-in model NAME, or describes a file.\n",
    kVxmtoolOptions, 2, 3, modelNamesLine};

}  // namespace vxm
