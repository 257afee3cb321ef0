#include "frontends/window/keypad.h"

#include "applet/platform/aee_types.h"

namespace frontends {
namespace {

constexpr int kKeyW = 60, kKeyH = 36, kGap = 10, kMargin = 8;
constexpr int col(int c) { return kMargin + c * (kKeyW + kGap); }
constexpr int row(int r) { return kMargin + r * (kKeyH + kGap) + (r >= 3 ? 2 * kGap : 0); }

constexpr KeypadKey kKeys[] = {
    {AVK_UP, nullptr, col(1), row(0), kKeyW, kKeyH},
    {AVK_CLR, "CLR", col(2), row(0), kKeyW, kKeyH},
    {AVK_LEFT, nullptr, col(0), row(1), kKeyW, kKeyH},
    {AVK_SELECT, "Select", col(1), row(1), kKeyW, kKeyH},
    {AVK_RIGHT, nullptr, col(2), row(1), kKeyW, kKeyH},
    {AVK_DOWN, nullptr, col(1), row(2), kKeyW, kKeyH},
    {AVK_1, "1", col(0), row(3), kKeyW, kKeyH},
    {AVK_2, "2", col(1), row(3), kKeyW, kKeyH},
    {AVK_3, "3", col(2), row(3), kKeyW, kKeyH},
    {AVK_4, "4", col(0), row(4), kKeyW, kKeyH},
    {AVK_5, "5", col(1), row(4), kKeyW, kKeyH},
    {AVK_6, "6", col(2), row(4), kKeyW, kKeyH},
    {AVK_7, "7", col(0), row(5), kKeyW, kKeyH},
    {AVK_8, "8", col(1), row(5), kKeyW, kKeyH},
    {AVK_9, "9", col(2), row(5), kKeyW, kKeyH},
    {AVK_STAR, "*", col(0), row(6), kKeyW, kKeyH},
    {AVK_0, "0", col(1), row(6), kKeyW, kKeyH},
    {AVK_POUND, "#", col(2), row(6), kKeyW, kKeyH},
};

constexpr std::uint32_t kPadColour = 0x2B2F36;
constexpr std::uint32_t kKeyColour = 0x4A505A;
constexpr std::uint32_t kNavColour = 0x3C5A78;
constexpr std::uint32_t kHeldColour = 0xE0B040;
constexpr std::uint32_t kEdgeColour = 0x8A929E;
constexpr std::uint32_t kLabelColour = 0xF4F4F4;

bool isNavigation(std::uint16_t code) {
  return code == AVK_UP || code == AVK_DOWN || code == AVK_LEFT || code == AVK_RIGHT ||
         code == AVK_SELECT || code == AVK_CLR;
}

void drawArrow(Picture& p, const KeypadKey& k, int x, int y, std::uint32_t rgb) {
  int cx = x + k.w / 2, cy = y + k.h / 2, r = 9;
  switch (k.code) {
    case AVK_UP: p.triangle(cx, cy - r, cx - r, cy + r / 2, cx + r, cy + r / 2, rgb); break;
    case AVK_DOWN: p.triangle(cx, cy + r, cx - r, cy - r / 2, cx + r, cy - r / 2, rgb); break;
    case AVK_LEFT: p.triangle(cx - r, cy, cx + r / 2, cy - r, cx + r / 2, cy + r, rgb); break;
    default: p.triangle(cx + r, cy, cx - r / 2, cy - r, cx - r / 2, cy + r, rgb); break;
  }
}

}  // namespace

int Keypad::width() { return col(3) - kGap + kMargin; }
int Keypad::height() { return row(7) - kGap + kMargin; }
const KeypadKey* Keypad::keys() { return kKeys; }
int Keypad::keyCount() { return static_cast<int>(sizeof kKeys / sizeof kKeys[0]); }

std::uint16_t Keypad::keyAt(int x, int y) {
  for (const KeypadKey& k : kKeys) {
    if (x >= k.x && x < k.x + k.w && y >= k.y && y < k.y + k.h) return k.code;
  }
  return 0;
}

void Keypad::draw(Picture& picture, int left, int top, std::uint16_t held) {
  const host::BakedFont& font = host::boldFont();
  picture.fill(left, top, width(), height(), kPadColour);
  for (const KeypadKey& k : kKeys) {
    int x = left + k.x, y = top + k.y;
    bool down = k.code == held;
    picture.fill(x, y, k.w, k.h, down ? kHeldColour : isNavigation(k.code) ? kNavColour : kKeyColour);
    picture.frame(x, y, k.w, k.h, kEdgeColour);
    std::uint32_t ink = down ? 0x202020 : kLabelColour;
    if (!k.label) {
      drawArrow(picture, k, x, y, ink);
      continue;
    }
    int tw = Picture::textWidth(font, k.label);
    picture.text(font, x + (k.w - tw) / 2, y + (k.h - font.lineHeight) / 2, k.label, ink);
  }
}

}  // namespace frontends
