// The menu controls: the soft-key menu driven through the test applet (a
// choice comes back as EVT_COMMAND through the loop) and the list menu
// driven directly.
#include <algorithm>

#include "tests/host/host_fixture.h"
#include "tests/host/test_applet/test_applet.h"

namespace host_test {
namespace {

// Drives the menu as a user does: keys go to the applet, whose menu sends a command, and the log
// shows what arrived. Set-up loads the module, creates the applet and starts it; tear-down undoes
// these in reverse, and no object may be left.
class SoftKeyThroughAppletTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(handset.loadModule(std::string(HOST_TEST_APPLET)), 0);
    ASSERT_EQ(handset.createApplet(CLASS_HOST_TEST_APPLET), 0);
    ASSERT_TRUE(handset.sendEvent(EVT_APP_START));
    handset.pressKey(AVK_STAR);
    handset.clearLog();
  }
  void TearDown() override {
    handset.sendEvent(EVT_APP_STOP);
    handset.releaseApplet();
    handset.unloadModule();
    EXPECT_EQ(handset.liveObjects(), 0);
  }
  std::vector<std::string> commands() const {
    std::vector<std::string> out;
    for (const auto& l : handset.log())
      if (l.rfind("command ", 0) == 0) out.push_back(l);
    return out;
  }
  host::Handset handset{quietOptions()};
};

TEST_F(SoftKeyThroughAppletTest, LeftAndRightMoveSelectChooses) {
  // The items are 41, 42 and 43, starting on 41, so RIGHT, RIGHT, LEFT passes 42 and 43 and ends
  // on 42.
  struct Case {
    std::vector<uint16> keys;
    const char* chosen;
  } cases[] = {
      {{}, "command 41"},
      {{AVK_RIGHT}, "command 42"},
      {{AVK_RIGHT, AVK_RIGHT, AVK_LEFT}, "command 42"},
      {{AVK_LEFT}, "command 43"},                          // wraps to the last
      {{AVK_RIGHT, AVK_RIGHT, AVK_RIGHT}, "command 41"},   // and back to the first
  };
  for (const Case& c : cases) {
    handset.pressKey(AVK_STAR);  // refills the menu: selection on the first item
    handset.clearLog();
    for (uint16 k : c.keys) handset.pressKey(k);
    handset.pressKey(AVK_SELECT);
    EXPECT_EQ(commands(), std::vector<std::string>{c.chosen});
  }
}

TEST_F(SoftKeyThroughAppletTest, ChoiceArrivesThroughTheLoopBeforeTheKeyRelease) {
  handset.pressKey(AVK_SELECT);
  const auto& log = handset.log();
  const std::string key = std::to_string(AVK_SELECT);
  // Gives a line's place in the log, or the log's size when it is not there, which is why command
  // is first checked against the size.
  const auto at = [&](const std::string& line) {
    return std::find(log.begin(), log.end(), line) - log.begin();
  };
  const auto key_ = at("event 256 " + key + " 0"), command = at("event 512 41 0"),
             release = at("event 258 " + key + " 0");
  ASSERT_LT(command, static_cast<long>(log.size()));
  EXPECT_LT(key_, command);
  EXPECT_LT(command, release);
}

TEST_F(SoftKeyThroughAppletTest, RowSitsAtTheBottomOfItsRectangle) {
  // The row along the bottom of (0, 160, 176, 48) holds the selected item.
  bool selectedShown = false;
  // y 200 is 8 pixels above the rectangle's lower edge at 208; one pixel that is not white is
  // enough. y 165 is near its top and must stay white all across.
  for (int x = 0; x < 176; ++x) selectedShown |= handset.screenPixelRgb(x, 200) != 0xFFFFFF;
  EXPECT_TRUE(selectedShown);
  for (int x = 0; x < 176; ++x) EXPECT_EQ(handset.screenPixelRgb(x, 165), 0xFFFFFFu) << x;
}

class ListMenuTest : public HostTest {
 protected:
  void SetUp() override {
    // Comes first, because it makes the display and clears the screen to white, which the ink
    // checks count on.
    HostTest::SetUp();
    menu = create<IMenuCtl>(CLASS_MENUCTL);
    ASSERT_NE(menu, nullptr);
    const auto title = wide("Title");
    ASSERT_TRUE(IMENUCTL_SetTitle(menu, nullptr, 0, chars(title)));
    AEEMenuColors colours{};
    colours.wMask = MC_SEL_BACK | MC_SEL_TEXT;
    // Colours are written 0xRRGGBB00, so this reads back from the screen as 0x00FF00, the value
    // selectedRows looks for.
    colours.cSelBack = 0x00FF0000;  // green
    colours.cSelText = 0xFFFFFF00;
    IMENUCTL_SetColors(menu, &colours);
    const AEERect all = {0, 0, 176, 208};
    IMENUCTL_SetRect(menu, &all);
  }
  void addItems(int n) {
    for (int i = 0; i < n; ++i) {
      const auto text = wide(("Item " + std::to_string(i + 1)).c_str());
      // Item n on the screen has the ID 99 + n, so "Item 1" is 100 and "Item 12" is 111.
      ASSERT_TRUE(IMENUCTL_AddItem(menu, nullptr, 0, static_cast<uint16>(100 + i), chars(text), 0));
    }
  }
  bool key(uint16 k) { return IMENUCTL_HandleEvent(menu, EVT_KEY, k, 0); }
  // Rows of the screen holding the selected item's background colour.
  std::pair<int, int> selectedRows() const {
    // -1 in both means no selected row is on the screen. Column 88 is the middle of the 176;
    // taking the first and last match keeps the range whole even where the item's text breaks the
    // colour in that column.
    int top = -1, bottom = -1;
    for (int y = 0; y < 208; ++y) {
      if (handset.screenPixelRgb(88, y) != 0x00FF00) continue;
      if (top < 0) top = y;
      bottom = y;
    }
    return {top, bottom};
  }
  IMenuCtl* menu = nullptr;
};

TEST_F(ListMenuTest, InactiveMenuNeitherDrawsNorTakesKeys) {
  addItems(3);
  EXPECT_TRUE(IMENUCTL_Redraw(menu));
  show();
  EXPECT_TRUE(inkBox(handset).empty());
  EXPECT_FALSE(key(AVK_DOWN));
  EXPECT_EQ(IMENUCTL_GetSel(menu), 100);
  // No redraw or show follows, so activating must itself bring the menu to the screen.
  IMENUCTL_SetActive(menu, 1);
  EXPECT_FALSE(inkBox(handset).empty());
  EXPECT_TRUE(key(AVK_DOWN));
  EXPECT_EQ(IMENUCTL_GetSel(menu), 101);
  EXPECT_FALSE(key(AVK_LEFT));  // not a list menu key
  EXPECT_FALSE(IMENUCTL_HandleEvent(menu, EVT_KEY_PRESS, AVK_DOWN, 0));
}

TEST_F(ListMenuTest, SelectionMovesAndScrollsIntoView) {
  addItems(12);
  IMENUCTL_SetActive(menu, 1);
  const auto firstRows = selectedRows();
  ASSERT_GE(firstRows.first, 0);
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(key(AVK_DOWN));
  EXPECT_EQ(IMENUCTL_GetSel(menu), 111);
  const auto lastRows = selectedRows();
  ASSERT_GE(lastRows.first, 0) << "the last item is scrolled into view";
  EXPECT_GT(lastRows.first, firstRows.first);
  EXPECT_LE(lastRows.second, 207);
  ASSERT_TRUE(key(AVK_DOWN));  // wraps round to the first, back at the top
  EXPECT_EQ(IMENUCTL_GetSel(menu), 100);
  // The same rows as at the start show that the scroll position went back to the top with the
  // selection.
  EXPECT_EQ(selectedRows(), firstRows);
  ASSERT_TRUE(key(AVK_UP));
  EXPECT_EQ(IMENUCTL_GetSel(menu), 111);
}

TEST_F(ListMenuTest, SelectionLastsWhileTheMenuLivesDeleteAllEmptiesIt) {
  addItems(3);
  IMENUCTL_SetActive(menu, 1);
  key(AVK_DOWN);
  // Neither deactivating nor Reset may move the selection off 101.
  IMENUCTL_SetActive(menu, 0);
  IMENUCTL_Reset(menu);
  IMENUCTL_SetActive(menu, 1);
  EXPECT_EQ(IMENUCTL_GetSel(menu), 101);
  // The fault is good for one call: the first DeleteAll fails and must leave the selection alone,
  // the second empties the menu and GetSel gives 0.
  handset.faults().failNext("IMENUCTL_DeleteAll");
  EXPECT_FALSE(IMENUCTL_DeleteAll(menu));
  EXPECT_EQ(IMENUCTL_GetSel(menu), 101);
  EXPECT_TRUE(IMENUCTL_DeleteAll(menu));
  EXPECT_EQ(IMENUCTL_GetSel(menu), 0);
  EXPECT_FALSE(key(AVK_SELECT));
}

TEST_F(ListMenuTest, FaultsFailRedrawAndItems) {
  addItems(1);
  IMENUCTL_SetActive(menu, 1);
  handset.faults().failNext("IMENUCTL_Redraw");
  EXPECT_FALSE(IMENUCTL_Redraw(menu));
  EXPECT_TRUE(IMENUCTL_Redraw(menu));
  // An item whose text is not in the resource file is refused.
  EXPECT_FALSE(IMENUCTL_AddItem(menu, "no-such-file.tvk", 2, 7, nullptr, 0));
  // A file name that climbs out with .. is refused, and here the log must say so as well.
  EXPECT_FALSE(IMENUCTL_AddItem(menu, "../quandrix.tvk", 2, 7, nullptr, 0));
  EXPECT_TRUE(logHas("host: refused resource file name \"../quandrix.tvk\""));
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

// The soft-key menu on its own, without applet or loop: keys are handed straight to
// IMENUCTL_HandleEvent and the outcome is read from the screen and GetSel.
class SoftKeyMenuTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    menu = create<IMenuCtl>(CLASS_SOFTKEYCTL);
    ASSERT_NE(menu, nullptr);
    AEEMenuColors colours{};
    colours.wMask = MC_SEL_BACK;
    colours.cSelBack = 0x00FF0000;  // green
    IMENUCTL_SetColors(menu, &colours);
  }
  // Columns of the row at y holding the selected item's background.
  std::pair<int, int> selectedColumns(int y) const {
    int left = -1, right = -1;
    for (int x = 0; x < 176; ++x) {
      if (handset.screenPixelRgb(x, y) != 0x00FF00) continue;
      if (left < 0) left = x;
      right = x;
    }
    return {left, right};
  }
  IMenuCtl* menu = nullptr;
};

TEST_F(SoftKeyMenuTest, RowScrollsToShowTheSelectionWhenItemsDoNotFit) {
  const AEERect rc = {0, 150, 100, 40};
  IMENUCTL_SetRect(menu, &rc);
  // Six items with IDs 60 to 65 in a row 100 pixels wide, too narrow for them all, so reaching 65
  // has to scroll.
  for (int i = 0; i < 6; ++i) {
    const auto text = wide(("Longish " + std::to_string(i)).c_str());
    IMENUCTL_AddItem(menu, nullptr, 0, static_cast<uint16>(60 + i), chars(text), 0);
  }
  IMENUCTL_SetActive(menu, 1);
  // 150 + 40 - 8 is 182, which is 8 pixels above the lower edge at 190.
  const int rowY = 150 + 40 - 8;  // inside the row along the bottom
  const auto first = selectedColumns(rowY);
  ASSERT_GE(first.first, 0);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(IMENUCTL_HandleEvent(menu, EVT_KEY, AVK_RIGHT, 0));
  EXPECT_EQ(IMENUCTL_GetSel(menu), 65);
  const auto last = selectedColumns(rowY);
  ASSERT_GE(last.first, 0) << "the last item is scrolled into the row";
  EXPECT_LT(last.second, 100);
  EXPECT_FALSE(IMENUCTL_HandleEvent(menu, EVT_KEY, AVK_DOWN, 0));  // not a soft-key key
  // Nothing is drawn outside the menu's rectangle.
  for (int x = 100; x < 176; ++x) EXPECT_EQ(pixel(x, rowY), 0xFFFFFFu) << x;
}

}  // namespace
}  // namespace host_test
