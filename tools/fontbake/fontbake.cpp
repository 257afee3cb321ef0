// Bakes one font (a TrueType outline face, or a PCF bitmap face at one of
// its strikes) at one pixel size into a C++ source holding a
// host::BakedFont: 8-bit coverage for U+0020 to U+00FF.
//
//   quandrix_fontbake FONT PIXEL_SIZE LINE_HEIGHT DISPLAY_NAME FUNCTION OUT.cpp [RENDER]
//
// RENDER "mono" (the default): the face's own hinting, one bit per pixel,
// so small text stays crisp at 1:1 (coverage 0 or 255). "light": light
// auto-hinting and anti-aliased grey coverage.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/option_values.h"
#include "host/bounded_file.h"
#include "tools/fontbake/fontbake_command_line.h"

namespace {

constexpr std::uint32_t kFirstChar = 0x20;
constexpr std::uint32_t kLastChar = 0xFF;

struct Glyph {
  int advance, left, top, width, height;
  std::uint32_t offset;
};

int fail(const std::string& why) {
  std::fprintf(stderr, "fontbake: %s\n", why.c_str());
  return 1;
}

bool isIdentifier(const std::string& s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (char c : s)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
      return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using fontbake::kFontbakeTool;
  cli::Parsed parsed;
  if (auto status = cli::parseTool(kFontbakeTool, argc, argv, &parsed)) return *status;
  const std::vector<std::string> args(parsed.words.begin(), parsed.words.end());
  const std::string render = args.size() == 7 ? args[6] : "mono";
  if (render != "mono" && render != "light")
    return cli::usageError(kFontbakeTool, "RENDER: " + cli::quoted(render) +
                                              " is not a way to render (allowed: mono, light)");
  const bool mono = render == "mono";
  double size = 0;
  long lineHeightValue = 0;
  std::string error;
  if (!cli::numberValue("PIXEL_SIZE", args[1], fontbake::kMinPixelSize, fontbake::kMaxPixelSize,
                        &size, &error) ||
      !cli::intValue("LINE_HEIGHT", args[2], fontbake::kMinLineHeight, fontbake::kMaxLineHeight,
                     &lineHeightValue, &error))
    return cli::usageError(kFontbakeTool, error);
  const int pixelSize = static_cast<int>(size + 0.5);
  const int lineHeight = static_cast<int>(lineHeightValue);
  const std::string& name = args[3];
  const std::string& function = args[4];
  if (!isIdentifier(function))
    return cli::usageError(kFontbakeTool, "FUNCTION: " + cli::quoted(function) +
                                              " is not a C++ identifier");
  for (char c : name)
    if (c == '"' || c == '\\' || c < ' ')
      return cli::usageError(kFontbakeTool,
                             "DISPLAY_NAME: " + cli::quoted(name) + " is not plain text (no quotes, backslashes or controls)");

  // Font files are a few MiB at most; a wrong path is refused, not read
  // whole. FreeType reads the face from these bytes until it is done.
  constexpr std::size_t kMaxFontSize = 64 << 20;
  std::vector<std::uint8_t> fontBytes;
  std::string readError;
  if (!host::readBoundedFile(args[0], kMaxFontSize, &fontBytes, &readError))
    return fail(args[0] + ": " + readError);
  FT_Library library;
  if (FT_Init_FreeType(&library)) return fail("cannot start FreeType");
  FT_Face face;
  if (FT_New_Memory_Face(library, fontBytes.data(), static_cast<FT_Long>(fontBytes.size()), 0,
                         &face))
    return fail("cannot open " + args[0]);
  int ascent = 0;
  int descent = 0;
  if (FT_IS_SCALABLE(face)) {
    const auto size26 = static_cast<FT_F26Dot6>(size * 64 + 0.5);
    if (FT_Set_Char_Size(face, 0, size26, 72, 72)) return fail("cannot set the pixel size");
    // The line is fixed by the caller; ascent and descent come from the face.
    // Unhinted design metrics: the hinted ones are rounded up on both sides.
    const double em = face->units_per_EM;
    ascent = static_cast<int>(face->ascender * size / em + 0.5);
    descent = static_cast<int>(-face->descender * size / em + 0.5);
  } else {
    // A bitmap face (PCF): its strike of that pixel size, drawn as it is.
    int strike = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
      if ((face->available_sizes[i].y_ppem + 32) / 64 == pixelSize) strike = i;
    if (strike < 0 || FT_Select_Size(face, strike))
      return fail("the bitmap face has no " + std::to_string(pixelSize) + "-pixel strike");
    if (!mono) return fail("a bitmap face is baked as it is: render mono");
    ascent = static_cast<int>(face->size->metrics.ascender / 64);
    descent = static_cast<int>(-face->size->metrics.descender / 64);
  }
  // The spare pixels of the line are shared above and below so text sits
  // centred.
  if (ascent + descent > lineHeight)
    return fail("line height " + std::to_string(lineHeight) + " is below the face's " +
                std::to_string(ascent + descent));
  const int spare = lineHeight - ascent - descent;
  ascent += spare / 2;
  descent += spare - spare / 2;

  std::vector<Glyph> glyphs;
  std::vector<std::uint8_t> coverage;
  for (std::uint32_t ch = kFirstChar; ch <= kLastChar; ++ch) {
    Glyph g{};
    const FT_UInt index = FT_Get_Char_Index(face, ch);
    const FT_Int32 load = mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT;
    const FT_Render_Mode mode = mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    if (index != 0 && FT_Load_Glyph(face, index, load) == 0 &&
        FT_Render_Glyph(face->glyph, mode) == 0) {
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      g.advance = static_cast<int>((slot->advance.x + 32) / 64);
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.width = static_cast<int>(bm.width);
      g.height = static_cast<int>(bm.rows);
      g.offset = static_cast<std::uint32_t>(coverage.size());
      const unsigned char expected = mono ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
      if (bm.pixel_mode != expected && g.width * g.height > 0)
        return fail("unexpected bitmap mode");
      for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = bm.buffer + y * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
          // Mono rows hold eight pixels a byte, the leftmost in the top bit.
          const bool on = mono && ((row[x >> 3] >> (7 - (x & 7))) & 1);
          coverage.push_back(mono ? (on ? 255 : 0) : row[x]);
        }
      }
    } else {
      g.offset = static_cast<std::uint32_t>(coverage.size());
    }
    glyphs.push_back(g);
  }
  // A bitmap face keeps the blank column between letters on one side of its
  // cells. Put it on the right: text aligned to a right edge (a frame) then
  // ends one pixel short of it, as text at a left edge starts one pixel in.
  if (!FT_IS_SCALABLE(face)) {
    int leftSpaced = 0, rightSpaced = 0;
    for (const Glyph& g : glyphs) {
      if (g.width == 0) continue;
      const int right = g.advance - g.left - g.width;
      leftSpaced += g.left > right;
      rightSpaced += right > g.left;
    }
    // Glyphs already at the pen stay there, so none reaches back into the
    // letter before it.
    if (leftSpaced > rightSpaced)
      for (Glyph& g : glyphs)
        if (g.left > 0) g.left -= 1;
  }
  // Characters the face lacks keep a space's advance so text never collapses.
  for (Glyph& g : glyphs)
    if (g.advance <= 0) g.advance = glyphs[0].advance > 0 ? glyphs[0].advance : pixelSize / 3;
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  std::ostringstream out;
  out << "// Generated by quandrix_fontbake from " << args[0] << " at " << args[1]
      << " px. Do not edit.\n"
      << "#include \"host/baked_font.h\"\n\nnamespace host {\nnamespace {\n\n"
      << "const BakedGlyph kGlyphs[] = {\n";
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    out << "    {" << g.advance << ", " << g.left << ", " << g.top << ", " << g.width << ", "
        << g.height << ", " << g.offset << "},  // U+" << std::hex << (kFirstChar + i)
        << std::dec << "\n";
  }
  out << "};\n\nconst std::uint8_t kCoverage[] = {\n";
  if (coverage.empty()) coverage.push_back(0);
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    out << (i % 24 == 0 ? "    " : "") << static_cast<int>(coverage[i]) << ",";
    out << (i % 24 == 23 || i + 1 == coverage.size() ? "\n" : "");
  }
  out << "};\n\nconst BakedFont kFont{\"" << name << "\", " << lineHeight << ", " << ascent
      << ", " << descent << ", " << kFirstChar << ", " << glyphs.size()
      << ", kGlyphs, kCoverage};\n\n}  // namespace\n\n"
      << "const BakedFont& " << function << "() { return kFont; }\n\n}  // namespace host\n";

  const std::string& target = args[5];
  const std::string temp = target + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary);
    file << out.str();
    if (!file) return fail("cannot write " + temp);
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot write " + target);
  return 0;
}
