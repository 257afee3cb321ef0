// I3DUtil against exact values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine_fixture.h"

namespace enginetest {
namespace {

using UtilTest = EngineFixture;

// A whole turn is 4096 angle units and 1.0 is 4096 in the results, so this sweep passes more than
// two turns each way, and negative angles have to wrap as positive ones do.
TEST_F(UtilTest, SineAndCosineWithinOneOfExactForEveryAngle) {
  for (std::int32_t a = -9000; a <= 9000; ++a) {
    const double rad = a * 2.0 * M_PI / 4096.0;
    ASSERT_LE(std::abs(I3DUtil_Sin(util, a) - 4096.0 * std::sin(rad)), 1.0) << a;
    ASSERT_LE(std::abs(I3DUtil_Cos(util, a) - 4096.0 * std::cos(rad)), 1.0) << a;
  }
  // Quarter turns allow no rounding at all. INT32_MIN is a multiple of 4096, so it must read as
  // angle 0, even though negating it would overflow.
  const struct { std::int32_t angle, sin, cos; } exact[] = {
      {0, 0, 4096}, {1024, 4096, 0}, {2048, 0, -4096}, {3072, -4096, 0}, {4096, 0, 4096},
      {-1024, -4096, 0}, {4096 + 1024, 4096, 0}, {INT32_MIN, 0, 4096}};
  for (const auto& e : exact) {
    EXPECT_EQ(I3DUtil_Sin(util, e.angle), e.sin) << e.angle;
    EXPECT_EQ(I3DUtil_Cos(util, e.angle), e.cos) << e.angle;
  }
}

TEST_F(UtilTest, IdentityProductAndTranslation) {
  Matrix m;
  // Filled with a value the identity does not contain, so that a word left unwritten fails the
  // comparison of all twelve.
  for (auto& w : m.m) w = 77;
  ASSERT_EQ(I3DUtil_SetIdentityMatrix(util, &m), SUCCESS);
  const Matrix id{{4096, 0, 0, 0, 0, 4096, 0, 0, 0, 0, 4096, 0}};
  EXPECT_EQ(0, std::memcmp(&m, &id, sizeof m));

  Matrix b{{1, 2, 3, 40, 5, 6, 7, 80, 9, 10, 11, 120}};
  ASSERT_EQ(I3DUtil_MatrixMultiply(util, &m, &b), SUCCESS);  // identity x b = b
  EXPECT_EQ(0, std::memcmp(&m, &b, sizeof m));

  // Translation writes only words 3, 7, 11 (the applet scales before and after).
  Matrix s = id;
  // 36864 / 10 truncates to 3686, the first word of the matrix expected below.
  s.m[0] = 4096 * 9 / 10;
  const Vector t{0, -0xF0000, 0xC80000};
  ASSERT_EQ(I3DUtil_SetTranslationMatrix(util, &t, &s), SUCCESS);
  const Matrix want{{3686, 0, 0, 0, 0, 4096, 0, -0xF0000, 0, 0, 4096, 0xC80000}};
  EXPECT_EQ(0, std::memcmp(&s, &want, sizeof s));

  // a x b applies b first: translate by (1,0,0) then scale x2 -> moved by 2.
  Matrix scale = id;
  scale.m[0] = 8192;
  Matrix move = id;
  move.m[3] = 65536;
  // The product replaces the first matrix. Word 3 becomes 8192 * 65536 / 4096 = 131072; applying
  // the scale first would leave it at 65536.
  ASSERT_EQ(I3DUtil_MatrixMultiply(util, &scale, &move), SUCCESS);
  EXPECT_EQ(scale.m[3], 2 * 65536);
  EXPECT_EQ(scale.m[0], 8192);
}

TEST_F(UtilTest, RotationsAreExactAtQuarterTurnsAndCompose) {
  struct Case { std::int32_t axis; Vector in, out; };
  // A quarter turn (1024) about each axis, right-handed.
  const Case cases[] = {{0, {0, 65536, 0}, {0, 0, 65536}},
                        {1, {0, 0, 65536}, {65536, 0, 0}},
                        {2, {65536, 0, 0}, {0, 65536, 0}}};
  for (const Case& c : cases) {
    Matrix r;
    ASSERT_EQ(I3DUtil_GetRotateMatrix(util, 1024, &r, c.axis), SUCCESS);
    // The rotation is checked through the engine's own vertex transform, so both must agree on row
    // order and on 4096 as 1.0.
    I3D_SetModelViewTransform(i3d, &r);
    Vertex v{};
    ASSERT_EQ(I3D_TransformVertices(i3d, &v, &c.in, 1), SUCCESS);
    EXPECT_EQ(v.x, c.out.x) << c.axis;
    EXPECT_EQ(v.y, c.out.y) << c.axis;
    EXPECT_EQ(v.z, c.out.z) << c.axis;
  }
  // Twelve turns of 341 + 1/3 about z compose to (nearly) a whole turn;
  // 4 x 1024 exactly.
  Matrix acc, step;
  I3DUtil_SetIdentityMatrix(util, &acc);
  I3DUtil_GetRotateMatrix(util, 1024, &step, 2);
  // A quarter turn holds only 0 and 4096 or -4096, so the products lose nothing and the result can
  // be compared bit for bit.
  for (int i = 0; i < 4; ++i) I3DUtil_MatrixMultiply(util, &acc, &step);
  const Matrix id{{4096, 0, 0, 0, 0, 4096, 0, 0, 0, 0, 4096, 0}};
  EXPECT_EQ(0, std::memcmp(&acc, &id, sizeof acc));
  // R(a) x R(b) = R(a + b) within rounding.
  Matrix ab, a, b2;
  I3DUtil_GetRotateMatrix(util, 300, &ab, 0);
  I3DUtil_GetRotateMatrix(util, 500, &b2, 0);
  I3DUtil_MatrixMultiply(util, &ab, &b2);
  I3DUtil_GetRotateMatrix(util, 800, &a, 0);
  // Sines, cosines and products are each rounded, so the 300 + 500 turn may differ slightly from
  // the direct 800.
  for (int i = 0; i < 12; ++i) EXPECT_LE(std::abs(ab.m[i] - a.m[i]), 2) << i;
  // Axes run from 0 to 2; 3 is the first one refused.
  EXPECT_EQ(I3DUtil_GetRotateMatrix(util, 0, &a, 3), EBADPARM);
}

TEST_F(UtilTest, UnitVectorsHaveLength4096AndZeroIsAnError) {
  // The squares of the third vector sum to about 3 * 2^62, more than a signed 64-bit integer
  // holds. The fourth has components of one unit, which must grow to about 2365 each.
  const Vector cases[] = {{2000, 3000, 65536}, {-5, 0, 0}, {0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF},
                          {1, 1, 1}, {0, 0, 16384}};
  for (const Vector& in : cases) {
    Vector out{};
    ASSERT_EQ(I3DUtil_GetUnitVector(util, &in, &out), SUCCESS);
    const double len = std::sqrt(double(out.x) * out.x + double(out.y) * out.y + double(out.z) * out.z);
    // Three components each off by one can change the length by about 1.73, hence 2.
    EXPECT_NEAR(len, 4096.0, 2.0);
    const double inLen = std::sqrt(double(in.x) * in.x + double(in.y) * in.y + double(in.z) * in.z);
    EXPECT_NEAR(out.x, 4096.0 * in.x / inLen, 1.0);
    EXPECT_NEAR(out.z, 4096.0 * in.z / inLen, 1.0);
  }
  const Vector zero{0, 0, 0};
  // A zero vector has no direction: the call must fail and leave the 9 in place.
  Vector out{9, 9, 9};
  EXPECT_NE(I3DUtil_GetUnitVector(util, &zero, &out), SUCCESS);
  EXPECT_EQ(out.x, 9);
}

TEST_F(UtilTest, FaultInjectionFailsTheNamedOperation) {
  Matrix m;
  // The injected result, 7, is used up by one call, so the second succeeds.
  host.failNext("I3DUtil_SetIdentityMatrix", 7);
  EXPECT_EQ(I3DUtil_SetIdentityMatrix(util, &m), 7);
  EXPECT_EQ(I3DUtil_SetIdentityMatrix(util, &m), SUCCESS);
}

}  // namespace
}  // namespace enginetest
