/*
 * Pairs each engine class id with its name and creation function.
 */
#include <array>

#include "engine_host.h"
#include "i3d_engine.h"
#include "i3d_model.h"
#include "i3d_util.h"

namespace engine {

std::span<const ClassEntry> engineClasses() {
  // Static, since the returned span only points at this array.
  static constexpr std::array<ClassEntry, 3> kClasses = {{
      {CLASS_I3D, "I3D", &CreateI3D},
      {CLASS_I3DUTIL, "I3DUtil", &CreateI3DUtil},
      {CLASS_I3DMODEL, "I3DModel", &CreateI3DModel},
  }};
  return kClasses;
}

}  // namespace engine
