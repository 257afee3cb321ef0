// Engine benchmarks. Figures: frames/s for the demo scenes (176x208),
// pixels/s for the 1280x720 textured perspective-correct blended fill, and
// triangles/s for a 100,000-triangle mesh transformed and set up.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_scenes.h"

namespace enginebench {
namespace {

// Sets up one scene, saves a picture of it, then times whole frames. With turning set, each frame
// has a new angle, and the cost of turn is part of the time.
void sceneFrame(benchmark::State& state, Scene scene, const char* name, bool turning) {
  SceneRig rig(176, 208);
  std::string why;
  if (!rig.setup(scene, &why)) {
    // Reports the reason and returns before the timed loop, so a missing model never reaches
    // renderFrame.
    state.SkipWithError(why.c_str());
    return;
  }
  // The saved picture uses a fixed angle and is written before the loop, so it does not depend on
  // the iteration count and its cost is not timed.
  rig.turn(300);
  rig.renderFrame();
  rig.dest->savePng((std::string(QUANDRIX_TEST_OUTPUT_DIR) + "/scene_" + name + ".png").c_str());
  std::int32_t angle = 0;
  for (auto _ : state) {
    if (turning) rig.turn(angle += 5);
    rig.renderFrame();
  }
  // kIsRate divides the count by the elapsed time, which turns iterations into frames per second.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The untimed frame above is counted as well: 100 iterations without a failure leave framesDone
  // at 101.
  if (rig.framesDone < static_cast<int>(state.iterations())) state.SkipWithError("frames failed");
}

void BM_SceneLadybug(benchmark::State& s) { sceneFrame(s, Scene::kLadybug, "ladybug", false); }
void BM_SceneLitSphere(benchmark::State& s) { sceneFrame(s, Scene::kSphere, "sphere", false); }
void BM_SceneTexturedCube(benchmark::State& s) { sceneFrame(s, Scene::kCube, "cube", true); }
void BM_SceneLitBall(benchmark::State& s) { sceneFrame(s, Scene::kBall, "ball", true); }
void BM_ScenePerspectiveField(benchmark::State& s) { sceneFrame(s, Scene::kField, "field", false); }
BENCHMARK(BM_SceneLadybug);
BENCHMARK(BM_SceneLitSphere);
BENCHMARK(BM_SceneTexturedCube);
BENCHMARK(BM_SceneLitBall);
BENCHMARK(BM_ScenePerspectiveField);

// A floor filling the whole 1280x720 screen, tilted away from the viewer:
// smooth-shaded, or textured and perspective-correct, or that blended at
// alpha 160.
void fill720p(benchmark::State& state, Fill fill, const char* name) {
  SceneRig rig(1280, 720);
  rig.setupFill(fill);
  std::int64_t pixels = 0;
  for (auto _ : state) {
    rig.renderFill();
    // Counts the full 921,600 pixels per frame, which holds only while the quad covers the whole
    // screen. Changes to the quad or its mapping in setupFill must keep that true.
    pixels += 1280 * 720;
  }
  rig.dest->savePng((std::string(QUANDRIX_TEST_OUTPUT_DIR) + "/" + name + ".png").c_str());
  state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsRate);
  if (rig.framesDone < static_cast<int>(state.iterations())) state.SkipWithError("frames failed");
}
void BM_FillSmooth720p(benchmark::State& s) { fill720p(s, Fill::kSmooth, "fill_smooth_720p"); }
void BM_FillTexturedPerspective720p(benchmark::State& s) {
  fill720p(s, Fill::kTexturedPerspective, "fill_textured_720p");
}
void BM_FillTexturedPerspectiveBlended720p(benchmark::State& s) {
  fill720p(s, Fill::kTexturedPerspectiveBlended, "fill_720p");
}
BENCHMARK(BM_FillSmooth720p);
BENCHMARK(BM_FillTexturedPerspective720p);
BENCHMARK(BM_FillTexturedPerspectiveBlended720p);

// A 100,000-triangle grid (224 x 224 squares, two triangles each, 100,352),
// turned so every triangle faces the viewer at an angle.
struct Grid {
  // positions holds the untransformed points and vertices the colours. throughput passes both to
  // the engine in each frame, so they must have the same length and order.
  std::vector<Vector> positions;
  std::vector<Vertex> vertices;
  std::vector<std::uint16_t> indices;  // split into lists below 65536 vertices
};

// Makes (n + 1) squared vertices. Their numbers must fit 16 bits, so n may be at most 255; 224
// gives 50,625.
Grid makeGrid(int n) {
  Grid g;
  for (int y = 0; y <= n; ++y) {
    for (int x = 0; x <= n; ++x) {
      // The spacing 0x8000 is half of 65536 and the grid is centred: for n = 224 it runs from -56
      // to 56 units.
      g.positions.push_back(Vector{(x - n / 2) * 0x8000, (y - n / 2) * 0x8000, 0});
      Vertex v{};
      v.r = static_cast<std::uint8_t>(x); v.g = static_cast<std::uint8_t>(y); v.b = 128; v.a = 255;
      g.vertices.push_back(v);
    }
  }
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const auto i = static_cast<std::uint16_t>(y * (n + 1) + x);
      const auto right = static_cast<std::uint16_t>(i + 1), down = static_cast<std::uint16_t>(i + n + 1);
      // Both triangles go round the same way, so they face the same side. For n = 224 the first
      // square gives 0, 225, 1 and 1, 225, 226.
      g.indices.insert(g.indices.end(), {i, down, right, right, down, static_cast<std::uint16_t>(down + 1)});
    }
  }
  return g;
}

// Without rasterise the loop stops after handing over the triangles, and the next ResetFrame
// begins afresh, so only transform and setup are timed. With it, the frame is also started and its
// due work run.
void throughput(benchmark::State& state, bool rasterise) {
  SceneRig rig(176, 208);
  constexpr int kN = 224;
  Grid grid = makeGrid(kN);
  const std::uint32_t tris = static_cast<std::uint32_t>(grid.indices.size() / 3);
  Matrix m, r;
  I3DUtil_SetIdentityMatrix(rig.util, &m);
  I3DUtil_GetRotateMatrix(rig.util, 300, &r, 0);
  I3DUtil_MatrixMultiply(rig.util, &m, &r);
  // Placed 200 units along z, and set after the rotation so that the grid turns about its own
  // centre.
  const Vector t{0, 0, 0xC80000};
  I3DUtil_SetTranslationMatrix(rig.util, &t, &m);
  I3D_SetModelViewTransform(rig.i3d, &m);
  I3D_SetRenderMode(rig.i3d, SMOOTH_SHADING);
  I3D_SetCullingMode(rig.i3d, -1);
  const AEERect all{0, 0, 176, 208};
  // Replaces the rig's shorter scene rectangle with the whole bitmap.
  I3D_SetClipRect(rig.i3d, &all);
  const std::uint32_t n = static_cast<std::uint32_t>(grid.vertices.size());
  for (auto _ : state) {
    I3D_ResetFrame(rig.i3d);
    I3D_TransformVertices(rig.i3d, grid.vertices.data(), grid.positions.data(), n);
    I3D_DrawTriangles(rig.i3d, grid.vertices.data(), grid.indices.data(), tris, n);
    if (rasterise) {
      I3D_StartFrame(rig.i3d);
      rig.host.runDue();
    }
  }
  // Millions of triangles per second: 100,352 per iteration, counted as submitted and not as
  // drawn.
  state.counters["Mtri/s"] = benchmark::Counter(
      static_cast<double>(tris) * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
void BM_Mesh100kTransformAndSetUp(benchmark::State& s) { throughput(s, false); }
void BM_Mesh100kWholeFrame(benchmark::State& s) { throughput(s, true); }
BENCHMARK(BM_Mesh100kTransformAndSetUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh100kWholeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace enginebench

BENCHMARK_MAIN();
