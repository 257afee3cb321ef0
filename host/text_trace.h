// A record of the text the display has put on the screen, for layout tests:
// every IDISPLAY_DrawText with its font, line box, ink box and clip, less
// what later fills and copies painted over. Off unless a test turns it on,
// so a running handset keeps nothing.
#pragma once

#include <string>
#include <vector>

#include "host/rect.h"

namespace host {

struct DrawnText {
  std::string text;     // the characters drawn, one byte each (U+0000 to U+00FF)
  std::string font;     // the baked font's name
  Rect line;            // pen box: x, y, the text's advance, the font's line height
  Rect ink;             // the pixels its glyphs cover, before clipping
  Rect clip;            // the clip it was drawn under
  std::uint32_t colour;  // text colour, 0xBBGGRR00
  bool partlyCovered;   // a later fill or copy painted over part of its ink
};

class TextTrace {
 public:
  void enable(bool on);
  bool enabled() const { return enabled_; }

  void drawn(DrawnText text);
  // A fill or copy: texts wholly under it are gone, texts partly under it
  // are marked.
  void painted(const Rect& area);
  // The screen was updated: the texts drawn since the last update are shown.
  void updated();
  // The texts of the last update, in drawing order.
  const std::vector<DrawnText>& shown() const { return shown_; }

 private:
  bool enabled_ = false;
  std::vector<DrawnText> pending_;
  std::vector<DrawnText> shown_;
};

}  // namespace host
