/*
 * Lays text out with a pen that moves on by each glyph's advance; measuring, ink bounds and
 * drawing all step through the glyphs this way, so their positions agree. Each first turns count
 * into a real length with textLength, which makes a null text an empty one. The baseline lies
 * font.ascent below the given y, and a glyph's top is counted upwards from it.
 */
#include "host/text_painter.h"

#include <algorithm>

namespace host {

int textLength(const AECHAR* text, int count) {
  if (text == nullptr) return 0;
  int n = 0;
  while ((count < 0 || n < count) && text[n] != 0) ++n;
  return n;
}

TextFit measureText(const BakedFont& font, const AECHAR* text, int count, int maxWidth) {
  const int n = textLength(text, count);
  TextFit fit{0, 0};
  for (int i = 0; i < n; ++i) {
    const int advance = font.glyph(text[i])->advance;
    // A glyph ending exactly at maxWidth still fits. With advances of 6 and a maxWidth of 13, two
    // glyphs give 12 and the third, reaching 18, ends the loop.
    if (maxWidth >= 0 && fit.width + advance > maxWidth) break;
    fit.width += advance;
    ++fit.count;
  }
  return fit;
}

Rect inkBox(const BakedFont& font, const AECHAR* text, int count, int x, int y) {
  const int n = textLength(text, count);
  const int baseline = y + font.ascent;
  int left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  int pen = x;
  for (int i = 0; i < n; ++i) {
    const BakedGlyph* g = font.glyph(text[i]);
    if (g->width > 0 && g->height > 0) {
      const int gl = pen + g->left, gt = baseline - g->top;
      const int gr = gl + g->width, gb = gt + g->height;
      // The first glyph with ink sets the box; a minimum against the initial zeros would stretch
      // it to the origin.
      left = any ? std::min(left, gl) : gl;
      top = any ? std::min(top, gt) : gt;
      right = any ? std::max(right, gr) : gr;
      bottom = any ? std::max(bottom, gb) : gb;
      any = true;
    }
    pen += g->advance;
  }
  if (!any) return {x, y, 0, 0};
  return {left, top, right - left, bottom - top};
}

void paintText(Surface& surface, const BakedFont& font, const AECHAR* text, int count, int x,
               int y, std::uint16_t colour) {
  const int n = textLength(text, count);
  const int baseline = y + font.ascent;
  const Rect& clip = surface.clip();
  int pen = x;
  for (int i = 0; i < n && pen < clip.right(); ++i) {
    const BakedGlyph* g = font.glyph(text[i]);
    const int left = pen + g->left;
    const int top = baseline - g->top;
    const std::uint8_t* cov = font.coverage + g->offset;
    if (left + g->width > clip.x && left < clip.right()) {
      for (int row = 0; row < g->height; ++row) {
        const int py = top + row;
        if (py < clip.y || py >= clip.bottom()) continue;
        for (int col = 0; col < g->width; ++col) {
          const unsigned c = cov[row * g->width + col];
          if (c != 0) surface.blend(left + col, py, colour, c);
        }
      }
    }
    pen += g->advance;
  }
}

}  // namespace host
