// Solid pieces the model generators put together.
#pragma once

#include <functional>

#include "model_builder.h"

namespace vxm {

// Chooses the group of a face from the centre of its corners.
using GroupChooser = std::function<int(Vec3 centroid)>;

// Half an ellipsoid about `centre` with semi-axes `radii`, on the -z side
// (side = -1) or the +z side (side = +1), rim in the plane z = centre.z.
// Smooth normals from the ellipsoid's own gradient; faces wound outwards.
void addEllipsoidCap(ModelBuilder& b, Vec3 centre, Vec3 radii, int rings, int segments,
                     int side, const GroupChooser& groupOf);

// Both halves.
void addEllipsoid(ModelBuilder& b, Vec3 centre, Vec3 radii, int rings, int segments,
                  const GroupChooser& groupOf);

// A square bar from `from` to `to`, `thickness` across, closed at both
// ends; flat faces with their own corners (so shading is flat either way).
void addBar(ModelBuilder& b, Vec3 from, Vec3 to, double thickness, int group);

}  // namespace vxm
