// Closed boxes of our own for the engine's tests of closed parts: boxes of
// n x n quads a side, each side with its own vertices (seams along every
// edge), a dented one and a model with thin parts.
#pragma once

#include "engine/model_file.h"

namespace enginetest {

struct BoxSize {
  double x, y, z;  // half extents, units
  double cx, cy, cz;
};

// Wound counter-clockwise seen from outside unless inward; one group.
void addBox(engine::ModelContent* c, BoxSize b, int n, bool inward, Color colour);

// The body alone.
engine::ModelContent bodyModel(bool inward = false);

// The body with a dent in its +z side (the side's middle vertex pushed half
// way in): closed, but not convex.
engine::ModelContent dentedBodyModel();

// A body, a thin slab just below it and a thin rod (the ladybug's legs and
// antennae in small), the slab wound inwards unless all are said to be
// wound one way.
struct Winding {
  bool body = false, slab = true, rod = false;
};
engine::ModelContent thinPartsModel(Winding inward = {});

}  // namespace enginetest
