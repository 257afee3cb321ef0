// The I3DModel object (CLASS_I3DMODEL): a ".vxm" model loaded through the
// host, its part textures and its model-view transform, drawn whole into an
// I3D frame.
#pragma once

#include "engine_host.h"

namespace engine {

// Creates an I3DModel with one reference (the host's class registry calls
// it). Status 0 with *out the object, or non-zero with *out none.
int CreateI3DModel(EngineHost& host, void** out);

}  // namespace engine
