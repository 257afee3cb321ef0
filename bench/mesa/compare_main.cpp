// Side-by-side frame rates: our engine, Mesa's off-screen renderer (the
// driver GALLIUM_DRIVER picks, one thread unless LP_NUM_THREADS says
// otherwise) and the fill-and-copy floor, on the same scenes and sizes.
//
//   mesa_compare [--renderers=quandrix,mesa,floor] [--min-time=SECONDS]
//                [--frames=N] [--png-dir=DIR] [--scenes=name,...] [--sizes=WxH,...]
//
// Prints one tab-separated "result" line per renderer, scene and size
// (renderer, scene, size, fps by process CPU time, fps by wall time,
// frames timed), then a table with each renderer's rate over ours.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench_scene_set.h"
#include "fill_floor.h"
#include "frame_timer.h"
#include "mesa_renderer.h"
#include "png_writer.h"
#include "quandrix_scene.h"

namespace meshcompare {
namespace {

// A frames value of 0 means timing by minSeconds; a positive one makes timeFrames do one run of
// exactly that many frames and ignore minSeconds. An empty scenes or sizes list selects
// everything.
struct Options {
  bool quandrix = true, mesa = true, floor = true;
  double minSeconds = 0.2;
  long frames = 0;  // a fixed number instead of a minimum time
  std::string pngDir;
  std::vector<std::string> scenes, sizes;
};

// Empty items are dropped, so "a,,b" gives a and b, and an empty string gives an empty list.
std::vector<std::string> splitList(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The bound is <= because a trailing comma leaves start equal to the length: for "a," the second
  // pass has start 2, substr gives an empty item and the loop breaks.
  while (start <= s.size()) {
    const std::size_t comma = s.find(',', start);
    const std::string item = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!item.empty()) out.push_back(item);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// An empty list lets every name through, so "--scenes=" behaves like leaving the option out. A
// name that matches no scene or size is not reported; it just selects nothing.
bool wanted(const std::vector<std::string>& list, const std::string& name) {
  if (list.empty()) return true;
  for (const std::string& s : list) {
    if (s == name) return true;
  }
  return false;
}

// Returns nullopt for an unknown option, an unknown renderer or a number out of range, and main
// then prints the usage. When an option is repeated, the last one wins.
std::optional<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* key) -> std::optional<std::string> {
      const std::string k = std::string(key) + "=";
      // Searching backwards from position 0 can only match at the start, which makes this a prefix
      // test. The key includes the "=", so a bare "--frames" is rejected as unknown.
      if (a.rfind(k, 0) == 0) return a.substr(k.size());
      return std::nullopt;
    };
    if (auto v = value("--renderers")) {
      // Naming any renderer replaces the default of all three, so they are switched off before the
      // list turns some back on.
      o.quandrix = o.mesa = o.floor = false;
      for (const std::string& r : splitList(*v)) {
        if (r == "quandrix") o.quandrix = true;
        else if (r == "mesa") o.mesa = true;
        else if (r == "floor") o.floor = true;
        else return std::nullopt;
      }
    } else if (auto v = value("--min-time")) {
      char* end = nullptr;
      o.minSeconds = std::strtod(v->c_str(), &end);
      // The end pointer catches both an empty value and trailing text such as "0.5s". The range
      // test is written as a negation so that NaN, for which both comparisons are false, is
      // rejected as well.
      if (end == v->c_str() || *end != '\0' || !(o.minSeconds > 0 && o.minSeconds < 60)) return std::nullopt;
    } else if (auto v = value("--frames")) {
      char* end = nullptr;
      o.frames = std::strtol(v->c_str(), &end, 10);
      // strtol saturates on overflow, so a number too large for long still lands above the upper
      // limit and is refused.
      if (end == v->c_str() || *end != '\0' || o.frames <= 0 || o.frames > 1000000) return std::nullopt;
    } else if (auto v = value("--png-dir")) {
      o.pngDir = *v;
    } else if (auto v = value("--scenes")) {
      o.scenes = splitList(*v);
    } else if (auto v = value("--sizes")) {
      o.sizes = splitList(*v);
    } else {
      return std::nullopt;
    }
  }
  return o;
}

// This spelling, such as "640x480", is what --sizes is matched against, and it is also part of the
// result rows, the lookup key in run and the PNG names.
std::string sizeName(const ScreenSize& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

struct Row {
  std::string renderer, scene, size;
  FrameRate rate;
};

void report(std::vector<Row>* rows, const std::string& renderer, const std::string& scene,
            const std::string& size, const FrameRate& r) {
  std::printf("result\t%s\t%s\t%s\t%.1f\t%.1f\t%ld\n", renderer.c_str(), scene.c_str(), size.c_str(), r.cpuFps,
              r.wallFps, r.frames);
  // Flushed per line so that results show up during a long run even when the output goes to a
  // pipe.
  std::fflush(stdout);
  rows->push_back(Row{renderer, scene, size, r});
}

// Names files like "lit-ball_176x208_quandrix.png". The directory must already exist; a failed
// write is printed but does not change the exit status.
void savePng(const Options& o, const std::string& renderer, const std::string& scene, const ScreenSize& size,
             const std::uint16_t* pixels) {
  if (o.pngDir.empty()) return;
  const std::string path = o.pngDir + "/" + scene + "_" + sizeName(size) + "_" + renderer + ".png";
  if (!writePng565(path.c_str(), pixels, size.width, size.height)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
  }
}

// The first word of GL_RENDERER: "llvmpipe", "softpipe".
std::string mesaLabel(const std::string& name) { return name.substr(0, name.find_first_of(" ,")); }

// Goes through the sizes, then the scenes, collecting rows for the closing table. Failures are
// counted instead of ending the run, and any of them makes the result 1.
int run(const Options& o) {
  std::vector<Row> rows;
  std::string mesaName;
  int failures = 0;
  for (const ScreenSize& size : kSizes) {
    if (!wanted(o.sizes, sizeName(size))) continue;
    // The floor does not depend on a scene, so it runs once per size and ignores the --scenes
    // filter.
    if (o.floor) {
      FillFloor floor(size.width, size.height);
      report(&rows, "floor", "fill+copy", sizeName(size), timeFrames([&] { floor.render(); }, o.minSeconds, o.frames));
    }
    for (const SceneInfo& info : kScenes) {
      if (!wanted(o.scenes, info.name)) continue;
      if (o.quandrix) {
        QuandrixScene scene(info.id, size.width, size.height);
        std::string why;
        if (!scene.setup(&why)) {
          std::fprintf(stderr, "%s: %s\n", info.name, why.c_str());
          ++failures;
          // Leaves this scene altogether, so Mesa is not timed on it either.
          continue;
        }
        const FrameRate r = timeFrames([&] {
          if (info.turning) scene.advance();
          scene.render();
        }, o.minSeconds, o.frames);
        // Fewer finished frames than timed ones means the rate counts work that was not done. The
        // row is still reported, but the run ends with status 1.
        if (scene.framesDone() < r.frames) {
          std::fprintf(stderr, "%s: frames failed\n", info.name);
          ++failures;
        }
        report(&rows, "quandrix", info.name, sizeName(size), r);
        savePng(o, "quandrix", info.name, size, &scene.frame().at(0, 0));
      }
      if (o.mesa) {
        // A fresh scene, never rendered here, that supplies Mesa with the content and each frame's
        // transform. It starts from the same angle as the scene our engine drew.
        QuandrixScene scene(info.id, size.width, size.height);
        SceneContent content;
        MesaRenderer mesa;
        std::string why;
        // The order matters: describe reads the state that setup leaves in the engine, and load
        // uploads what describe filled in. The first step to fail stops the chain.
        if (!scene.setup(&why) || !scene.describe(&content, &why) || !mesa.load(content, &why)) {
          std::fprintf(stderr, "%s (mesa): %s\n", info.name, why.c_str());
          ++failures;
          continue;
        }
        // The name can only be asked for once load has made a context current. It is read once and
        // then labels every later Mesa row.
        if (mesaName.empty()) {
          mesaName = MesaRenderer::rendererName();
          std::printf("# mesa\t%s\n", mesaName.c_str());
        }
        const FrameRate r = timeFrames([&] {
          if (info.turning) scene.advance();
          mesa.render(scene.transform());
        }, o.minSeconds, o.frames);
        report(&rows, mesaLabel(mesaName), info.name, sizeName(size), r);
        // The picture is the last frame drawn. With --frames=100 both renderers turn a scene 103
        // times, three of them for warm-up, so their pictures show the same angle; with a minimum
        // time the counts can differ.
        savePng(o, mesaLabel(mesaName), info.name, size, mesa.pixels());
      }
    }
  }
  // Each renderer against ours, scene by scene.
  std::map<std::string, double> ours;
  // All our rates are gathered before any line is printed, keyed by scene and size.
  for (const Row& r : rows) {
    if (r.renderer == "quandrix") ours[r.scene + " " + r.size] = r.rate.cpuFps;
  }
  std::printf("\n%-18s %-10s %-10s %12s %12s\n", "scene", "size", "renderer", "fps", "ours/theirs");
  for (const Row& r : rows) {
    if (r.renderer == "quandrix") continue;
    const auto it = ours.find(r.scene + " " + r.size);
    // Floor rows always end up here, since no scene is called "fill+copy", and so do all rows when
    // our engine was not selected.
    if (it == ours.end()) {
      std::printf("%-18s %-10s %-10s %12.1f %12s\n", r.scene.c_str(), r.size.c_str(), r.renderer.c_str(),
                  r.rate.cpuFps, "-");
    } else {
      // Above 1 means ours is faster: 300 fps against 100 prints 3.00.
      std::printf("%-18s %-10s %-10s %12.1f %12.2f\n", r.scene.c_str(), r.size.c_str(), r.renderer.c_str(),
                  r.rate.cpuFps, it->second / r.rate.cpuFps);
    }
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace meshcompare

// Exit status is 2 for bad arguments, 1 if a scene failed and 0 otherwise.
int main(int argc, char** argv) {
  const auto options = meshcompare::parse(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: mesa_compare [--renderers=quandrix,mesa,floor] [--min-time=SECONDS]\n"
                 "                    [--frames=N] [--png-dir=DIR] [--scenes=name,...] [--sizes=WxH,...]\n");
    return 2;
  }
  // One thread for a per-core figure, unless the caller chose otherwise.
  setenv("LP_NUM_THREADS", "0", 0);
  return meshcompare::run(*options);
}
