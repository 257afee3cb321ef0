// Planar quads drawn as two triangles that share a diagonal, cut by the near
// or far plane or reaching far beyond the guard band: every pixel of the quad
// is drawn by exactly one of the two, none twice and none left out. Each
// triangle is rendered in a frame of its own and the two coverages added, so
// the depth test cannot hide a pixel drawn twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace enginetest {
namespace {

constexpr int kSide = 128;
constexpr double kFocal = 256;
constexpr double kCentre = kSide / 2.0;
// Pixel centres closer than this to the quad's outline may go either way.
constexpr double kOutlineSlack = 0.2;

struct Eye { double x, y, z; };
struct Screen { double x, y; };

// Deterministic, the same on every standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  double uniform(double lo, double hi) {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return lo + (hi - lo) * static_cast<double>(z >> 11) / 9007199254740992.0;
  }
  Eye direction() {
    for (;;) {
      const Eye d{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
      const double n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      if (n > 0.1 && n <= 1) return {d.x / n, d.y / n, d.z / n};
    }
  }

 private:
  std::uint64_t state_;
};

struct QuadCase {
  const char* name;
  std::uint16_t nearZ, farZ;
  double zLo, zHi;        // depth of the quad's centre
  double sizeLo, sizeHi;  // half the length of each side
  int quads;
};

// The quad's outline as the engine sees it (its 16.16 corners), cut to the
// view depth and projected.
std::vector<Screen> visibleOutline(const std::array<Vertex, 4>& corners, double nearZ, double farZ) {
  std::vector<Eye> poly;
  for (const Vertex& v : corners) poly.push_back({v.x / 65536.0, v.y / 65536.0, v.z / 65536.0});
  auto cut = [&poly](auto inside) {
    std::vector<Eye> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const Eye& c = poly[i];
      const Eye& d = poly[(i + 1) % poly.size()];
      const double dc = inside(c), dd = inside(d);
      if (dc >= 0) out.push_back(c);
      if ((dc >= 0) != (dd >= 0)) {
        const double t = dc / (dc - dd);
        out.push_back({c.x + (d.x - c.x) * t, c.y + (d.y - c.y) * t, c.z + (d.z - c.z) * t});
      }
    }
    poly = out;
  };
  cut([nearZ](const Eye& e) { return e.z - nearZ; });
  cut([farZ](const Eye& e) { return farZ - e.z; });
  std::vector<Screen> s;
  for (const Eye& e : poly) s.push_back({kCentre + kFocal * e.x / e.z, kCentre + kFocal * e.y / e.z});
  return s;
}

// Signed distance in pixels from the outline (positive inside).
double insideBy(const std::vector<Screen>& outline, double px, double py) {
  if (outline.size() < 3) return -1e9;
  double area = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Screen& a = outline[i];
    const Screen& b = outline[(i + 1) % outline.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (std::abs(area) < 1e-9) return -1e9;
  const double sign = area > 0 ? 1 : -1;
  double least = 1e9;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Screen& a = outline[i];
    const Screen& b = outline[(i + 1) % outline.size()];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (len < 1e-12) continue;
    least = std::min(least, sign * ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) / len);
  }
  return least;
}

void PrintTo(const QuadCase& c, std::ostream* os) { *os << c.name; }

class ClippedEdgeTest : public EngineFixture, public ::testing::WithParamInterface<QuadCase> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    useDestination(kSide, kSide);
    I3D_SetScreenMapping(i3d, 4096, 4096, kSide / 2, kSide / 2);
    I3D_SetFocalLength(i3d, static_cast<std::uint16_t>(kFocal));
    I3D_SetRenderMode(i3d, SMOOTH_SHADING);
    I3D_SetViewDepth(i3d, GetParam().nearZ, GetParam().farZ);
  }
  // Adds the pixels one triangle draws, alone in its frame, to hits.
  void addCoverage(const std::vector<Vertex>& triangle, std::vector<int>* hits) {
    dest->fill(0);
    I3D_ResetFrame(i3d);
    ASSERT_EQ(drawTriangles(triangle), SUCCESS);
    renderFrame();
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) (*hits)[y * kSide + x] += dest->at(x, y) != 0;
    }
  }
};

TEST_P(ClippedEdgeTest, EveryPixelOfASplitQuadIsDrawnExactlyOnce) {
  const QuadCase& c = GetParam();
  Random random(0x51ED6E5ull + c.nearZ * 31 + c.farZ);
  int badQuads = 0, doubled = 0, holes = 0, strays = 0;
  std::string first;
  for (int q = 0; q < c.quads; ++q) {
    // A parallelogram around a point in view, in a random plane.
    const double z = random.uniform(c.zLo, c.zHi);
    const Eye centre{random.uniform(-0.2, 0.2) * z, random.uniform(-0.2, 0.2) * z, z};
    const Eye a = random.direction();
    Eye b = random.direction();
    const double ab = a.x * b.x + a.y * b.y + a.z * b.z;
    b = {b.x - ab * a.x, b.y - ab * a.y, b.z - ab * a.z};
    const double bn = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    if (bn < 0.1) continue;
    b = {b.x / bn, b.y / bn, b.z / bn};
    const double la = random.uniform(c.sizeLo, c.sizeHi), lb = random.uniform(c.sizeLo, c.sizeHi);
    const double s[4] = {-1, 1, 1, -1}, t[4] = {-1, -1, 1, 1};
    std::array<Vertex, 4> corner;
    for (int k = 0; k < 4; ++k) {
      corner[k] = vertex(centre.x + s[k] * la * a.x + t[k] * lb * b.x,
                         centre.y + s[k] * la * a.y + t[k] * lb * b.y,
                         centre.z + s[k] * la * a.z + t[k] * lb * b.z);
    }
    std::vector<int> hits(kSide * kSide, 0);
    addCoverage({corner[0], corner[1], corner[2]}, &hits);
    addCoverage({corner[0], corner[2], corner[3]}, &hits);
    const std::vector<Screen> outline = visibleOutline(corner, c.nearZ, c.farZ);
    int quadDoubled = 0, quadHoles = 0, quadStrays = 0;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const int n = hits[y * kSide + x];
        const double in = insideBy(outline, x + 0.5, y + 0.5);
        quadDoubled += n > 1;
        quadHoles += n == 0 && in > kOutlineSlack;
        quadStrays += n > 0 && in < -kOutlineSlack;
      }
    }
    if (quadDoubled + quadHoles + quadStrays > 0) {
      if (badQuads == 0) first = "quad " + std::to_string(q);
      ++badQuads;
      doubled += quadDoubled;
      holes += quadHoles;
      strays += quadStrays;
    }
  }
  EXPECT_EQ(badQuads, 0) << c.name << ": " << doubled << " pixels drawn twice, " << holes
                         << " holes, " << strays << " outside the quad; first bad: " << first;
}

const QuadCase kQuadCases[] = {
    {"NearPlane", 1, 3072, 0.5, 6, 4, 30, 400},
    {"FarPlane", 1, 40, 30, 50, 10, 60, 400},
    {"GuardBand", 1, 3072, 20, 80, 300, 3000, 400},
    {"NearFarAndGuardBand", 8, 120, 5, 130, 100, 2000, 400},
    {"FullFrame", 1, 3072, 40, 400, 6000, 12000, 200},
};

INSTANTIATE_TEST_SUITE_P(Quads, ClippedEdgeTest, ::testing::ValuesIn(kQuadCases),
                         [](const ::testing::TestParamInfo<QuadCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace enginetest
