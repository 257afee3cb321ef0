/*
 * Describes the pad as one constant table in keypad units, used both to draw the keys and to find
 * the one under a click, so the two agree. keyAt and draw scale the table by the same unit. A key
 * is identified by its address in the table: keyAt returns it, and draw lights the entry whose
 * address equals held. The window also depends on the table's order, since for a keyboard press it
 * lights the last entry with that code.
 */
#include "frontends/window/keypad.h"

#include "applet/platform/aee_types.h"

namespace frontends {
namespace {

constexpr int kKeyW = 20, kKeyH = 12, kGap = 3, kMargin = 3, kGroupGap = 3;
// Four keys and three gaps, 4 * 15 + 3 * 2 = 66, span the same width as the three columns below, 3
// * 20 + 2 * 3 = 66. Change one set and the other must follow.
constexpr int kRowKeyW = 15, kRowGap = 2;  // the top row has four keys in the same width
constexpr int col(int c) { return kMargin + c * (kKeyW + kGap); }
constexpr int rowCol(int c) { return kMargin + c * (kRowKeyW + kRowGap); }
// Row 0 is the soft-key row, 1-3 the navigation keys, 4-7 the digits.
constexpr int row(int r) {
  // The extra gaps add up going down: row(1) is 3 + 15 + 3 = 21 and row(4) is 3 + 60 + 3 + 3 = 69.
  return kMargin + r * (kKeyH + kGap) + (r >= 1 ? kGroupGap : 0) + (r >= 4 ? kGroupGap : 0);
}

constexpr PadAction K = PadAction::kHandsetKey;
// Send and End carry code 0 because their action decides what a click does. Select and CLR each
// appear twice, and the later entry must stay the one in the navigation group, as that is the one
// the keyboard lights.
constexpr KeypadKey kKeys[] = {
    {AVK_SELECT, K, "OK", rowCol(0), row(0), kRowKeyW, kKeyH},
    {0, PadAction::kSend, "Send", rowCol(1), row(0), kRowKeyW, kKeyH},
    {0, PadAction::kEnd, "End", rowCol(2), row(0), kRowKeyW, kKeyH},
    {AVK_CLR, K, "Back", rowCol(3), row(0), kRowKeyW, kKeyH},
    {AVK_UP, K, nullptr, col(1), row(1), kKeyW, kKeyH},
    {AVK_CLR, K, "CLR", col(2), row(1), kKeyW, kKeyH},
    {AVK_LEFT, K, nullptr, col(0), row(2), kKeyW, kKeyH},
    {AVK_SELECT, K, "Select", col(1), row(2), kKeyW, kKeyH},
    {AVK_RIGHT, K, nullptr, col(2), row(2), kKeyW, kKeyH},
    {AVK_DOWN, K, nullptr, col(1), row(3), kKeyW, kKeyH},
    {AVK_1, K, "1", col(0), row(4), kKeyW, kKeyH},
    {AVK_2, K, "2", col(1), row(4), kKeyW, kKeyH},
    {AVK_3, K, "3", col(2), row(4), kKeyW, kKeyH},
    {AVK_4, K, "4", col(0), row(5), kKeyW, kKeyH},
    {AVK_5, K, "5", col(1), row(5), kKeyW, kKeyH},
    {AVK_6, K, "6", col(2), row(5), kKeyW, kKeyH},
    {AVK_7, K, "7", col(0), row(6), kKeyW, kKeyH},
    {AVK_8, K, "8", col(1), row(6), kKeyW, kKeyH},
    {AVK_9, K, "9", col(2), row(6), kKeyW, kKeyH},
    {AVK_STAR, K, "*", col(0), row(7), kKeyW, kKeyH},
    {AVK_0, K, "0", col(1), row(7), kKeyW, kKeyH},
    {AVK_POUND, K, "#", col(2), row(7), kKeyW, kKeyH},
};

constexpr std::uint32_t kPadColour = 0x2B2F36;
constexpr std::uint32_t kKeyColour = 0x4A505A;
constexpr std::uint32_t kNavColour = 0x3C5A78;
constexpr std::uint32_t kSendColour = 0x2E7D45;
constexpr std::uint32_t kEndColour = 0x9A3434;
constexpr std::uint32_t kHeldColour = 0xE0B040;
constexpr std::uint32_t kEdgeColour = 0x8A929E;
constexpr std::uint32_t kLabelColour = 0xF4F4F4;

// The action is tested before the code: Send and End have code 0 and would otherwise get the
// digits' colour.
std::uint32_t keyColour(const KeypadKey& k) {
  if (k.action == PadAction::kSend) return kSendColour;
  if (k.action == PadAction::kEnd) return kEndColour;
  const std::uint16_t c = k.code;
  const bool nav = c == AVK_UP || c == AVK_DOWN || c == AVK_LEFT || c == AVK_RIGHT ||
                   c == AVK_SELECT || c == AVK_CLR;
  return nav ? kNavColour : kKeyColour;
}

// The tip lies r from the key's centre and the base r / 2 behind it. At unit 3, r is 9, so Up's
// tip is 9 pixels above the centre and its base 4 below. Any code other than up, down or left
// draws the right arrow, so a new key without a label needs its own case.
void drawArrow(Picture& p, std::uint16_t code, int x, int y, int w, int h, int unit,
               std::uint32_t rgb) {
  const int cx = x + w / 2, cy = y + h / 2, r = 3 * unit;
  switch (code) {
    case AVK_UP: p.triangle(cx, cy - r, cx - r, cy + r / 2, cx + r, cy + r / 2, rgb); break;
    case AVK_DOWN: p.triangle(cx, cy + r, cx - r, cy - r / 2, cx + r, cy - r / 2, rgb); break;
    case AVK_LEFT: p.triangle(cx - r, cy, cx + r / 2, cy - r, cx + r / 2, cy + r, rgb); break;
    default: p.triangle(cx + r, cy, cx - r / 2, cy - r, cx - r / 2, cy + r, rgb); break;
  }
}

}  // namespace

// col(3) is where a fourth column would start, so its gap is swapped for the margin: 72 - 3 + 3 =
// 72 units. The height does the same with row(8), giving 129.
int Keypad::width() { return col(3) - kGap + kMargin; }
int Keypad::height() { return row(8) - kGap + kMargin; }
const KeypadKey* Keypad::keys() { return kKeys; }
int Keypad::keyCount() { return static_cast<int>(sizeof kKeys / sizeof kKeys[0]); }

const KeypadKey* Keypad::keyAt(int x, int y, int unit) {
  if (unit <= 0) return nullptr;
  for (const KeypadKey& k : kKeys) {
    // The right and bottom edges are exclusive and the gaps belong to no key. At unit 3 the OK key
    // covers x from 9 to 53.
    if (x >= k.x * unit && x < (k.x + k.w) * unit && y >= k.y * unit && y < (k.y + k.h) * unit) {
      return &k;
    }
  }
  return nullptr;
}

void Keypad::draw(Picture& picture, int unit, const KeypadKey* held, LabelFont& font) {
  picture.fill(0, 0, width() * unit, height() * unit, kPadColour);
  // Digits and signs at 6 units (16 px at the default scale); words shrink
  // to fit their key.
  const int px = 6 * unit - unit / 2;
  for (const KeypadKey& k : kKeys) {
    const int x = k.x * unit, y = k.y * unit, w = k.w * unit, h = k.h * unit;
    // Compares addresses, not codes, so of two keys that send the same code only the one held
    // lights up.
    const bool down = &k == held;
    picture.fill(x, y, w, h, down ? kHeldColour : keyColour(k));
    // The border is a third of a unit rounded up, 1 pixel at unit 3 and 2 at unit 4, built from
    // nested frames that grow inwards so the key keeps its size.
    for (int edge = 0; edge < (unit + 2) / 3; ++edge) {
      picture.frame(x + edge, y + edge, w - 2 * edge, h - 2 * edge, kEdgeColour);
    }
    const std::uint32_t ink = down ? 0x202020 : kLabelColour;
    if (!k.label) {
      drawArrow(picture, k.code, x, y, w, h, unit, ink);
      continue;
    }
    // "*" sits high and small in most faces: a larger size centres it.
    const bool star = k.label[0] == '*' && k.label[1] == 0;
    // Leaves one unit free on either side of the label. At unit 3 px is 17, and the star asks for
    // 25.
    const int size = font.fit(k.label, star ? px * 3 / 2 : px, w - 2 * unit);
    const int tw = font.width(k.label, size);
    const int th = font.lineHeight(size);
    // Moves the enlarged star down by a fifth of its line height, since its ink lies in the upper
    // part of the line.
    const int dy = star ? th / 5 : 0;
    font.draw(picture, x + (w - tw) / 2, y + (h - th) / 2 + dy, k.label, size, ink);
  }
}

}  // namespace frontends
