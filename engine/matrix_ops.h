// Matrix and vector arithmetic behind I3DUtil and the transform stage. The
// 3x3 part of a Matrix is scaled 4096 = 1.0; translations are 16.16.
#pragma once

#include "../applet/platform/i3d_types.h"

namespace engine {

void setIdentity(Matrix* m);
// a = a x b (b applied first, then a), rounded to nearest.
void multiplyInto(Matrix* a, const Matrix& b);
// Writes t into words 3, 7 and 11; the 3x3 part stays.
void setTranslation(Matrix* m, const Vector& t);
// Rotation by angle (4096 per turn) about axis 0 x, 1 y, 2 z; false for any
// other axis. Right-handed: about z, +x turns towards +y.
bool makeRotation(Matrix* m, std::int32_t angle, std::int32_t axis);
// The vector scaled to length 4096; false for the zero vector.
bool unitVector(const Vector& in, Vector* out);

}  // namespace engine
