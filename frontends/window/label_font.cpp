/*
 * Measures and draws label text in one of two ways, chosen by whether the constructor managed to
 * open a scalable FreeType face. Without a face, sizes are rounded to a whole magnification of the
 * baked font. Both width and draw go through setSize first, so they take the same path for the
 * same size, and text measured at a size is drawn as wide as measured. The face's current size is
 * state shared by these calls, remembered in size_.
 */
#include "frontends/window/label_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "host/baked_font.h"

namespace frontends {
namespace {

FT_Library lib(void* p) { return static_cast<FT_Library>(p); }
FT_Face face(void* p) { return static_cast<FT_Face>(p); }

// Blends each 8-bit channel separately. The difference may be negative, but the result stays
// between the two inputs and cannot spill into the next channel: from 200 to 100 at coverage 51
// gives 200 - 20 = 180.
std::uint32_t mix(std::uint32_t under, std::uint32_t over, int coverage) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int a = static_cast<int>((under >> shift) & 0xFF);
    const int b = static_cast<int>((over >> shift) & 0xFF);
    out |= static_cast<std::uint32_t>(a + (b - a) * coverage / 255) << shift;
  }
  return out;
}

// Draws one glyph pixel as a size by size block. Partial coverage blends with the block's top-left
// pixel only, so the background is taken to be even across the block.
void plot(Picture& p, int x, int y, int size, std::uint32_t rgb, int coverage) {
  if (coverage <= 0) return;
  if (coverage >= 255) {
    p.fill(x, y, size, size, rgb);
    return;
  }
  p.fill(x, y, size, size, mix(p.pixel(x, y), rgb, coverage));
}

}  // namespace

LabelFont::LabelFont(const std::string& fontFile) {
  FT_Library l = nullptr;
  if (FT_Init_FreeType(&l) != 0) return;
  library_ = l;
  FT_Face f = nullptr;
  // A missing or broken file leaves the baked font in charge.
  if (fontFile.empty() || FT_New_Face(l, fontFile.c_str(), 0, &f) != 0) return;
  // Faces with only fixed bitmap sizes are turned down, because fit tries sizes one pixel apart.
  if (!FT_IS_SCALABLE(f)) {
    FT_Done_Face(f);
    return;
  }
  face_ = f;
}

LabelFont::~LabelFont() {
  // The face goes first: FT_Done_FreeType also frees the faces still open in the library, and
  // freeing one after that would touch dead memory.
  if (face_) FT_Done_Face(face(face_));
  if (library_) FT_Done_FreeType(lib(library_));
}

// False sends the caller to the baked font. size_ changes only after FreeType accepts the size, so
// a refused size is tried again next time.
bool LabelFont::setSize(int px) {
  if (!face_) return false;
  if (px == size_) return true;
  if (FT_Set_Pixel_Sizes(face(face_), 0, static_cast<FT_UInt>(px)) != 0) return false;
  size_ = px;
  return true;
}

int LabelFont::bakedMagnification(int px) const {
  // Rounds to the nearest whole factor, but never below 1. With a line height of 16, 23 pixels
  // give 1 and 24 give 2.
  return std::max(1, (px + host::boldFont().lineHeight / 2) / host::boldFont().lineHeight);
}

int LabelFont::lineHeight(int px) const {
  if (face_) return px * 5 / 4;
  return host::boldFont().lineHeight * bakedMagnification(px);
}

int LabelFont::width(std::string_view text, int px) {
  if (!setSize(px)) return Picture::textWidth(host::boldFont(), text) * bakedMagnification(px);
  int w = 0;
  for (unsigned char c : text) {
    // Each byte is taken as one character code. Advances are in 1/64 pixel, hence the shift; a
    // glyph that fails to load adds nothing, just as draw skips it.
    if (FT_Load_Char(face(face_), c, FT_LOAD_DEFAULT) == 0) {
      w += static_cast<int>(face(face_)->glyph->advance.x >> 6);
    }
  }
  return w;
}

// Steps down one pixel at a time. At 6 it stops even if the text is still too wide, and a px
// already below 6 comes back unchanged.
int LabelFont::fit(std::string_view text, int px, int maxWidth) {
  while (px > 6 && width(text, px) > maxWidth) --px;
  return px;
}

void LabelFont::draw(Picture& picture, int x, int y, std::string_view text, int px,
                     std::uint32_t rgb) {
  if (!setSize(px)) {
    const host::BakedFont& baked = host::boldFont();
    const int m = bakedMagnification(px);
    int pen = x;
    for (unsigned char c : text) {
      const host::BakedGlyph* g = baked.glyph(c);
      const int top = y + (baked.ascent - g->top) * m;
      for (int row = 0; row < g->height; ++row) {
        for (int col = 0; col < g->width; ++col) {
          const int cover = baked.coverage[g->offset + row * g->width + col];
          plot(picture, pen + (g->left + col) * m, top + row * m, m, rgb, cover);
        }
      }
      pen += g->advance * m;
    }
    return;
  }
  FT_Face f = face(face_);
  // The baseline sits where the line box leaves equal room above and below.
  const int ascent = static_cast<int>(f->size->metrics.ascender >> 6);
  // FreeType gives the descender as a negative number below the baseline, so it is negated to a
  // height.
  const int descent = static_cast<int>(-(f->size->metrics.descender >> 6));
  const int baseline = y + (lineHeight(px) - ascent - descent) / 2 + ascent;
  int pen = x;
  for (unsigned char c : text) {
    if (FT_Load_Char(f, c, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = f->glyph;
    const FT_Bitmap& b = g->bitmap;
    // Only 8-bit grey bitmaps hold one coverage byte per pixel as read below; for other modes
    // nothing is drawn but the pen still advances.
    if (b.pixel_mode == FT_PIXEL_MODE_GRAY) {
      for (unsigned row = 0; row < b.rows; ++row) {
        for (unsigned col = 0; col < b.width; ++col) {
          // Rows are pitch bytes apart, which can differ from the bitmap's width.
          const int cover = b.buffer[static_cast<int>(row) * b.pitch + static_cast<int>(col)];
          plot(picture, pen + g->bitmap_left + static_cast<int>(col),
               baseline - g->bitmap_top + static_cast<int>(row), 1, rgb, cover);
        }
      }
    }
    pen += static_cast<int>(g->advance.x >> 6);
  }
}

}  // namespace frontends
