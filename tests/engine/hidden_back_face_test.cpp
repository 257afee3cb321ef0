// Back faces of closed, opaque models that their own front faces hide are
// left out of the frame on the fast path; the reference path draws every
// face. Both must give the same pixels: the demo models, and closed boxes
// of our own with thin parts and seams, at several turns. A model that is
// not closed, one drawn blended and one crossing the near plane lose no face;
// nor does one whose faces the applet edited in place.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "applet/platform/i3dmodel.h"
#include "bench/bench_scenes.h"
#include "engine/i3d_engine.h"
#include "engine/i3d_model.h"
#include "engine/model_file.h"
#include "engine/i3d_util.h"
#include "engine_test_host.h"
#include "test_bitmap.h"

namespace enginetest {
namespace {

using engine::RasterPath;

struct Picture {
  std::vector<std::uint16_t> pixels;
  std::size_t triangles = 0;  // stored in the frame
};

Picture pictureOf(I3D* i3d, TestBitmap* dest) {
  Picture p;
  for (int y = 0; y < dest->height(); ++y) {
    for (int x = 0; x < dest->width(); ++x) p.pixels.push_back(dest->at(x, y));
  }
  p.triangles = engine::engineOf(i3d)->frameTriangleCount();
  return p;
}

std::size_t differing(const Picture& a, const Picture& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n + (a.pixels.size() != b.pixels.size());
}

// ---- The demo models, through the benchmarks' scene rig ----

struct DemoCase {
  const char* name;
  enginebench::Scene scene;
  bool flat;  // every face flat-shaded
  int width, height;
};

void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.name; }

class HiddenBackFaceDemoTest : public ::testing::TestWithParam<DemoCase> {};

TEST_P(HiddenBackFaceDemoTest, LeavesOutHiddenBackFacesWithTheSamePixels) {
  const DemoCase& c = GetParam();
  enginebench::SceneRig rig(c.width, c.height);
  std::string why;
  ASSERT_TRUE(rig.setup(c.scene, &why)) << why;
  if (c.flat) {
    ModelData* data = nullptr;
    ASSERT_EQ(I3DModel_GetData(rig.model(), &data), SUCCESS);
    for (std::uint32_t f = 0; f < data->faceCount; ++f) data->faces[f].flags &= ~MODEL_FACE_SMOOTH;
  }
  for (std::int32_t angle : {0, 300, 1111, 1900, 2600, 3500}) {
    rig.turn(angle);
    Picture pictures[2];
    for (RasterPath path : {RasterPath::kReference, RasterPath::kFast}) {
      engine::engineOf(rig.i3d)->setRasterPath(path);
      rig.renderFrame();
      pictures[path == RasterPath::kFast] = pictureOf(rig.i3d, rig.dest);
    }
    EXPECT_EQ(differing(pictures[0], pictures[1]), 0u) << "angle " << angle;
    // Some of the faces turned away are left out.
    EXPECT_LT(pictures[1].triangles, pictures[0].triangles) << "angle " << angle;
  }
}

INSTANTIATE_TEST_SUITE_P(
    DemoModels, HiddenBackFaceDemoTest,
    ::testing::Values(DemoCase{"Ladybug", enginebench::Scene::kLadybug, false, 176, 208},
                      DemoCase{"LadybugFlat", enginebench::Scene::kLadybug, true, 176, 208},
                      DemoCase{"LitSphere", enginebench::Scene::kSphere, false, 176, 208},
                      DemoCase{"LitSphereFlat", enginebench::Scene::kSphere, true, 176, 208},
                      DemoCase{"LadybugFlat640x480", enginebench::Scene::kLadybug, true, 640, 480},
                      DemoCase{"LitSphereFlat640x480", enginebench::Scene::kSphere, true, 640, 480}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Boxes of our own, loaded as model files ----

// Serves model files made in the test.
class ModelFileHost : public EngineTestHost {
 public:
  bool readDataFile(const char* name, std::vector<std::uint8_t>* bytes, std::string* error) override {
    const auto it = files.find(name);
    if (it == files.end()) return EngineTestHost::readDataFile(name, bytes, error);
    *bytes = it->second;
    return true;
  }
  std::map<std::string, std::vector<std::uint8_t>> files;
};

struct BoxSize {
  double x, y, z;  // half extents, units
  double cx, cy, cz;
};

// A box of n x n quads a side, each side with its own vertices (seams along
// every edge), wound counter-clockwise seen from outside unless inward.
void addBox(engine::ModelContent* c, BoxSize b, int n, bool inward, Color colour) {
  const std::uint32_t firstFace = static_cast<std::uint32_t>(c->faces.size());
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = -1; side <= 1; side += 2) {
      const std::uint32_t base = static_cast<std::uint32_t>(c->positions.size());
      const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
      const double half[3] = {b.x, b.y, b.z}, centre[3] = {b.cx, b.cy, b.cz};
      for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
          double p[3];
          p[axis] = centre[axis] + side * half[axis];
          p[ua] = centre[ua] + half[ua] * (2.0 * i / n - 1);
          p[va] = centre[va] + half[va] * (2.0 * j / n - 1);
          c->positions.push_back(Vector{static_cast<int32>(p[0] * 65536), static_cast<int32>(p[1] * 65536),
                                        static_cast<int32>(p[2] * 65536)});
          VertexNormal normal{0, 0, 0};
          (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = static_cast<int16>(side * 16384);
          c->normals.push_back(normal);
        }
      }
      // (u x v) points along +axis: counter-clockwise from outside on the + side.
      const bool flip = (side < 0) != inward;
      for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
          const auto at = [&](int di, int dj) {
            return static_cast<uint16>(base + (j + dj) * (n + 1) + i + di);
          };
          const uint16 quad[2][3] = {{at(0, 0), at(1, 0), at(1, 1)}, {at(0, 0), at(1, 1), at(0, 1)}};
          for (const auto& t : quad) {
            ModelFace f{};
            f.vertex[0] = t[0];
            f.vertex[1] = flip ? t[2] : t[1];
            f.vertex[2] = flip ? t[1] : t[2];
            f.flags = (i + j) % 2 == 0 ? MODEL_FACE_SMOOTH : 0;
            c->faces.push_back(f);
          }
        }
      }
    }
  }
  ModelFaceGroup g{};
  g.color = colour;
  g.flags = MODEL_GROUP_OWN_COLOR;
  g.firstFace = static_cast<uint16>(firstFace);
  g.faceCount = static_cast<uint16>(c->faces.size() - firstFace);
  c->groups.push_back(g);
}

// The body alone.
engine::ModelContent bodyModel() {
  engine::ModelContent c;
  c.texCoords.push_back({0, 0});
  addBox(&c, {1, 0.7, 0.8, 0, 0, 0}, 4, false, {200, 60, 40, 255});
  return c;
}

// A body, a thin slab just below it and a thin rod (the ladybug's legs and
// antennae in small), the slab wound inwards.
engine::ModelContent thinPartsModel() {
  engine::ModelContent c;
  c.texCoords.push_back({0, 0});
  addBox(&c, {1, 0.7, 0.8, 0, 0, 0}, 4, false, {200, 60, 40, 255});
  addBox(&c, {1.6, 0.0005, 0.5, 0, -0.701, 0}, 3, true, {40, 200, 60, 255});
  addBox(&c, {0.001, 1.2, 0.002, 0.6, 1.0, 0.3}, 2, false, {40, 60, 220, 255});
  return c;
}

class HiddenBackFaceModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    void* p = nullptr;
    ASSERT_EQ(engine::CreateI3D(files, &p), SUCCESS);
    i3d = static_cast<I3D*>(p);
    ASSERT_EQ(engine::CreateI3DUtil(files, &p), SUCCESS);
    util = static_cast<I3DUtil*>(p);
    dest = TestBitmap::rgb565(176, 208);
    ASSERT_EQ(I3D_SetDestination(i3d, dest->bitmap()), SUCCESS);
    I3D_SetScreenMapping(i3d, 4096, 4096, 88, 104);
  }
  void TearDown() override {
    if (model != nullptr) I3DModel_Release(model);
    if (i3d != nullptr) I3D_Release(i3d);
    if (util != nullptr) I3DUtil_Release(util);
    if (dest != nullptr) {
      EXPECT_TRUE(dest->guardsIntact());
      IBITMAP_Release(dest->bitmap());
    }
  }
  void load(const engine::ModelContent& content) {
    if (model != nullptr) I3DModel_Release(model);
    model = nullptr;
    std::string error;
    ASSERT_TRUE(engine::validateModelContent(content, &error)) << error;
    files.files["box.vxm"] = engine::writeModelFile(content);
    void* p = nullptr;
    ASSERT_EQ(engine::CreateI3DModel(files, &p), SUCCESS);
    model = static_cast<I3DModel*>(p);
    ASSERT_EQ(I3DModel_Load(model, "box.vxm"), SUCCESS);
  }
  Matrix turned(std::int32_t angle, std::int32_t depth, std::int32_t scale = 4096) {
    Matrix m, r;
    I3DUtil_SetIdentityMatrix(util, &m);
    for (int axis = 0; axis < 3; ++axis) {
      I3DUtil_GetRotateMatrix(util, angle * (axis + 1), &r, axis);
      I3DUtil_MatrixMultiply(util, &m, &r);
    }
    for (int k = 0; k < 12; ++k) {
      if (k % 4 != 3) m.m[k] = static_cast<int32>(std::int64_t{m.m[k]} * scale / 4096);
    }
    const Vector place{0x8000, -0x4000, depth};
    I3DUtil_SetTranslationMatrix(util, &place, &m);
    return m;
  }
  // The model drawn through both paths under m.
  void renderBoth(const Matrix& m, Picture pictures[2]) {
    for (RasterPath path : {RasterPath::kReference, RasterPath::kFast}) {
      engine::engineOf(i3d)->setRasterPath(path);
      dest->fill(0x1234);
      I3D_ResetFrame(i3d);
      ASSERT_EQ(I3DModel_SetModelViewTransform(model, &m, -1), SUCCESS);
      ASSERT_EQ(I3DModel_Draw(model, i3d), SUCCESS);
      ASSERT_EQ(I3D_StartFrame(i3d), SUCCESS);
      files.runDue();
      pictures[path == RasterPath::kFast] = pictureOf(i3d, dest);
    }
  }

  ModelFileHost files;
  I3D* i3d = nullptr;
  I3DUtil* util = nullptr;
  TestBitmap* dest = nullptr;
  I3DModel* model = nullptr;
};

TEST_F(HiddenBackFaceModelTest, ClosedBoxesWithThinPartsKeepTheirPixels) {
  load(thinPartsModel());
  // Turns, a near and a far placing, and a mirroring transform.
  std::size_t drawn[2] = {0, 0};
  for (const std::int32_t depth : {0x50000, 0x90000, 0x400000}) {
    for (const std::int32_t angle : {0, 128, 300, 512, 777, 1024, 1500, 2222, 3000, 3700}) {
      for (const std::int32_t scale : {4096, -4096}) {
        Picture pictures[2];
        renderBoth(turned(angle, depth, scale), pictures);
        EXPECT_EQ(differing(pictures[0], pictures[1]), 0u) << "angle " << angle << " depth " << depth;
        EXPECT_LE(pictures[1].triangles, pictures[0].triangles) << "angle " << angle << " depth " << depth;
        drawn[0] += pictures[0].triangles;
        drawn[1] += pictures[1].triangles;
      }
    }
  }
  EXPECT_LT(drawn[1] * 10, drawn[0] * 9) << "back faces are left out";
}

TEST_F(HiddenBackFaceModelTest, NothingIsLeftOutOfAnOpenBlendedOrNearCrossingModel) {
  struct Case {
    const char* name;
    bool open, blended;
    std::int32_t depth;
  };
  const Case cases[] = {
      {"open", true, false, 0x90000},
      {"blended", false, true, 0x90000},
      {"crossing the near plane", false, false, 0x18000},
  };
  // Against that: the body alone, closed, opaque and in front, loses faces.
  load(bodyModel());
  std::size_t drawn[2] = {0, 0};
  for (const std::int32_t angle : {0, 300, 1111, 2600}) {
    Picture pictures[2];
    renderBoth(turned(angle, 0x90000), pictures);
    drawn[0] += pictures[0].triangles;
    drawn[1] += pictures[1].triangles;
  }
  EXPECT_LT(drawn[1], drawn[0]);
  for (const Case& c : cases) {
    engine::ModelContent content = c.open ? bodyModel() : thinPartsModel();
    if (c.open) {
      // One face gone: the body is no longer closed.
      content.faces.erase(content.faces.begin() + 5);
      --content.groups[0].faceCount;
    }
    if (c.depth < 0x20000) content = bodyModel();  // every part crosses the plane
    load(content);
    I3D_Enable(i3d, Blending, c.blended ? 1 : 0);
    for (const std::int32_t angle : {0, 300, 1111, 2600}) {
      Picture pictures[2];
      renderBoth(turned(angle, c.depth), pictures);
      EXPECT_EQ(differing(pictures[0], pictures[1]), 0u) << c.name << ", angle " << angle;
      EXPECT_EQ(pictures[1].triangles, pictures[0].triangles) << c.name << ", angle " << angle;
      EXPECT_GT(pictures[0].triangles, 0u) << c.name;
    }
  }
}

// Faces of a closed part are stored from what the examination found (their
// area, which way they turn); a textured part, and faces the applet edits in
// place between draws, must still give the reference path's pixels.
TEST_F(HiddenBackFaceModelTest, TexturedAndEditedClosedModelsKeepTheirPixels) {
  TestBitmap* image = TestBitmap::rgb565(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) image->at(x, y) = static_cast<std::uint16_t>(((x + y) & 1) ? 0xFFFF : 0x07E0 + x);
  }
  const Texture texture{0, 0, WRAP_REPEAT, WRAP_REPEAT, 255, image->bitmap()};
  struct Case {
    const char* name;
    bool textured;
    std::uint16_t corner;  // face 9's first corner as the applet sets it; 0: left alone
    bool leavesOut;        // whether back faces are still left out
  };
  const Case cases[] = {
      {"textured", true, 0, true},
      {"a corner moved", false, 3, false},
      {"a corner out of range", false, 0xFFFF, false},
      {"a textured corner out of range", true, 0xFFFF, false},
  };
  for (const Case& c : cases) {
    engine::ModelContent content = bodyModel();
    content.texCoords = {{0, 0}, {7, 0}, {7, 7}, {0, 7}, {3, 5}};
    for (std::size_t f = 0; f < content.faces.size(); ++f) {
      for (int k = 0; k < 3; ++k) content.faces[f].texCoord[k] = static_cast<uint16>((f + k) % 5);
    }
    load(content);
    if (c.textured) {
      ASSERT_EQ(I3DModel_SetTexture(model, &texture, 0), SUCCESS);
    }
    ModelData* data = nullptr;
    ASSERT_EQ(I3DModel_GetData(model, &data), SUCCESS);
    const std::uint16_t kept = data->faces[9].vertex[0];
    if (c.corner != 0) data->faces[9].vertex[0] = c.corner;
    for (const std::int32_t angle : {0, 300, 1111, 2600}) {
      Picture pictures[2];
      renderBoth(turned(angle, 0x90000), pictures);
      EXPECT_EQ(differing(pictures[0], pictures[1]), 0u) << c.name << ", angle " << angle;
      EXPECT_GT(pictures[0].triangles, 0u) << c.name;
      if (c.leavesOut) {
        EXPECT_LT(pictures[1].triangles, pictures[0].triangles) << c.name << ", angle " << angle;
      } else {
        EXPECT_EQ(pictures[1].triangles, pictures[0].triangles) << c.name << ", angle " << angle;
      }
    }
    // Put back, the model is closed again and loses its hidden faces.
    data->faces[9].vertex[0] = kept;
    Picture pictures[2];
    renderBoth(turned(300, 0x90000), pictures);
    EXPECT_EQ(differing(pictures[0], pictures[1]), 0u) << c.name << ", put back";
    EXPECT_LT(pictures[1].triangles, pictures[0].triangles) << c.name << ", put back";
  }
  I3DModel_Release(model);
  model = nullptr;
  IBITMAP_Release(image->bitmap());
}

}  // namespace
}  // namespace enginetest
