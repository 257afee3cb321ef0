// Every page's keys: those it answers and those it must leave alone, sent
// through the applet's event routing; plus '#' and CLR, which all share.
#include <cstring>
#include <string>
#include <vector>

#include "applet/pages/blending_pages.h"
#include "applet/pages/light_page.h"
#include "applet/pages/mapping_pages.h"
#include "applet/pages/material_page.h"
#include "applet/pages/projection_pages.h"
#include "applet/pages/texture_page.h"
#include "applet/pages/transform_pages.h"
#include "page_fixture.h"

namespace pages_test {
namespace {

using PageHandler = boolean (*)(DemoApp*, uint16, uint16, uint32);

struct Event {
  uint16 code;
  uint16 key;
};

// One page's expectations: the events its routing must refuse, and what a release of the up key
// must return.
struct PageKeys {
  const PageId* page;
  PageHandler handler;
  // The event code matters as much as the key: the focal-length page refuses AVK_UP as EVT_KEY,
  // yet steps its value when the same key comes as EVT_KEY_PRESS.
  std::vector<Event> unhandled;
  // False for the texture and perspective pages only.
  bool releaseHandled;
};

// Shared by the parameterised tests and the null-applet test at the end, so a page added here gets
// both kinds of check.
const std::vector<PageKeys>& AllPageKeys() {
  static const std::vector<PageKeys> table = {
      {&ROTATE, HandleRotatePageEvent,
       {{EVT_KEY, AVK_UP}, {EVT_KEY, AVK_DOWN}, {EVT_KEY, AVK_4}, {EVT_KEY, AVK_0},
        {EVT_KEY, AVK_STAR}, {EVT_KEY_PRESS, AVK_1}, {EVT_KEY_PRESS, AVK_3},
        {EVT_KEY_PRESS, AVK_POUND}, {EVT_KEY_PRESS, AVK_CLR}},
       true},
      {&TRANSLATE, HandleTranslatePageEvent,
       {{EVT_KEY, AVK_UP}, {EVT_KEY, AVK_DOWN}, {EVT_KEY, AVK_4}, {EVT_KEY_PRESS, AVK_2},
        {EVT_KEY, AVK_SELECT}},
       true},
      {&FOCAL_LENGTH, HandleFocalLengthPageEvent,
       {{EVT_KEY, AVK_1}, {EVT_KEY, AVK_2}, {EVT_KEY, AVK_UP}, {EVT_KEY, AVK_DOWN},
        {EVT_KEY_PRESS, AVK_1}, {EVT_KEY_PRESS, AVK_POUND}},
       true},
      {&VIEW_DEPTH, HandleViewDepthPageEvent,
       {{EVT_KEY, AVK_3}, {EVT_KEY, AVK_UP}, {EVT_KEY, AVK_DOWN}, {EVT_KEY_PRESS, AVK_1},
        {EVT_KEY_PRESS, AVK_2}},
       true},
      {&SCREEN_MAPPING, HandleScreenMappingPageEvent,
       {{EVT_KEY, AVK_5}, {EVT_KEY, AVK_0}, {EVT_KEY, AVK_UP}, {EVT_KEY_PRESS, AVK_1},
        {EVT_KEY_PRESS, AVK_4}},
       true},
      {&CLIP_RECT, HandleClipRectPageEvent,
       {{EVT_KEY, AVK_5}, {EVT_KEY, AVK_UP}, {EVT_KEY, AVK_DOWN}, {EVT_KEY_PRESS, AVK_3}},
       true},
      {&LIGHT, HandleLightPageEvent,
       {{EVT_KEY, AVK_0}, {EVT_KEY, AVK_STAR}, {EVT_KEY, AVK_UP}, {EVT_KEY, AVK_DOWN},
        {EVT_KEY, AVK_SELECT}, {EVT_KEY, AVK_LEFT}, {EVT_KEY_PRESS, AVK_1},
        {EVT_KEY_PRESS, AVK_9}},
       true},
      {&MATERIAL, HandleMaterialPageEvent,
       {{EVT_KEY, AVK_7}, {EVT_KEY, AVK_8}, {EVT_KEY, AVK_9}, {EVT_KEY, AVK_0},
        {EVT_KEY, AVK_STAR}, {EVT_KEY, AVK_UP}, {EVT_KEY_PRESS, AVK_1}},
       true},
      {&TEXTURE, HandleTexturePageEvent,
       {{EVT_KEY, AVK_6}, {EVT_KEY, AVK_7}, {EVT_KEY, AVK_8}, {EVT_KEY, AVK_9}, {EVT_KEY, AVK_0},
        {EVT_KEY, AVK_STAR}, {EVT_KEY, AVK_UP}, {EVT_KEY, AVK_DOWN}, {EVT_KEY_PRESS, AVK_UP},
        {EVT_KEY_PRESS, AVK_1}},
       false},
      {&BLENDING, HandleBlendingPageEvent,
       {{EVT_KEY, AVK_2}, {EVT_KEY, AVK_0}, {EVT_KEY_PRESS, AVK_UP}, {EVT_KEY_PRESS, AVK_DOWN},
        {EVT_KEY_PRESS, AVK_1}},
       true},
      {&PERSPECTIVE, HandlePerspectivePageEvent,
       {{EVT_KEY, AVK_UP}, {EVT_KEY, AVK_DOWN}, {EVT_KEY, AVK_2}, {EVT_KEY_PRESS, AVK_UP},
        {EVT_KEY_PRESS, AVK_1}},
       false},
  };
  return table;
}

// The page's selections and flags, compared whole before and after keys
// that must change nothing.
struct Selections {
  uint32 rotateAxis, translateAxis, depthSelect, mappingSelect, clipSelect, lightSelect,
      lightComponent, materialComponent;
  // pendingSwitch is included so that a key which merely queues a change of state is noticed too,
  // before any frame carries it out.
  uint8 helpShown, textureImageShown, blendingEnabled, alpha, perspectiveEnabled, pendingSwitch;
  uint16 textureImageId;
  int32 angles[3];
  int32 translation[3];
  // The defaulted comparison covers whatever fields exist, but Read fills them by position. A new
  // field must therefore be added to both in the same place, or values land in the wrong members
  // or a change goes unseen.
  bool operator==(const Selections&) const = default;
};

// Copies the values out of the applet, so the snapshot stays as it was while later events alter
// the applet itself.
Selections Read(const DemoApp* a) {
  return Selections{a->rotateAxis,      a->translateAxis,   a->depthSelect,
                    a->mappingSelect,   a->clipSelect,      a->lightSelect,
                    a->lightComponent,  a->materialComponent, a->helpShown,
                    a->textureImageShown, a->blendingEnabled, a->alpha,
                    a->perspectiveEnabled, a->pendingSwitch, a->textureImageId,
                    {a->angles[0], a->angles[1], a->angles[2]},
                    {a->translation.x, a->translation.y, a->translation.z}};
}

class PageKeysTest : public PageTest, public ::testing::WithParamInterface<PageKeys> {};

// Sends the refused events through the applet's routing, then calls the handler directly with
// codes that the routing would hold back. One snapshot taken before them must still match
// afterwards.
TEST_P(PageKeysTest, KeysOutsideThePageTablesAreNotHandled) {
  const PageKeys& p = GetParam();
  openPage(*p.page);
  const Selections before = Read(app);
  for (const Event& e : p.unhandled) {
    EXPECT_FALSE(handset().sendEvent(e.code, e.key))
        << p.page->name << " event 0x" << std::hex << e.code << " key 0x" << e.key;
  }
  // Events the routing never passes on still reach no action.
  EXPECT_FALSE(p.handler(app, 0x300, AVK_1, 0));
  EXPECT_FALSE(p.handler(app, EVT_APP_RESUME, 0, 0));
  // Whether the release counts as handled differs by page, but in neither case may it alter a
  // selection.
  EXPECT_EQ(release(AVK_UP), p.releaseHandled);
  // The page's own menu item is accepted while the page is open, yet it must not reset or change
  // anything.
  EXPECT_TRUE(command(p.page->item));
  // Compared before more frames run, so the result reflects the events alone and not what a frame
  // may do to the values.
  EXPECT_TRUE(Read(app) == before) << p.page->name;
  EXPECT_EQ(app->state, p.page->state);
  // A switch queued by one of the events would take effect during these frames, which is why the
  // state is checked a second time.
  frames();
  EXPECT_EQ(app->state, p.page->state);
}

// Presses '#' twice. The title and panel bands must stay identical to the pixel while help is up,
// and the view must change again once help is gone.
TEST_P(PageKeysTest, PoundTogglesHelpThatBlanksOnlyTheViewArea) {
  const PageKeys& p = GetParam();
  openPage(*p.page);
  const AEERect title = app->titleRect;
  const AEERect view = app->viewRect;
  const AEERect panel = app->panelRect;
  // The bands below serve as the picture without help, so they are of use only if help starts out
  // hidden.
  ASSERT_EQ(app->helpShown, 0);
  const Band titleHidden = capture(title.y, title.dy);
  const Band panelHidden = capture(panel.y, panel.dy);

  ASSERT_TRUE(key(AVK_POUND));
  EXPECT_EQ(app->helpShown, 1);
  frames();
  EXPECT_TRUE(capture(title.y, title.dy) == titleHidden) << p.page->name;
  EXPECT_TRUE(capture(panel.y, panel.dy) == panelHidden) << p.page->name;
  // The bottom rows of the view area lie below every help line: blank.
  const std::uint32_t background = handset().screenPixelRgb(view.x + view.dx - 2,
                                                            view.y + view.dy - 2);
  // Counts exact matches with the background pixel sampled near the view's bottom right corner;
  // anti-aliased text edges count as not blank.
  int blank = 0;
  int total = 0;
  for (int y = view.y; y < view.y + view.dy; ++y) {
    for (int x = view.x; x < view.x + view.dx; ++x, ++total) {
      if (handset().screenPixelRgb(x, y) == background) ++blank;
    }
  }
  // More than six tenths of the view must be plain background: of 1000 pixels, 601 pass and 600 do
  // not. A scene still drawn behind the help would eat into that share.
  EXPECT_GT(blank, total * 6 / 10) << p.page->name;
  // Guards the opposite case: a view that is entirely blank would pass the share above but has no
  // near-black text pixels.
  EXPECT_GT(countInk(view.x, view.y, view.x + view.dx, view.y + view.dy, RGB_BLACK), 50)
      << p.page->name << ": help text";
  const Band viewShown = capture(view.y, view.dy);

  ASSERT_TRUE(key(AVK_POUND));
  EXPECT_EQ(app->helpShown, 0);
  frames();
  // Asks only that the view differ from the help screen; it is not compared with the view from
  // before the first press.
  EXPECT_FALSE(capture(view.y, view.dy) == viewShown) << p.page->name;
}

// CLR only records the target state. The applet stays on the page until a frame performs the
// switch and clears the pending flag, so both sides of that step are checked.
TEST_P(PageKeysTest, ClrReturnsToTheTopicMenuAtTheNextFrame) {
  const PageKeys& p = GetParam();
  openPage(*p.page);
  ASSERT_TRUE(key(AVK_CLR));
  EXPECT_EQ(app->pendingSwitch, 1);
  EXPECT_EQ(app->pendingState, p.page->menuState);
  EXPECT_EQ(app->state, p.page->state);  // until the frame loop switches
  frames();
  EXPECT_EQ(app->state, p.page->menuState);
  EXPECT_EQ(app->pendingSwitch, 0);
}

// The page name becomes the test's suffix, so names in the table must be unique and use only
// characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Pages, PageKeysTest, ::testing::ValuesIn(AllPageKeys()),
                         [](const auto& info) { return std::string(info.param.page->name); });

// Runs without a fixture, so there is no handset or applet at all. The draw calls pass simply by
// returning; the handlers must also report the key as not handled.
TEST(PageDraws, NoAppDrawsNothing) {
  DrawRotatePage(nullptr);
  DrawTranslatePage(nullptr);
  DrawFocalLengthPage(nullptr);
  DrawViewDepthPage(nullptr);
  DrawScreenMappingPage(nullptr);
  DrawClipRectPage(nullptr);
  DrawLightPage(nullptr);
  DrawMaterialPage(nullptr);
  DrawTexturePage(nullptr);
  DrawBlendingPage(nullptr);
  DrawPerspectivePage(nullptr);
  for (const PageKeys& p : AllPageKeys()) EXPECT_FALSE(p.handler(nullptr, EVT_KEY, AVK_1, 0));
}

}  // namespace
}  // namespace pages_test
