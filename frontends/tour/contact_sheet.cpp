/*
 * Draws a title and a grid of labelled screens into one Picture. A first pass finds the largest
 * width and height, which become the cell size for the whole grid; the sheet is then sized from
 * that, and a second pass draws each screen at its own size in the top left of its cell.
 */
#include "frontends/tour/contact_sheet.h"

#include <algorithm>

namespace frontends {
namespace {

constexpr int kGap = 12;
constexpr std::uint32_t kBackground = 0x202428;
constexpr std::uint32_t kLabelColour = 0xE8E8E8;
constexpr std::uint32_t kTitleColour = 0xFFFFFF;
constexpr std::uint32_t kFrameColour = 0x5A6470;

// Cuts a label to what fits in width, ending in "..." when cut.
std::string fitLabel(const host::BakedFont& font, const std::string& label, int width) {
  if (Picture::textWidth(font, label) <= width) return label;
  std::string cut = label;
  while (!cut.empty() && Picture::textWidth(font, cut + "...") > width) cut.pop_back();
  // If not even the dots fit, the loop has emptied the text and "..." is returned although it is
  // wider than width.
  return cut + "...";
}

}  // namespace

Picture makeContactSheet(const std::string& title, const std::vector<SheetScreen>& screens,
                         int columns) {
  const host::BakedFont& titleFont = host::boldFont();
  const host::BakedFont& labelFont = host::pageFont();
  int cellW = 0, cellH = 0;
  for (const SheetScreen& s : screens) {
    cellW = std::max(cellW, s.width);
    cellH = std::max(cellH, s.height);
  }
  // At least one column even with no screens, which keeps the divisions by columns valid.
  columns = std::max(1, std::min(columns, static_cast<int>(screens.size())));
  // Rounds up: 10 screens in 7 columns take (10 + 6) / 7 = 2 rows.
  int rows = (static_cast<int>(screens.size()) + columns - 1) / columns;
  int labelH = labelFont.lineHeight + 4;
  int titleH = titleFont.lineHeight + kGap;
  // The 2 is the one-pixel frame on both sides: 7 columns of 240-pixel screens give 12 + 7 * 254 =
  // 1790.
  int width = kGap + columns * (cellW + 2 + kGap);
  int height = kGap + titleH + rows * (cellH + 2 + labelH + kGap);

  Picture sheet(width, height, kBackground);
  sheet.text(titleFont, kGap, kGap, title, kTitleColour);
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const SheetScreen& s = screens[i];
    int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    int x = kGap + col * (cellW + 2 + kGap);
    int y = kGap + titleH + row * (cellH + 2 + labelH + kGap);
    sheet.frame(x, y, s.width + 2, s.height + 2, kFrameColour);
    // A screen whose pixel count does not match its size keeps its empty frame and label.
    if (s.rgb565.size() == static_cast<std::size_t>(s.width) * s.height) {
      sheet.pasteRgb565(s.rgb565.data(), s.width, s.height, x + 1, y + 1);
    }
    // Placed under the screen itself, not the cell's bottom. A label may run over half the gap,
    // which leaves 6 pixels before the next cell.
    sheet.text(labelFont, x, y + s.height + 4, fitLabel(labelFont, s.label, cellW + 2 + kGap / 2),
               kLabelColour);
  }
  return sheet;
}

}  // namespace frontends
