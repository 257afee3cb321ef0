// The shading flag of every face of a loaded model, changed in the engine's
// own model description.
#include "mesh.h"

boolean SetModelShading(I3DModel* model, boolean on) {
  if (!model) return false;
  ModelData* data = nullptr;
  if (I3DModel_GetData(model, &data) != SUCCESS || !data) return false;

  for (uint8 g = 0; g < data->groupCount; ++g) {
    const ModelFaceGroup& group = data->groups[g];
    for (uint32 f = group.firstFace; f < uint32{group.firstFace} + group.faceCount; ++f) {
      ModelFace& face = data->faces[f];
      if (on) {
        face.flags = static_cast<uint16>(face.flags | MODEL_FACE_SMOOTH);
      } else {
        face.flags = static_cast<uint16>(face.flags & ~MODEL_FACE_SMOOTH);
      }
    }
  }
  return true;
}
