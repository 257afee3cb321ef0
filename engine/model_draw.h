// The seam between the model object (model file, I3DModel) and the
// renderer: a loaded model as the renderer draws it.
#pragma once

#include <cstdint>

#include "../applet/platform/i3d.h"
#include "../applet/platform/i3d_types.h"

namespace engine {

class TextureImage;  // texture.h: an image held and converted for sampling
struct ClosedParts;  // closed_parts.h: which faces make closed surfaces

struct ModelTexCoord {
  std::int16_t u;  // in texels
  std::int16_t v;
};

struct ModelView {
  const ModelData* data;           // faces and groups, read on every draw
  const Vector* positions;         // model space, 16.16, data->vertexCount
  const VertexNormal* normals;     // per vertex, 16384 = 1.0
  const ModelTexCoord* texCoords;  // data->texCoordCount entries
  const Matrix* transform;         // model-view transform
  // Texture of each part (group.part indexes it); none: untextured part.
  const TextureImage* const* partTextures;
  std::uint32_t partCount;
  // The model's closed parts, from its load; none: every face is drawn.
  const ClosedParts* closedParts;
};

// Adds the model's triangles to i3d's current frame. How faces are shaded:
// a face's MODEL_FACE_SMOOTH flag chooses smooth over flat; a face whose
// part has a texture is drawn textured whatever the render mode; every face
// is lit by i3d's lights and lighting mode; a group with
// MODEL_GROUP_OWN_COLOR uses its colour, any other group i3d's material.
// Back faces that the front faces of their own closed part hide at every
// pixel are left out (closed_parts.h).
int drawModel(I3D* i3d, const ModelView& model);

}  // namespace engine
