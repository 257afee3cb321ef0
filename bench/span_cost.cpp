// Renders N frames of each full-screen fill at 1280x720, untimed, for
// instruction counts: run under callgrind with N and 2N frames; the
// difference over N frames and 921,600 pixels is the cost per written pixel
// (span, depth test and write, and the frame's share of set-up and clear).
//   span_cost smooth|textured|blended N [reference]
// (reference: through the reference rasteriser instead of the fast one)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_scenes.h"
#include "engine/i3d_engine.h"

int main(int argc, char** argv) {
  using enginebench::Fill;
  if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "reference") == 0)) {
    std::fprintf(stderr, "usage: span_cost smooth|textured|blended FRAMES [reference]\n");
    return 2;
  }
  Fill fill;
  if (std::strcmp(argv[1], "smooth") == 0) {
    fill = Fill::kSmooth;
  } else if (std::strcmp(argv[1], "textured") == 0) {
    fill = Fill::kTexturedPerspective;
  } else if (std::strcmp(argv[1], "blended") == 0) {
    fill = Fill::kTexturedPerspectiveBlended;
  } else {
    std::fprintf(stderr, "span_cost: unknown fill '%.20s'\n", argv[1]);
    return 2;
  }
  const long frames = std::strtol(argv[2], nullptr, 10);
  if (frames <= 0 || frames > 100000) {
    std::fprintf(stderr, "span_cost: frames must be 1..100000\n");
    return 2;
  }
  enginebench::SceneRig rig(1280, 720);
  rig.setupFill(fill);
  if (argc == 4) engine::engineOf(rig.i3d)->setRasterPath(engine::RasterPath::kReference);
  for (long i = 0; i < frames; ++i) rig.renderFill();
  if (rig.framesDone != frames) {
    std::fprintf(stderr, "span_cost: %d of %ld frames done\n", rig.framesDone, frames);
    return 1;
  }
  return 0;
}
