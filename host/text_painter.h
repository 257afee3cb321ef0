// Measures and draws wide text in a baked font: pen advances for widths,
// coverage glyphs blended in the text colour for drawing.
#pragma once

#include <cstdint>

#include "applet/platform/aee_types.h"
#include "host/baked_font.h"
#include "host/rect.h"
#include "host/surface.h"

namespace host {

struct TextFit {
  int count;  // characters that fit
  int width;  // their width in pixels
};

// count < 0: to the terminator. maxWidth < 0: no limit.
TextFit measureText(const BakedFont& font, const AECHAR* text, int count, int maxWidth);
int textLength(const AECHAR* text, int count);

// The pixels the glyphs of count characters cover with the top of the line
// at y, unclipped (empty when nothing has ink).
Rect inkBox(const BakedFont& font, const AECHAR* text, int count, int x, int y);

// Draws count characters with the top of the line at y.
void paintText(Surface& surface, const BakedFont& font, const AECHAR* text, int count, int x,
               int y, std::uint16_t colour);

}  // namespace host
