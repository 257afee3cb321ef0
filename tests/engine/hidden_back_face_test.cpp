// Back faces of closed, opaque models that their own front faces hide are
// left out of the frame. A convex closed part wholly in front of the near
// plane loses every back face: drawn both sides, it shows what culling its
// back faces shows, so a back face that kept a pixel only by tying in depth
// with a front face (a dark seam along an edge) no longer does. The demo
// models are made of such parts. A part that is not convex loses only the
// back faces its front faces hide, with the pixels of every face. A model
// that is not closed, one drawn blended and one crossing the near plane
// lose no face; nor does one whose faces the applet edited in place.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "applet/platform/i3dmodel.h"
#include "bench/bench_scenes.h"
#include "engine/i3d_engine.h"
#include "engine/i3d_model.h"
#include "engine/model_file.h"
#include "engine/i3d_util.h"
#include "engine/span_kernels.h"
#include "engine_test_host.h"
#include "box_models.h"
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

// Every face of the ladybug and of the sphere lies in a convex closed part
// wound counter-clockwise seen from outside: drawn both sides, they show
// exactly what culling shows, triangle for triangle.
TEST_P(HiddenBackFaceDemoTest, DrawnBothSidesTheyShowWhatCullingShows) {
  const DemoCase& c = GetParam();
  enginebench::SceneRig rig(c.width, c.height);
  std::string why;
  ASSERT_TRUE(rig.setup(c.scene, &why)) << why;
  if (c.flat) {
    ModelData* data = nullptr;
    ASSERT_EQ(I3DModel_GetData(rig.model(), &data), SUCCESS);
    for (std::uint32_t f = 0; f < data->faceCount; ++f) data->faces[f].flags &= ~MODEL_FACE_SMOOTH;
  }
  engine::I3DEngine* engine = engine::engineOf(rig.i3d);
  std::size_t differ = 0;
  for (std::int32_t angle : {0, 300, 1111, 1900, 2600, 3500}) {
    rig.turn(angle);
    I3D_SetCullingMode(rig.i3d, 1);
    engine->setRasterPath(RasterPath::kReference);
    rig.renderFrame();
    const Picture culled = pictureOf(rig.i3d, rig.dest);
    I3D_SetCullingMode(rig.i3d, -1);
    engine->setLeavesOutBackFaces(false);
    rig.renderFrame();
    const Picture whole = pictureOf(rig.i3d, rig.dest);
    engine->setLeavesOutBackFaces(true);
    engine->setRasterPath(RasterPath::kFast);
    // The faces that show are listed by a SIMD kernel: on every target.
    const int targets = engine::spanKernelTargetCount();
    for (int target = 0; target < (targets > 0 ? targets : 1); ++target) {
      SCOPED_TRACE(engine::useSpanKernelTarget(target));
      rig.renderFrame();
      const Picture drawn = pictureOf(rig.i3d, rig.dest);
      EXPECT_EQ(differing(drawn, culled), 0u) << "angle " << angle;
      EXPECT_EQ(drawn.triangles, culled.triangles) << "angle " << angle;
      EXPECT_LT(drawn.triangles, whole.triangles) << "angle " << angle;
      if (target == 0) differ += differing(drawn, whole);
    }
    engine::useSpanKernelTarget(-1);
  }
  // Drawn whole, a few pixels along the outlines are a back face's (the
  // ladybug turned 0: three of an antenna's, black where the lit side ties).
  EXPECT_LE(differ, 16u);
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
    for (I3DModel* m : others) I3DModel_Release(m);
    if (i3d != nullptr) I3D_Release(i3d);
    if (util != nullptr) I3DUtil_Release(util);
    if (dest != nullptr) {
      EXPECT_TRUE(dest->guardsIntact());
      IBITMAP_Release(dest->bitmap());
    }
  }
  void load(const engine::ModelContent& content) {
    if (model != nullptr) I3DModel_Release(model);
    model = create(content);
  }
  // A model besides `model`, released with the fixture; null on failure.
  I3DModel* loadAnother(const engine::ModelContent& content) {
    I3DModel* loaded = create(content);
    if (loaded != nullptr) others.push_back(loaded);
    return loaded;
  }
  I3DModel* create(const engine::ModelContent& content) {
    std::string error;
    EXPECT_TRUE(engine::validateModelContent(content, &error)) << error;
    files.files["box.vxm"] = engine::writeModelFile(content);
    void* p = nullptr;
    EXPECT_EQ(engine::CreateI3DModel(files, &p), SUCCESS);
    auto* loaded = static_cast<I3DModel*>(p);
    if (loaded != nullptr) {
      EXPECT_EQ(I3DModel_Load(loaded, "box.vxm"), SUCCESS);
    }
    return loaded;
  }
  // One frame of the models, each drawn with its culling mode (-1 none,
  // 1 back faces), through the path.
  struct Draw {
    I3DModel* model;
    std::int32_t culling;
  };
  Picture render(RasterPath path, const Matrix& m, std::initializer_list<Draw> draws, bool leaveOut = true) {
    engine::engineOf(i3d)->setRasterPath(path);
    engine::engineOf(i3d)->setLeavesOutBackFaces(leaveOut);
    dest->fill(0x1234);
    I3D_ResetFrame(i3d);
    for (const Draw& d : draws) {
      EXPECT_EQ(I3D_SetCullingMode(i3d, d.culling), SUCCESS);
      EXPECT_EQ(I3DModel_SetModelViewTransform(d.model, &m, -1), SUCCESS);
      EXPECT_EQ(I3DModel_Draw(d.model, i3d), SUCCESS);
    }
    EXPECT_EQ(I3D_StartFrame(i3d), SUCCESS);
    files.runDue();
    I3D_SetCullingMode(i3d, -1);
    return pictureOf(i3d, dest);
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
  // The model drawn whole through the reference path, then with its back
  // faces left out through the fast one.
  void renderBoth(const Matrix& m, Picture pictures[2]) {
    pictures[0] = render(RasterPath::kReference, m, {{model, -1}}, false);
    pictures[1] = render(RasterPath::kFast, m, {{model, -1}});
  }

  ModelFileHost files;
  I3D* i3d = nullptr;
  I3DUtil* util = nullptr;
  TestBitmap* dest = nullptr;
  I3DModel* model = nullptr;
  std::vector<I3DModel*> others;
};

// Drawn both sides, convex closed parts show what culling their back faces
// shows: the same pixels and the same triangles, where drawing every face
// lets a back face keep the pixels it ties in depth with a front face. The expected picture is
// drawn culled from the same boxes wound outwards (inwards under the
// mirroring transform, which turns them over on screen), so that culling
// leaves out the faces each part's own winding calls back faces.
TEST_F(HiddenBackFaceModelTest, ConvexClosedPartsDrawAsIfTheirBackFacesWereCulled) {
  struct Case {
    const char* name;
    engine::ModelContent drawn, outwards, inwards;
  };
  auto twoBoxes = [](bool bodyInward, bool boxInward) {
    engine::ModelContent c = bodyModel(bodyInward);
    addBox(&c, {0.3, 0.9, 0.3, -0.9, 0.2, -0.4}, 3, boxInward, {40, 60, 220, 255});
    return c;
  };
  const Case cases[] = {
      {"body", bodyModel(), bodyModel(), bodyModel(true)},
      {"two boxes, one wound inwards", twoBoxes(false, true), twoBoxes(false, false), twoBoxes(true, true)},
  };
  for (const Case& c : cases) {
    load(c.drawn);
    I3DModel* outwards = loadAnother(c.outwards);
    I3DModel* inwards = loadAnother(c.inwards);
    ASSERT_NE(outwards, nullptr);
    ASSERT_NE(inwards, nullptr);
    std::size_t differ = 0;
    for (const std::int32_t depth : {0x50000, 0x90000, 0x400000}) {
      for (const std::int32_t angle : {0, 128, 300, 512, 777, 1024, 1500, 2222, 3000, 3700}) {
        for (const std::int32_t scale : {4096, -4096}) {
          const Matrix m = turned(angle, depth, scale);
          const Picture both = render(RasterPath::kFast, m, {{model, -1}});
          const Picture culled = render(RasterPath::kReference, m, {{scale > 0 ? outwards : inwards, 1}});
          const Picture whole = render(RasterPath::kReference, m, {{model, -1}}, false);
          EXPECT_EQ(differing(both, culled), 0u) << c.name << ", angle " << angle << " depth " << depth;
          EXPECT_EQ(both.triangles, culled.triangles) << c.name << ", angle " << angle << " depth " << depth;
          differ += differing(both, whole);
        }
      }
    }
    // Drawn whole, the body turned 0 at 5 units shows a black seam (85
    // pixels) down its front face's left edge: the side beyond that edge,
    // seen from behind, is drawn first and keeps the pixels where the two
    // tie in depth.
    EXPECT_GT(differ, 0u) << c.name << ": the pixels that leaving out the back faces changes";
  }
}

// The faces of convex parts that show are listed once a draw, in face
// order; groups out of face order (a model file allows it, and an applet
// may edit the ranges between frames) still draw each of their faces that
// shows, as culling draws them.
TEST_F(HiddenBackFaceModelTest, GroupsOutOfFaceOrderDrawTheirShownFaces) {
  engine::ModelContent content = bodyModel();
  addBox(&content, {0.3, 0.9, 0.3, -0.9, 0.2, -0.4}, 3, false, {40, 60, 220, 255});
  addBox(&content, {0.3, 0.9, 0.3, 0.9, 0.2, -0.4}, 3, false, {220, 60, 40, 255});
  ASSERT_EQ(content.groups.size(), 3u);
  // The last box's faces in two groups, its second half first and the
  // first half in a colour of its own, with the other groups between.
  ModelFaceGroup secondHalf = content.groups[2], firstHalf = content.groups[2];
  firstHalf.faceCount = static_cast<std::uint16_t>(content.groups[2].faceCount / 2);
  firstHalf.flags = MODEL_GROUP_OWN_COLOR;
  firstHalf.color = Color{250, 250, 60, 255};
  secondHalf.firstFace = static_cast<std::uint16_t>(firstHalf.firstFace + firstHalf.faceCount);
  secondHalf.faceCount = static_cast<std::uint16_t>(content.groups[2].faceCount - firstHalf.faceCount);
  content.groups = {secondHalf, content.groups[1], firstHalf, content.groups[0]};
  // And a face in no part, in a group of its own, that the applet breaks.
  ModelFace loose = content.faces[0];
  for (int k = 0; k < 3; ++k) {
    content.positions.push_back(content.positions[loose.vertex[k]]);
    content.positions.back().y += 0x8000;
    content.normals.push_back(content.normals[loose.vertex[k]]);
    loose.vertex[k] = static_cast<std::uint16_t>(content.positions.size() - 1);
  }
  content.faces.push_back(loose);
  content.groups.push_back(content.groups[3]);
  content.groups.back().firstFace = static_cast<std::uint16_t>(content.faces.size() - 1);
  content.groups.back().faceCount = 1;
  load(content);
  ModelData* data = nullptr;
  ASSERT_EQ(I3DModel_GetData(model, &data), SUCCESS);
  data->faces[data->faceCount - 1].vertex[2] = 0xFFFF;
  for (const std::int32_t angle : {0, 300, 1111, 2600, 3700}) {
    const Matrix m = turned(angle, 0x90000);
    const Picture both = render(RasterPath::kFast, m, {{model, -1}});
    const Picture culled = render(RasterPath::kReference, m, {{model, 1}});
    EXPECT_EQ(differing(both, culled), 0u) << "angle " << angle;
    EXPECT_EQ(both.triangles, culled.triangles) << "angle " << angle;
    EXPECT_GT(both.triangles, 0u);
  }
}

// A closed part that is not convex loses only the back faces its front
// faces hide, farther than all of them: the pixels of every face drawn.
TEST_F(HiddenBackFaceModelTest, ADentedClosedPartKeepsItsPixels) {
  load(dentedBodyModel());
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
  EXPECT_LT(drawn[1], drawn[0]) << "back faces are left out";
}

// A convex part wholly in front loses its back faces while another part of
// the same model, crossing the near plane, keeps all of its faces: the same
// as the first drawn culled and the second whole.
TEST_F(HiddenBackFaceModelTest, AConvexPartCrossingTheNearPlaneKeepsItsBackFaces) {
  engine::ModelContent both;
  both.texCoords.push_back({0, 0});
  addBox(&both, {1, 0.7, 0.8, 0, 0, 0}, 4, false, {200, 60, 40, 255});
  engine::ModelContent front = both;
  addBox(&both, {0.5, 0.4, 0.3, 0.2, 0.1, -1.6}, 3, false, {40, 60, 220, 255});
  engine::ModelContent near;
  near.texCoords.push_back({0, 0});
  addBox(&near, {0.5, 0.4, 0.3, 0.2, 0.1, -1.6}, 3, false, {40, 60, 220, 255});
  load(both);
  I3DModel* frontOnly = loadAnother(front);
  I3DModel* nearOnly = loadAnother(near);
  ASSERT_NE(frontOnly, nullptr);
  ASSERT_NE(nearOnly, nullptr);
  for (const std::int32_t angle : {0, 40, 90}) {
    // The near box spans about 0.6 to 1.2 units from the eye, across the
    // plane at 1; the other about 1.7 to 3.3.
    const Matrix m = turned(angle, 0x28000);
    const Picture drawn = render(RasterPath::kFast, m, {{model, -1}});
    const Picture expected = render(RasterPath::kReference, m, {{frontOnly, 1}, {nearOnly, -1}});
    const Picture whole = render(RasterPath::kReference, m, {{model, -1}}, false);
    EXPECT_EQ(differing(drawn, expected), 0u) << "angle " << angle;
    EXPECT_LT(drawn.triangles, whole.triangles) << "angle " << angle;
  }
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
    // The box is convex: left out, its back faces give the picture that
    // culling them gives; kept, the picture of every face.
    for (const std::int32_t angle : {0, 300, 1111, 2600}) {
      const Matrix m = turned(angle, 0x90000);
      const Picture whole = render(RasterPath::kReference, m, {{model, -1}}, false);
      const Picture drawn = render(RasterPath::kFast, m, {{model, -1}});
      const Picture expected = c.leavesOut ? render(RasterPath::kReference, m, {{model, 1}}) : whole;
      EXPECT_EQ(differing(expected, drawn), 0u) << c.name << ", angle " << angle;
      EXPECT_GT(whole.triangles, 0u) << c.name;
      if (c.leavesOut) {
        EXPECT_LT(drawn.triangles, whole.triangles) << c.name << ", angle " << angle;
      } else {
        EXPECT_EQ(drawn.triangles, whole.triangles) << c.name << ", angle " << angle;
      }
    }
    // Put back, the model is closed again and loses its back faces.
    data->faces[9].vertex[0] = kept;
    const Matrix m = turned(300, 0x90000);
    const Picture whole = render(RasterPath::kReference, m, {{model, -1}}, false);
    const Picture drawn = render(RasterPath::kFast, m, {{model, -1}});
    EXPECT_EQ(differing(render(RasterPath::kReference, m, {{model, 1}}), drawn), 0u) << c.name << ", put back";
    EXPECT_LT(drawn.triangles, whole.triangles) << c.name << ", put back";
  }
  I3DModel_Release(model);
  model = nullptr;
  IBITMAP_Release(image->bitmap());
}

}  // namespace
}  // namespace enginetest
