/*
 * Fixed-point operations on 3x4 matrices stored row by row, with the translation in each row's
 * fourth word. Matrix products are summed in 64 bits before rounding, and results too large for 32
 * bits are clamped instead of wrapping.
 */
#include "matrix_ops.h"

#include "fixed_math.h"

namespace engine {
namespace {

std::int32_t roundShift(std::int64_t v, int shift) {
  // Adding half first rounds to nearest, ties upwards: for v = 6144 and shift 12, (6144 + 2048) >>
  // 12 = 2.
  return clampToInt32((v + (std::int64_t{1} << (shift - 1))) >> shift);
}

}  // namespace

void setIdentity(Matrix* m) {
  *m = Matrix{{kMatrixOne, 0, 0, 0, 0, kMatrixOne, 0, 0, 0, 0, kMatrixOne, 0}};
}

void multiplyInto(Matrix* a, const Matrix& b) {
  // The copy keeps a's old rows readable while a is overwritten; b is read throughout, so it must
  // not be the same matrix.
  const Matrix l = *a;
  for (int r = 0; r < 3; ++r) {
    const std::int64_t l0 = l.m[r * 4], l1 = l.m[r * 4 + 1], l2 = l.m[r * 4 + 2];
    for (int c = 0; c < 3; ++c) {
      const std::int64_t s = l0 * b.m[c] + l1 * b.m[4 + c] + l2 * b.m[8 + c];
      a->m[r * 4 + c] = roundShift(s, kMatrixShift);
    }
    const std::int64_t t = l0 * b.m[3] + l1 * b.m[7] + l2 * b.m[11];
    a->m[r * 4 + 3] = clampToInt32(static_cast<std::int64_t>(roundShift(t, kMatrixShift)) +
                                   l.m[r * 4 + 3]);
  }
}

void setTranslation(Matrix* m, const Vector& t) {
  m->m[3] = t.x;
  m->m[7] = t.y;
  m->m[11] = t.z;
}

bool makeRotation(Matrix* m, std::int32_t angle, std::int32_t axis) {
  if (axis < 0 || axis > 2) return false;
  const std::int32_t s = fixedSin(angle), c = fixedCos(angle);
  setIdentity(m);
  // Rows and columns of the two axes the rotation mixes.
  const int i = axis == 0 ? 1 : (axis == 1 ? 2 : 0);
  const int j = axis == 0 ? 2 : (axis == 1 ? 0 : 1);
  // About z, i = 0 and j = 1, so words 0, 1, 4 and 5 become c, -s, s and c.
  m->m[i * 4 + i] = c;
  m->m[i * 4 + j] = -s;
  m->m[j * 4 + i] = s;
  m->m[j * 4 + j] = c;
  return true;
}

bool unitVector(const Vector& in, Vector* out) {
  std::int32_t x, y, z;
  if (!normalize3(in.x, in.y, in.z, kTrigOne, &x, &y, &z)) return false;
  *out = Vector{x, y, z};
  return true;
}

}  // namespace engine
