// The I3DUtil object (CLASS_I3DUTIL): matrices, vectors, sine, cosine.
#pragma once

#include "engine_host.h"

namespace engine {

// Creates an I3DUtil with one reference. Status 0 with *out the object.
int CreateI3DUtil(EngineHost& host, void** out);

}  // namespace engine
