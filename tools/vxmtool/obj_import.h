// Imports a Wavefront OBJ model (with its MTL materials) as model content.
#pragma once

#include <string>

#include "engine/model_file.h"

namespace vxm {

struct ImportOptions {
  // Scale so that the largest extent is this many units, centred on the
  // origin; 0 keeps the file's coordinates as units.
  double size = 200;
  int textureSize = 64;  // texels per texture-coordinate unit
  bool smooth = true;    // faces shaded smooth, else flat
};

// Reads `path` (materials from the same folder). OBJ is y-up and faces
// +z towards the viewer; the model is turned half a turn about X so that
// up is up on the screen (+Y runs down) and its front faces the camera.
// Each material becomes a face group with the material's diffuse colour
// and its own texture part (group i uses part i); faces without a
// material take the engine's material. Polygons are triangulated; missing
// normals are computed from the faces.
bool importObj(const std::string& path, const ImportOptions& options, engine::ModelContent* out,
               std::string* error, std::string* warnings);

}  // namespace vxm
