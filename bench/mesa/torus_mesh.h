// A closed torus of 250 x 200 quads (100,000 triangles, 50,000 vertices),
// wound anticlockwise seen from outside, as one triangle list.
#pragma once

#include "tests/engine/demo_meshes.h"

namespace meshcompare {

inline constexpr int kTorusRing = 250;  // quads around the ring
inline constexpr int kTorusTube = 200;  // quads around the tube

enginetest::DemoMesh buildTorus();

}  // namespace meshcompare
