/*
 * Measures fixed text tables in the host's fonts, takes the widest result including its margin as
 * the least screen width, and words a warning for screens below it.
 */
#include "host/page_text_fit.h"

#include <algorithm>

#include "host/baked_font.h"

namespace host {

namespace {

int widthOf(const BakedFont& font, const char* text) {
  int w = 0;
  // The cast keeps character codes above 127 from turning into negative glyph indices where char
  // is signed.
  for (const char* c = text; *c != 0; ++c) w += font.glyph(static_cast<unsigned char>(*c))->advance;
  return w;
}

// Titles start 3 pixels in and lose that margin twice (the highlight
// measures from the title's x again) plus 5 at the right.
constexpr int kTitleMargin = 3 + 3 + 5;
// Panel lines start 3 pixels in and must end inside the frame.
constexpr int kPanelMargin = 3 + 2;

constexpr const char* kTitles[] = {
    "I3DUtil_GetRotateMatrix(m,ang,axis)", "I3DUtil_SetTranslationMatrix(vect,m)",
    "I3D_SetScreenMapping(sx,sy,sfx,sfy)", "I3D_Enable(Perspective_Correction)",
    "I3D_SetViewDepth(nearPln,farPln)"};
constexpr const char* kPanelLines[] = {"Perspective Correction: DISABLED",
                                       "y shift: sfy = -2147483648", "x angle:  -4096 = -360 deg"};
constexpr const char* kPageFontLines[] = {"tex.type=DIFFUSED, tex.sample=NEAREST",
                                          "COLOR_DIFFUSED_COLOR_SPECULAR",
                                          "light.dirSpec=(-16384,-16384,-16384)",
                                          "SMOOTH_TEXTURE_FAST_SHADING"};

}  // namespace

// The margin can decide the result: a title of 200 pixels needs 211, more than a panel line of
// 204, which needs 209. Texts must be measured in the font listed for their group here.
int narrowestScreenForPageTexts() {
  int need = 0;
  for (const char* t : kTitles) need = std::max(need, widthOf(normalFont(), t) + kTitleMargin);
  for (const char* t : kPanelLines) need = std::max(need, widthOf(normalFont(), t) + kPanelMargin);
  for (const char* t : kPageFontLines)
    need = std::max(need, widthOf(pageFont(), t) + kPanelMargin);
  return need;
}

std::string pageTextFitWarning(int screenWidth) {
  const int need = narrowestScreenForPageTexts();
  // An exact fit is enough: if 211 is needed, a width of 211 gives no warning and 210 does.
  if (screenWidth >= need) return "";
  return "warning: the screen is " + std::to_string(screenWidth) +
         " pixels wide; the page texts need " + std::to_string(need) +
         " and will not fit";
}

}  // namespace host
