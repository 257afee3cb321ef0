// The I3DModel object through the real host and engine: loading the demo's
// models and refusing damaged ones, fault injection, texture ownership,
// and what the renderer makes of the models and of edits to ModelData.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "applet/platform/i3d.h"
#include "applet/platform/i3dmodel.h"
#include "applet/platform/i3dutil.h"
#include "applet/platform/ibitmap.h"
#include "applet/platform/idisplay.h"
#include "applet/platform/ishell.h"
#include "applet/scene/model/mesh.h"
#include "engine/model_file.h"
#include "host/handset.h"
#include "model_test_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The scene's size in pixels. The clip rectangle, the centre of projection (88, 72 after integer
// division) and the walk over the rendered pixels all use it, so expected positions in the tests
// move with it.
constexpr int kSceneWidth = 176;
constexpr int kSceneHeight = 145;

// A file that cannot be opened gives an empty vector rather than an error, so a missing model
// shows up as a parse failure in the caller.
Bytes readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void writeFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A data folder of its own: the build's models and resource file, plus
// damaged models made for the test.
class ModelObject : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's final name over the X's, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vxm-host-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // A file the build has not produced is passed over here. Tests that need the resource file
    // look for it in dir_ and skip themselves.
    for (const char* name : {"ladybug.vxm", "sphere.vxm", "field2.vxm", "quandrix.tvk"}) {
      const fs::path from = fs::path(QUANDRIX_DATA_DIR) / name;
      if (fs::exists(from)) fs::copy_file(from, dir_ / name);
    }
    host::HandsetOptions options;
    options.dataDir = dir_.string();
    options.logToStderr = false;
    handset_ = std::make_unique<host::Handset>(options);
    // Counted once the host is up and before the test creates anything, so a test that releases
    // all it made must come back to exactly this number.
    baseline_ = handset_->liveObjects();
  }
  void TearDown() override {
    // The host works on dir_, so it goes first and the folder after it.
    handset_.reset();
    fs::remove_all(dir_);
  }

  template <typename T>
  T* create(ClassId cls) {
    // Starts as null so that a failed creation, which is recorded without stopping the test, can
    // be told by the callers' null checks. The caller owns the object and must release it.
    void* object = nullptr;
    EXPECT_EQ(ISHELL_CreateInstance(handset_->shell(), cls, &object), SUCCESS);
    return static_cast<T*>(object);
  }
  // A failed load is recorded but the model is still returned, so a non-null result proves only
  // that the object was created. The caller releases it.
  I3DModel* loaded(const char* name) {
    I3DModel* model = create<I3DModel>(CLASS_I3DMODEL);
    if (model) {
      EXPECT_EQ(I3DModel_Load(model, name), SUCCESS) << name;
    }
    return model;
  }
  // Both texts must stand on the same log line. Lines of earlier calls count too, so callers clear
  // the log before the call they want to check.
  bool logMentions(const std::string& a, const std::string& b) const {
    for (const std::string& line : handset_->log())
      if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
  }

  fs::path dir_;
  std::unique_ptr<host::Handset> handset_;
  int baseline_ = 0;
};

// Parses each file a second time with the engine's own parser and holds the object's ModelData
// against that result, counts first and then the raw bytes of groups and faces.
TEST_F(ModelObject, LoadsTheDemoModelsIntoModelData) {
  for (const char* name : {"ladybug.vxm", "sphere.vxm", "field2.vxm"}) {
    engine::ModelContent file;
    std::string error;
    ASSERT_TRUE(engine::parseModelFile(readFile(dir_ / name), &file, &error)) << error;
    I3DModel* model = loaded(name);
    ASSERT_NE(model, nullptr);
    ModelData* data = nullptr;
    ASSERT_EQ(I3DModel_GetData(model, &data), SUCCESS);
    ASSERT_NE(data, nullptr);
    // ModelData is packed: copy its members out before comparing them.
    const std::size_t groupCount = data->groupCount, faceCount = data->faceCount,
                      vertexCount = data->vertexCount;
    const ModelFace* faces = data->faces;
    const ModelFaceGroup* groups = data->groups;
    EXPECT_EQ(groupCount, file.groups.size()) << name;
    EXPECT_EQ(faceCount, file.faces.size());
    EXPECT_EQ(vertexCount, file.positions.size());
    ASSERT_NE(faces, nullptr);
    ASSERT_NE(groups, nullptr);
    for (std::size_t g = 0; g < file.groups.size(); ++g) {
      EXPECT_EQ(std::memcmp(&groups[g], &file.groups[g], sizeof(ModelFaceGroup)), 0);
    }
    EXPECT_EQ(std::memcmp(faces, file.faces.data(), faceCount * sizeof(ModelFace)), 0);
    // Only the model itself may be added to the count: handing out ModelData creates no further
    // live object, and the release below brings the count back.
    EXPECT_EQ(handset_->liveObjects(), baseline_ + 1);
    EXPECT_EQ(I3DModel_Release(model), 0u);
    EXPECT_EQ(handset_->liveObjects(), baseline_);
  }
}

TEST_F(ModelObject, DamagedOrMissingFilesFailWithAMessage) {
  const Bytes good = engine::writeModelFile(model_test::tetrahedron());
  struct Case {
    const char* file;
    Bytes bytes;
    const char* problem;
  };
  Bytes truncated(good.begin(), good.begin() + good.size() / 2);
  Bytes badMagic = good;
  badMagic[1] = '?';
  Bytes badIndex = good;
  // The header says where the faces start; two bytes further on is the second 16-bit vertex index
  // of the first face. The tetrahedron has vertices 0 to 3, so 999 is out of range.
  model_test::putU16(badIndex, model_test::readU32(good, model_test::kFacesOffset) + 2, 999);
  Bytes hugeCount = good;
  // Only the count changes while the file keeps its length, and the expected message shows that
  // the count itself is what gets refused.
  model_test::putU32(hugeCount, model_test::kFaceCount, 0x7FFFFFFF);
  const std::vector<Case> cases = {
      {"truncated.vxm", truncated, "truncated"},
      {"magic.vxm", badMagic, "magic"},
      {"index.vxm", badIndex, "vertex index 999"},
      {"count.vxm", hugeCount, "too many faces"},
      {"empty.vxm", {}, "too short"},
  };
  for (const Case& c : cases) writeFile(dir_ / c.file, c.bytes);

  I3DModel* model = create<I3DModel>(CLASS_I3DMODEL);
  ASSERT_NE(model, nullptr);
  // One object takes every failing load in turn, so the successful load further down also shows
  // that failures leave it usable.
  for (const Case& c : cases) {
    handset_->clearLog();
    EXPECT_NE(I3DModel_Load(model, c.file), SUCCESS) << c.file;
    EXPECT_TRUE(logMentions(c.file, c.problem)) << c.file;
  }
  // A name that leads out of the data folder must fail even though sphere.vxm exists inside it.
  // The wording of these messages is left open; something just has to be logged.
  for (const char* name : {"missing.vxm", "../sphere.vxm", ""}) {
    handset_->clearLog();
    EXPECT_NE(I3DModel_Load(model, name), SUCCESS) << name;
    EXPECT_FALSE(handset_->log().empty()) << name;
  }
  EXPECT_NE(I3DModel_Load(model, nullptr), SUCCESS);
  // Never loaded: nothing to hand out or draw.
  ModelData* data = nullptr;
  EXPECT_NE(I3DModel_GetData(model, &data), SUCCESS);
  I3D* i3d = create<I3D>(CLASS_I3D);
  EXPECT_NE(I3DModel_Draw(model, i3d), SUCCESS);

  // A failed load keeps the model that was there.
  ASSERT_EQ(I3DModel_Load(model, "sphere.vxm"), SUCCESS);
  EXPECT_NE(I3DModel_Load(model, "index.vxm"), SUCCESS);
  ASSERT_EQ(I3DModel_GetData(model, &data), SUCCESS);
  const std::uint32_t faceCount = data->faceCount;
  // Tells the two models apart: the damaged file was made from a tetrahedron with four faces, so a
  // count of 1000 or more can only be the sphere's.
  EXPECT_GE(faceCount, 1000u);
  I3D_Release(i3d);
  I3DModel_Release(model);
  EXPECT_EQ(handset_->liveObjects(), baseline_);
}

TEST_F(ModelObject, InjectedFaultsFailEachOperation) {
  I3DModel* model = loaded("field2.vxm");
  I3D* i3d = create<I3D>(CLASS_I3D);
  ASSERT_NE(model, nullptr);
  Matrix m{};
  Texture texture{};
  ModelData* data = nullptr;
  struct Op {
    const char* name;
    std::function<int()> call;
  };
  // The names are the keys under which faults are injected, so they must match the functions
  // called. All arguments are valid, because the second call of each operation has to succeed.
  const std::vector<Op> ops = {
      {"I3DModel_Load", [&] { return I3DModel_Load(model, "field2.vxm"); }},
      {"I3DModel_SetTexture", [&] { return I3DModel_SetTexture(model, &texture, 0); }},
      {"I3DModel_SetModelViewTransform", [&] { return I3DModel_SetModelViewTransform(model, &m, -1); }},
      {"I3DModel_GetData", [&] { return I3DModel_GetData(model, &data); }},
      {"I3DModel_Draw", [&] { return I3DModel_Draw(model, i3d); }},
  };
  for (const Op& op : ops) {
    I3D_ResetFrame(i3d);
    // 77 has to come back unchanged, which shows that the result is the injected one and not an
    // error of the operation's own.
    handset_->faults().failNext(op.name, 77);
    EXPECT_EQ(op.call(), 77) << op.name;
    EXPECT_EQ(op.call(), SUCCESS) << op.name;  // only the next call fails
  }
  I3D_Release(i3d);
  I3DModel_Release(model);
}

TEST_F(ModelObject, ArgumentsOutsideTheModelAreRefused) {
  I3DModel* model = loaded("field2.vxm");
  ASSERT_NE(model, nullptr);
  Texture texture{};
  Matrix m{};
  EXPECT_EQ(I3DModel_SetTexture(model, &texture, 1), EBADPARM);  // the field has part 0 only
  EXPECT_EQ(I3DModel_SetTexture(model, nullptr, 0), EBADPARM);
  EXPECT_EQ(I3DModel_SetModelViewTransform(model, nullptr, -1), EBADPARM);
  EXPECT_EQ(I3DModel_SetModelViewTransform(model, &m, 3), EBADPARM);
  EXPECT_EQ(I3DModel_GetData(model, nullptr), EBADPARM);
  EXPECT_EQ(I3DModel_Draw(model, nullptr), EBADPARM);

  // Edits to ModelData that reach past the model: a group or face index out
  // of range is skipped by the renderer; counts beyond the model's arrays
  // are refused. Either way nothing is read out of range.
  I3D* i3d = create<I3D>(CLASS_I3D);
  ModelData* data = nullptr;
  ASSERT_EQ(I3DModel_GetData(model, &data), SUCCESS);
  data->groups[0].faceCount = 0xFFFF;
  data->faces[7].vertex[1] = 0xFFFF;
  data->faces[9].texCoord[2] = 0xFFFF;
  I3D_ResetFrame(i3d);
  EXPECT_EQ(I3DModel_Draw(model, i3d), SUCCESS);
  // Kept so that the count can be put back. One face too many is already refused, and after
  // restoring it the same model draws again, so a refusal leaves no lasting mark.
  const std::uint32_t faceCount = data->faceCount;
  data->faceCount = faceCount + 1;
  handset_->clearLog();
  EXPECT_EQ(I3DModel_Draw(model, i3d), EFAILED);
  EXPECT_TRUE(logMentions("I3DModel_Draw", "not drawn"));
  data->faceCount = faceCount;
  EXPECT_EQ(I3DModel_Draw(model, i3d), SUCCESS);
  I3D_Release(i3d);
  I3DModel_Release(model);
}

TEST_F(ModelObject, HoldsItsOwnReferenceToATexture) {
  if (!fs::exists(dir_ / "quandrix.tvk")) GTEST_SKIP() << "no resource file in the build yet";
  I3DModel* model = loaded("field2.vxm");
  ASSERT_NE(model, nullptr);
  auto* image = static_cast<IBitmap*>(
      ISHELL_LoadResObject(handset_->shell(), "quandrix.tvk", 5015, CLASS_BITMAP));
  ASSERT_NE(image, nullptr);
  Texture texture{0, 0, WRAP_REPEAT, WRAP_REPEAT, 255, image};
  // Counted while the test still holds its own reference. If the model took none, the release
  // below would lower the count; if the model never gave its own back, the final count would stay
  // above the baseline.
  const int withImage = handset_->liveObjects();
  ASSERT_EQ(I3DModel_SetTexture(model, &texture, 0), SUCCESS);
  IBITMAP_Release(image);  // as the applet does, at once
  EXPECT_EQ(handset_->liveObjects(), withImage);  // the model keeps it alive
  I3DModel_Release(model);
  EXPECT_EQ(handset_->liveObjects(), baseline_);
}

// Renders models into the display's bitmap with the demo's placements.
class ModelRendering : public ModelObject {
 protected:
  void SetUp() override {
    // The base comes first because create() needs its handset. A failed ASSERT ends this method
    // early, leaving later members null.
    ModelObject::SetUp();
    display_ = create<IDisplay>(CLASS_DISPLAY);
    i3d_ = create<I3D>(CLASS_I3D);
    util_ = create<I3DUtil>(CLASS_I3DUTIL);
    ASSERT_TRUE(display_ && i3d_ && util_);
    ASSERT_EQ(IDISPLAY_GetDeviceBitmap(display_, &screen_), SUCCESS);
    ASSERT_EQ(I3D_SetDestination(i3d_, screen_), SUCCESS);
    // Hands over this fixture as the context, through which the static onFrame reaches events_.
    I3D_SetFrameCallback(i3d_, &ModelRendering::onFrame, this);
    const AEERect clip{0, 0, kSceneWidth, kSceneHeight};
    I3D_SetClipRect(i3d_, &clip);
    // The tests' sums rest on this and the next line: a point at x, z lands at column 88 + 256 * x
    // / z, and rows work the same way around 72.
    I3D_SetFocalLength(i3d_, 256);
    I3D_SetScreenMapping(i3d_, 4096, 4096, kSceneWidth / 2, kSceneHeight / 2);
    I3D_SetViewDepth(i3d_, 10, 4000);
    I3D_SetCullingMode(i3d_, -1);
    I3D_SetRenderMode(i3d_, 3);  // SMOOTH_SHADING
  }
  void TearDown() override {
    // Runs even when SetUp stopped half way, hence the null checks. All of these have to go before
    // the base destroys the handset they came from.
    if (screen_) IBITMAP_Release(screen_);
    if (util_) I3DUtil_Release(util_);
    if (i3d_) I3D_Release(i3d_);
    if (display_) IDISPLAY_Release(display_);
    ModelObject::TearDown();
  }
  static void onFrame(void* context, const FrameEvent* event) {
    static_cast<ModelRendering*>(context)->events_.push_back(event->type);
  }

  // modelMatrix as the scene set-ups build it.
  Matrix placement(Vector translation, int diagonalDivisor, int angleAboutX) {
    Matrix m{};
    I3DUtil_SetIdentityMatrix(util_, &m);
    I3DUtil_SetTranslationMatrix(util_, &translation, &m);
    // Words 0, 5 and 10 are the matrix's diagonal, so one divisor shrinks the model evenly; 6
    // takes the sphere's radius from 640 to about 107. This must precede the rotation, which mixes
    // the scale into other words.
    for (int w : {0, 5, 10}) m.m[w] /= diagonalDivisor;
    if (angleAboutX != 0) {
      Matrix r{};
      // An angle of 2048 turns the model over, which is how the ladybug test gets to see its
      // underside.
      I3DUtil_GetRotateMatrix(util_, angleAboutX, &r, 0);
      I3DUtil_MatrixMultiply(util_, &m, &r);
    }
    return m;
  }

  // One frame of the model alone on white; the scene's pixels as 0xRRGGBB.
  std::vector<std::uint32_t> render(I3DModel* model, const Matrix& m) {
    BitmapInfo info{};
    EXPECT_EQ(IBITMAP_GetInfo(screen_, &info), SUCCESS);
    // Whitens the whole bitmap row by row, stepping by pitch because a row may take more bytes
    // than its pixels. Full white is what coverage() later takes for background.
    for (int y = 0; y < info.height; ++y)
      std::fill_n(reinterpret_cast<std::uint16_t*>(static_cast<std::uint8_t*>(info.pixels) +
                                                   y * info.pitch),
                  info.width, 0xFFFF);
    // Must be empty before the frame starts, or the wait below would end at once on an event of
    // the previous render.
    events_.clear();
    I3D_ResetFrame(i3d_);
    EXPECT_EQ(I3DModel_SetModelViewTransform(model, &m, -1), SUCCESS);
    EXPECT_EQ(I3DModel_Draw(model, i3d_), SUCCESS);
    EXPECT_EQ(I3D_StartFrame(i3d_), SUCCESS);
    // Time passes only as the handset is advanced, so this steps it until the first event and
    // gives up after 100 steps instead of hanging.
    for (int i = 0; i < 100 && events_.empty(); ++i) handset_->advance(1);
    EXPECT_FALSE(events_.empty());
    // The check above does not stop the test, and back() on an empty vector is undefined.
    if (!events_.empty()) {
      EXPECT_EQ(events_.back(), FRAME_EVENT_DONE);
    }
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kSceneHeight; ++y) {
      const auto* row = reinterpret_cast<const std::uint16_t*>(
          static_cast<const std::uint8_t*>(info.pixels) + y * info.pitch);
      for (int x = 0; x < kSceneWidth; ++x) {
        const std::uint16_t p = row[x];
        // Spreads the 5, 6 and 5 bit channels over 0 to 255: 0xFFFF becomes 0xFFFFFF, 0xF800
        // becomes 0xFF0000, and a red of 16 becomes 16 * 255 / 31 = 131.
        const std::uint32_t r = (p >> 11) * 255 / 31, g = ((p >> 5) & 63) * 255 / 63,
                            b = (p & 31) * 255 / 31;
        pixels.push_back(r << 16 | g << 8 | b);
      }
    }
    return pixels;
  }

  void setSceneLights() {
    Vector in{2000, 3000, 65536}, unit{};
    I3DUtil_GetUnitVector(util_, &in, &unit);
    // Both lights share one direction and colour. One call serves all later renders of a test,
    // since render() does not touch lights or material.
    for (int which : {LIGHT_DIFFUSED, LIGHT_SPECULAR}) {
      Light light{which, {255, 127, 100, 0}, {unit.x * 4, unit.y * 4, unit.z * 4}};
      I3D_SetLight(i3d_, &light);
    }
    Material material{{248, 191, 36, 255}, 50, 5};
    I3D_SetMaterial(i3d_, &material);
  }

  IDisplay* display_ = nullptr;
  IBitmap* screen_ = nullptr;
  I3D* i3d_ = nullptr;
  I3DUtil* util_ = nullptr;
  std::vector<int> events_;
};

// The bounds start beyond any pixel, so the first painted one replaces them all. When nothing is
// painted they keep these values, and only count == 0 tells.
struct Coverage {
  int count = 0, minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
  int red = 0, dark = 0;
};
Coverage coverage(const std::vector<std::uint32_t>& pixels) {
  Coverage c;
  for (int i = 0; i < static_cast<int>(pixels.size()); ++i) {
    const std::uint32_t p = pixels[i];
    // White means untouched, so a pixel the model itself paints pure white is not counted either.
    if (p == 0xFFFFFF) continue;
    // Pixels come row after row: index 200 is x = 24, y = 1.
    const int x = i % kSceneWidth, y = i / kSceneWidth;
    const int r = p >> 16, g = (p >> 8) & 255, b = p & 255;
    ++c.count;
    c.minX = std::min(c.minX, x), c.maxX = std::max(c.maxX, x);
    c.minY = std::min(c.minY, y), c.maxY = std::max(c.maxY, y);
    // Red must be more than twice each other channel. The two classes can overlap: (60, 10, 10)
    // counts as red and as dark.
    c.red += r > 40 && r > 2 * g && r > 2 * b;
    c.dark += r < 70 && g < 70 && b < 70;
  }
  return c;
}

TEST_F(ModelRendering, SphereLandsWhereTheSceneProjectsIt) {
  setSceneLights();
  I3DModel* sphere = loaded("sphere.vxm");
  ASSERT_NE(sphere, nullptr);
  // (0, -40, 512), diagonal / 6: radius 640 / 6 seen at 512 with f = 256.
  const Coverage c = coverage(render(sphere, placement({0, -40 * 65536, 512 * 65536}, 6, 0)));
  const double radius = 256.0 * 640 / 6 / 512;  // 53.3 pixels
  EXPECT_NEAR((c.minX + c.maxX) / 2.0, kSceneWidth / 2, 1.5);
  // The centre is expected at row 52 and the radius is 53.3, so the disc's top would fall just
  // above row 0. The clip trims it, and the tolerance takes up the difference.
  EXPECT_NEAR((c.minY + c.maxY) / 2.0, kSceneHeight / 2 - 20, 1.5);  // 256 * -40 / 512
  EXPECT_NEAR((c.maxX - c.minX + 1) / 2.0, radius, 2.5);
  // The disc's area is about 8936 pixels and 4% of it about 357, so holes in the surface or stray
  // triangles fail here even when the outline fits.
  EXPECT_NEAR(c.count, 3.14159 * radius * radius, 0.04 * 3.14159 * radius * radius);
  I3DModel_Release(sphere);
}

TEST_F(ModelRendering, LadybugShowsItsBackFromAboveAndItsUndersideTurned) {
  I3DModel* ladybug = loaded("ladybug.vxm");
  ASSERT_NE(ladybug, nullptr);
  const Vector at{0, -40 * 65536, 600 * 65536};
  const Coverage above = coverage(render(ladybug, placement(at, 1, 0)));
  const Coverage below = coverage(render(ladybug, placement(at, 1, 2048)));
  // Up to 256 * 120 / 600 = 51 pixels either side, 256 * 90 / 600 = 38 up and down.
  EXPECT_GT(above.count, 2000);
  EXPECT_GE(above.minX, kSceneWidth / 2 - 52);
  EXPECT_LE(above.maxX, kSceneWidth / 2 + 52);
  // 17 is the shift from the placement, 256 * 40 / 600, and 39 is the half height of 38 with one
  // pixel to spare: rows 16 to 94.
  EXPECT_GE(above.minY, kSceneHeight / 2 - 17 - 39);
  EXPECT_LE(above.maxY, kSceneHeight / 2 - 17 + 39);
  EXPECT_GT(above.red, above.count / 3);  // the elytra
  EXPECT_GT(above.dark, above.count / 20);  // spots, head, legs
  EXPECT_LT(below.red, below.count / 20);   // the black underside
  EXPECT_GT(below.dark, below.count / 2);
  I3DModel_Release(ladybug);
}

TEST_F(ModelRendering, ShadingFlagsEditedInModelDataShowInTheNextFrame) {
  setSceneLights();
  I3DModel* sphere = loaded("sphere.vxm");
  ASSERT_NE(sphere, nullptr);
  const Matrix m = placement({0, 0, 512 * 65536}, 6, 0);
  const auto smooth = render(sphere, m);
  ASSERT_TRUE(SetModelShading(sphere, false));
  const auto flat = render(sphere, m);
  ASSERT_TRUE(SetModelShading(sphere, true));
  // Setting the flags back must give the first picture again pixel for pixel, so the edit is fully
  // reversible and rendering repeatable.
  const auto smoothAgain = render(sphere, m);
  EXPECT_NE(flat, smooth);
  EXPECT_EQ(smoothAgain, smooth);
  // Flat faces: far fewer distinct colours than the Gouraud ramp.
  auto distinct = [](std::vector<std::uint32_t> v) {
    // Works on a copy, as sorting would spoil the picture. The sort is needed because std::unique
    // drops only neighbouring duplicates.
    std::sort(v.begin(), v.end());
    return std::unique(v.begin(), v.end()) - v.begin();
  };
  EXPECT_LT(distinct(flat), distinct(smooth));
  I3DModel_Release(sphere);
}

TEST_F(ModelRendering, FieldIsAFloorThatTakesItsTexture) {
  if (!fs::exists(dir_ / "quandrix.tvk")) GTEST_SKIP() << "no resource file in the build yet";
  I3DModel* field = loaded("field2.vxm");
  ASSERT_NE(field, nullptr);
  // (0, -100, 128), tilted by 341 about X.
  const Matrix m = placement({0, -100 * 65536, 128 * 65536}, 1, 341);
  // Rendered before any texture is set, to serve as the reference that the textured picture is
  // compared with.
  const auto plainPixels = render(field, m);
  const Coverage plain = coverage(plainPixels);
  auto* image = static_cast<IBitmap*>(
      ISHELL_LoadResObject(handset_->shell(), "quandrix.tvk", 5015, CLASS_BITMAP));
  ASSERT_NE(image, nullptr);
  Texture texture{0, 0, WRAP_REPEAT, WRAP_REPEAT, 255, image};
  ASSERT_EQ(I3DModel_SetTexture(field, &texture, 0), SUCCESS);
  IBITMAP_Release(image);
  const auto textured = render(field, m);
  // The floor covers the lower scene at least, down to its bottom row.
  EXPECT_GT(plain.count, kSceneWidth * kSceneHeight / 2);
  EXPECT_EQ(plain.maxY, kSceneHeight - 1);
  // The texture shows over most of it, and stays with the model.
  int changed = 0;
  // Counts the pixels that differ between the two pictures; model and matrix are the same, so the
  // texture alone accounts for them.
  for (std::size_t i = 0; i < textured.size(); ++i) changed += textured[i] != plainPixels[i];
  EXPECT_GT(changed, plain.count / 3);
  // The texture is not set again and the test's own reference is gone, so an equal picture shows
  // that the model kept both.
  EXPECT_EQ(render(field, m), textured);
  I3DModel_Release(field);
}

}  // namespace
