// Where the scaled screen, the keypad and (when open) the call inspector's
// panel sit in the window at a whole-number scale, and the largest scale
// that fits an area. The keypad's unit follows the scale but is never below
// 2 pixels, so its labels stay legible at scale 1; the panel is laid out in
// the same units, to the right of the keypad.
#pragma once

namespace frontends {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct WindowLayout {
  int scale = 1;    // screen pixels per handset pixel
  int padUnit = 2;  // pixels per keypad unit
  int width = 0, height = 0;  // the area laid out (at least the content's size)
  Rect screen, pad;
  Rect panel;  // empty while the panel is closed
};

// The panel's width in keypad units: room for a call such as
// "I3DModel_SetModelViewTransform {..} -> 0" at the label size.
inline constexpr int kPanelUnits = 170;

inline constexpr int kMaxScale = 16;

// The content at scale, centred in an area of areaW x areaH (or exactly its
// own size when the area is smaller).
WindowLayout layoutFor(int screenW, int screenH, int scale, int areaW = 0, int areaH = 0,
                       bool panel = false);
// The largest scale, 1 to kMaxScale, whose content fits areaW x areaH; 1 when
// none does.
int fitScale(int screenW, int screenH, int areaW, int areaH, bool panel = false);

}  // namespace frontends
