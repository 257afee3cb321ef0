/*
 * Places the parts in one left-to-right row with equal margins, by arithmetic on the given sizes
 * alone. fitScale calls layoutFor with a zero area, so the width and height it gets back are the
 * content's own and can be compared with the real area.
 */
#include "frontends/window/window_layout.h"

#include <algorithm>

#include "frontends/window/keypad.h"

namespace frontends {
namespace {

constexpr int kBorderUnits = 5;  // margin around and between screen and keypad, in screen pixels

}  // namespace

WindowLayout layoutFor(int screenW, int screenH, int scale, int areaW, int areaH, bool panel) {
  WindowLayout l;
  l.scale = std::clamp(scale, 1, kMaxScale);
  l.padUnit = std::max(l.scale, 2);
  const int border = kBorderUnits * l.scale;
  const int screenPxW = screenW * l.scale, screenPxH = screenH * l.scale;
  const int padW = Keypad::width() * l.padUnit, padH = Keypad::height() * l.padUnit;
  const int panelW = panel ? kPanelUnits * l.padUnit : 0;
  const int contentW = border + screenPxW + border + padW + border + (panel ? panelW + border : 0);
  const int contentH = border + std::max(screenPxH, padH) + border;
  l.width = std::max(contentW, areaW);
  l.height = std::max(contentH, areaH);
  // Neither difference is negative, since width and height were raised to at least the content's
  // size. An area 100 pixels wider than the content gives left = 50.
  const int left = (l.width - contentW) / 2, top = (l.height - contentH) / 2;
  l.screen = {left + border, top + border, screenPxW, screenPxH};
  l.pad = {l.screen.x + screenPxW + border, top + border, padW, padH};
  if (panel) l.panel = {l.pad.x + padW + border, top + border, panelW, std::max(screenPxH, padH)};
  return l;
}

int fitScale(int screenW, int screenH, int areaW, int areaH, bool panel) {
  for (int s = kMaxScale; s > 1; --s) {
    const WindowLayout l = layoutFor(screenW, screenH, s, 0, 0, panel);
    if (l.width <= areaW && l.height <= areaH) return s;
  }
  return 1;
}

}  // namespace frontends
