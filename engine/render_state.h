// The I3D object's render state: everything the properties set.
#pragma once

#include "../applet/platform/i3d.h"

namespace engine {

struct RenderState {
  std::int32_t renderMode = SMOOTH_SHADING;
  std::int32_t cullingMode = -1;  // -1 both sides, 1 front faces only
  Matrix modelView{{4096, 0, 0, 0, 0, 4096, 0, 0, 0, 0, 4096, 0}};
  std::uint16_t focalLength = 256;
  std::uint16_t nearZ = 1;  // whole units
  std::uint16_t farZ = 3072;
  AEERect clip{0, 0, 0, 0};
  bool clipSet = false;  // until set, the clip is the destination
  std::int32_t sx = 4096, sy = 4096, sfx = 0, sfy = 0;
  bool mappingSet = false;  // until set, the origin is the destination's centre
  // A moderate default shininess keeps the highlight a highlight on models
  // drawn before any material is set (the ladybug scenes).
  Material material{{255, 255, 255, 255}, 64, 0};
  Light lights[2] = {{LIGHT_DIFFUSED, {255, 255, 255, 255}, {0, 0, 16384}},
                     {LIGHT_SPECULAR, {255, 255, 255, 255}, {0, 0, 16384}}};
  std::int32_t lightingMode = DIFFUSED;
  bool perspectiveCorrection = false;
  bool blending = false;
};

}  // namespace engine
