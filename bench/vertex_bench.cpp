// The vertex side on its own, on the 100,000-triangle torus (50,000
// vertices): transform, lighting, and the culled draw (winding, triangle
// tests, storing) without rasterising. Instructions are measured with
// callgrind on mesa_compare; these give the times.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/mesa/torus_mesh.h"
#include "bench_scenes.h"

namespace enginebench {
namespace {

// Shared starting state for the benchmarks below: a small-screen rig with the torus submitted and
// placed. Each benchmark builds its own before its timed loop, so set-up is not measured and no
// state carries over.
struct TorusRig {
  TorusRig() : rig(176, 208) {
    std::string why;
    rig.setup(Scene::kBall, &why);  // the ball's light, material and culling
    torus = meshcompare::buildTorus();
    enginetest::submitMesh(rig.i3d, torus);
    rig.turn(300);
    matrix = rig.transform();
    // Fixed-point units, 65536 to one: 16 units along negative y and 200 along z.
    const Vector place{0, -0x100000, 0xC80000};
    I3DUtil_SetTranslationMatrix(rig.util, &place, &matrix);
    // Set once, after the matrix is complete; the loops never change it, so each iteration repeats
    // the same work.
    I3D_SetModelViewTransform(rig.i3d, &matrix);
    vertexCount = static_cast<std::uint32_t>(torus.vertices.size());
  }
  SceneRig rig;
  enginetest::DemoMesh torus;
  Matrix matrix{};
  std::uint32_t vertexCount = 0;
};

void BM_Torus100kTransform(benchmark::State& state) {
  TorusRig t;
  for (auto _ : state) {
    I3D_TransformVertices(t.rig.i3d, t.torus.vertices.data(), t.torus.positions.data(), t.vertexCount);
  }
  // kIsRate divides by the elapsed time: 200 iterations of 50,000 vertices give 10 before that
  // division.
  state.counters["Mvertex/s"] = benchmark::Counter(
      static_cast<double>(t.vertexCount) * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
}

void BM_Torus100kLight(benchmark::State& state) {
  TorusRig t;
  const enginetest::DemoList& list = t.torus.lists[0];
  for (auto _ : state) {
    I3D_LightVertices(t.rig.i3d, t.torus.vertices.data(), list.indices.data(), t.vertexCount,
                      t.torus.normals.data(), list.type);
  }
  state.counters["Mvertex/s"] = benchmark::Counter(
      static_cast<double>(t.vertexCount) * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
}

void BM_Torus100kCulledDraw(benchmark::State& state) {
  TorusRig t;
  const enginetest::DemoList& list = t.torus.lists[0];
  const auto triangles = static_cast<std::uint32_t>(list.indices.size() / 3);
  // Drawing needs transformed vertices, so they are prepared once outside the timing.
  I3D_TransformVertices(t.rig.i3d, t.torus.vertices.data(), t.torus.positions.data(), t.vertexCount);
  for (auto _ : state) {
    // Each pass starts from a reset frame rather than adding to the previous draw. I3D_StartFrame
    // is not called, which keeps rasterising out of the figure.
    I3D_ResetFrame(t.rig.i3d);
    I3D_DrawTriangles(t.rig.i3d, t.torus.vertices.data(), list.indices.data(), triangles, t.vertexCount);
  }
  state.counters["Mtri/s"] = benchmark::Counter(
      static_cast<double>(triangles) * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Torus100kTransform)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Torus100kLight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Torus100kCulledDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace enginebench
