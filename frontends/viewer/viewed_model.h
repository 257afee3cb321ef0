// The file `quandrix view` shows: a ".vxm" read with the engine's own
// checks, or a Wavefront OBJ imported by the code `vxmtool import` uses.
#pragma once

#include <string>

#include "engine/model_file.h"

namespace viewer {

// False with *error set to the reader's or importer's message, which names
// the file. Warnings of the importer (a missing material library) go to
// *warnings.
bool readViewedModel(const std::string& path, engine::ModelContent* out, std::string* error,
                     std::string* warnings);

// The bounds of the positions, 16.16, as the viewer applet reads them:
// "minX minY minZ maxX maxY maxZ".
std::string boundsText(const engine::ModelContent& content);

}  // namespace viewer
