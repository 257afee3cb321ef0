// Writes every resource picture as a PNG into one folder, for the packer.
//   quandrix_picgen OUT_DIR
#include <cstdio>
#include <string>

#include "assets/resources/picgen/palette.h"
#include "assets/resources/picgen/picgen_command_line.h"
#include "assets/resources/picgen/pictures.h"

namespace {

// One row of the job table that main walks: the file name under OUT_DIR, the function that draws
// the picture, and which converter turns it into a PNG. RGB rows carry 0 as border because it is
// read only when indexed is true.
struct Picture {
  const char* file;
  picgen::Canvas (*make)();
  bool indexed;
  std::uint32_t border;  // indexed only: the colour of index 255
};

// Magenta never occurs in the images, so the border index stands out.
constexpr std::uint32_t kBorder = 0xFF00FF;

const Picture kPictures[] = {
    {"tex_bricks.png", picgen::bricksTexture, true, kBorder},
    {"tex_checker.png", picgen::checkerTexture, true, kBorder},
    {"tex_wood.png", picgen::woodTexture, true, kBorder},
    {"tex_marble.png", picgen::marbleTexture, true, kBorder},
    {"tex_stripes.png", picgen::stripesTexture, true, kBorder},
    {"tex_dots.png", picgen::dotsTexture, true, kBorder},
    {"tex_number_tiles.png", picgen::numberTilesTexture, true, kBorder},
    {"tex_rings.png", picgen::ringsTexture, true, kBorder},
    {"tex_emblem.png", picgen::emblemTexture, true, kBorder},
    {"tex_waves.png", picgen::wavesTexture, true, kBorder},
    {"field.png", picgen::fieldTexture, true, kBorder},
    {"background.png", picgen::sceneBackground, false, 0},
    {"intro.png", picgen::introPicture, false, 0},
    {"icon_transform.png", picgen::transformIcon, false, 0},
    {"icon_projection.png", picgen::projectionIcon, false, 0},
    {"icon_lighting.png", picgen::lightingIcon, false, 0},
    {"icon_texture.png", picgen::textureIcon, false, 0},
};

}  // namespace

int main(int argc, char** argv) {
  cli::Parsed parsed;
  // A status from the parser ends the program with that exit code, so words[0] is read only after
  // a parse that gave none.
  if (auto status = cli::parseTool(picgen::kPicgenTool, argc, argv, &parsed)) return *status;
  const std::string outDir(parsed.words[0]);
  for (const Picture& p : kPictures) {
    // Each picture is drawn, converted and written before the next one starts, so just one canvas
    // is held at a time.
    const picgen::Canvas canvas = p.make();
    const respack::PngImage png =
        p.indexed ? picgen::toIndexedPng(canvas, p.border) : picgen::toRgbPng(canvas);
    std::string error;
    // The first failed write ends the run with exit code 1. Pictures written before it stay in the
    // folder, so it may then hold only part of the set.
    if (!respack::writePng(outDir + "/" + p.file, png, &error)) {
      std::fprintf(stderr, "picgen: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
