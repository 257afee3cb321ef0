// Every page at the values its keys can reach, with help shown and hidden,
// on the default screen and a larger one: each text the display put on the
// screen lies inside its band and the screen, is not cut by an edge or by a
// later fill, and overlaps no other text. The display's text record gives
// each text's font, line box, ink box and clip, drawn with the real fonts.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/display_object.h"
#include "host/failure_watch.h"
#include "page_fixture.h"

namespace pages_test {
namespace {

struct ScreenSize {
  const char* name;
  int width;
  int height;
};

const ScreenSize SCREENS[] = {{"176x208", 176, 208}, {"240x320", 240, 320}};

class ScreenLayoutTest;

// One page and the walk that takes its keys to their extremes; the walk calls
// check() at every state worth looking at.
struct PageWalk {
  const char* name;
  const PageId* page;
  std::function<void(ScreenLayoutTest&)> walk;
};

std::string Describe(const host::Rect& r) {
  std::ostringstream s;
  s << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
  return s.str();
}

bool Inside(const host::Rect& inner, const host::Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}

class ScreenLayoutTest : public PageTest,
                         public ::testing::WithParamInterface<std::tuple<PageWalk, ScreenSize>> {
 public:
  host::HandsetOptions options() const override {
    host::HandsetOptions o = PageTest::options();
    o.screenWidth = std::get<1>(GetParam()).width;
    o.screenHeight = std::get<1>(GetParam()).height;
    return o;
  }

  void openAndTrace() {
    openPage(*std::get<0>(GetParam()).page);
    host::DisplayObject* d = host::DisplayObject::from(host::FailureWatch::innerDisplay(display()));
    ASSERT_NE(d, nullptr);
    d->textTrace().enable(true);
    frames();
  }

  // The current state with help hidden and shown; help is left as it was.
  void check(const std::string& label) {
    for (int pass = 0; pass < 2; ++pass) {
      const std::string state = label + (app->helpShown ? ", help shown" : ", help hidden");
      frames(30);
      checkScreen(state);
      ASSERT_TRUE(key(AVK_POUND));
    }
    frames(30);
  }

  void presses(uint16 k, int times) {
    for (int i = 0; i < times; ++i) press(k);
  }
  void keys(uint16 k, int times) {
    for (int i = 0; i < times; ++i) key(k);
  }
  I3D* engine() const { return app->i3d; }
  using PageTest::app;
  using PageTest::key;
  using PageTest::press;
  int checks = 0;

 private:
  host::Rect titleInside() const {
    const AEERect& t = app->titleRect;  // inside the two-pixel frame
    return {t.x + 2, t.y + 2, t.dx - 4, t.dy - 4};
  }
  host::Rect panelInside() const {
    const AEERect& p = app->panelRect;  // inside the one-pixel frame
    return {p.x + 1, p.y + 1, p.dx - 2, p.dy - 2};
  }

  // QUANDRIX_LAYOUT_SHOTS=DIR writes each screen checked, to look at.
  void writeShot(const std::string& state) {
    const char* dir = std::getenv("QUANDRIX_LAYOUT_SHOTS");
    if (dir == nullptr || *dir == 0) return;
    std::string name = std::string(std::get<0>(GetParam()).name) + "_" +
                       std::get<1>(GetParam()).name + "_" + std::to_string(checks) + "_" + state;
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
    handset().writeScreenPng(std::string(dir) + "/" + name + ".png");
  }

  void checkScreen(const std::string& state) {
    ++checks;
    writeShot(state);
    const host::Rect screen{0, 0, handset().screenWidth(), handset().screenHeight()};
    const auto& shown = host::DisplayObject::from(host::FailureWatch::innerDisplay(display()))->textTrace().shown();
    std::vector<const host::DrawnText*> texts;
    for (const host::DrawnText& t : shown) {
      // The axis and origin labels follow a projected point and are clipped
      // to the view area on purpose: they are marks on the scene.
      if (t.clip.w != screen.w || t.clip.h != screen.h) continue;
      if (t.ink.empty()) continue;
      texts.push_back(&t);
    }
    ASSERT_FALSE(texts.empty()) << state << ": the page drew no text";
    for (const host::DrawnText* t : texts) {
      const std::string what = state + ": \"" + t->text + "\" ink " + Describe(t->ink);
      host::Rect band;
      const char* bandName;
      if (t->line.y < app->titleRect.y + app->titleRect.dy) {
        band = titleInside();
        bandName = "title band";
      } else if (t->line.y >= app->panelRect.y) {
        band = panelInside();
        bandName = "panel";
      } else {
        band = host::Rect::from(app->viewRect);
        bandName = "view area";
      }
      EXPECT_TRUE(Inside(t->ink, screen)) << what << " leaves the screen";
      EXPECT_TRUE(Inside(t->ink, band)) << what << " leaves the " << bandName << " "
                                        << Describe(band);
      EXPECT_FALSE(t->partlyCovered) << what << " is partly painted over";
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
      for (std::size_t j = i + 1; j < texts.size(); ++j) {
        EXPECT_TRUE(texts[i]->ink.intersect(texts[j]->ink).empty())
            << state << ": \"" << texts[i]->text << "\" " << Describe(texts[i]->ink)
            << " overlaps \"" << texts[j]->text << "\" " << Describe(texts[j]->ink);
      }
    }
  }
};

// Angles to -4096 and 4096 on every axis, each axis selected.
void WalkRotate(ScreenLayoutTest& t) {
  t.check("angles 0");
  for (uint16 axis : {AVK_1, AVK_2, AVK_3}) {
    t.key(axis);
    t.presses(AVK_DOWN, 129);
  }
  for (uint16 axis : {AVK_1, AVK_2, AVK_3}) {
    t.key(axis);
    t.check("angles -4096, axis " + std::to_string(axis - AVK_1));
  }
  for (uint16 axis : {AVK_1, AVK_2, AVK_3}) {
    t.key(axis);
    t.presses(AVK_UP, 257);
  }
  t.check("angles 4096");
}

// The longest translation shown: the whole part -32768 on every axis.
void WalkTranslate(ScreenLayoutTest& t) {
  t.check("start");
  DemoApp* app = t.app;
  for (int32* c : {&app->translation.x, &app->translation.y, &app->translation.z})
    *c = INT_MIN + 0x20000;
  for (uint16 axis : {AVK_1, AVK_2, AVK_3}) {
    t.key(axis);
    t.press(AVK_DOWN);
  }
  for (uint16 axis : {AVK_1, AVK_2, AVK_3}) {
    t.key(axis);
    t.check("translation -32768, axis " + std::to_string(axis - AVK_1));
  }
}

void WalkFocalLength(ScreenLayoutTest& t) {
  t.presses(AVK_DOWN, 30);
  t.check("focal length 6");
  I3D_SetFocalLength(t.engine(), 32757);
  t.presses(AVK_UP, 2);
  t.check("focal length 32767");
}

void WalkViewDepth(ScreenLayoutTest& t) {
  t.app->translation.z = INT_MIN;  // "Model Z = -32768"
  I3D_SetViewDepth(t.engine(), 32757, 32757);
  for (uint16 plane : {AVK_1, AVK_2}) {
    t.key(plane);
    t.presses(AVK_UP, 2);
  }
  for (uint16 plane : {AVK_1, AVK_2}) {
    t.key(plane);
    t.check("planes 32767, plane " + std::to_string(plane - AVK_1));
  }
}

// Scales held at the largest value, shifts at the smallest.
void WalkScreenMapping(ScreenLayoutTest& t) {
  t.check("start");
  I3D_SetScreenMapping(t.engine(), INT_MAX - 16, INT_MAX - 16, INT_MIN + 1, INT_MIN + 1);
  const uint16 select[] = {AVK_1, AVK_2, AVK_3, AVK_4};
  for (int i = 0; i < 4; ++i) {
    t.key(select[i]);
    t.presses(i < 2 ? AVK_UP : AVK_DOWN, 2);
  }
  for (int i = 0; i < 4; ++i) {
    t.key(select[i]);
    t.check("longest values, value " + std::to_string(i));
  }
}

// The rectangle pushed to every edge of the view area and shrunk to 1.
void WalkClipRect(ScreenLayoutTest& t) {
  const uint16 select[] = {AVK_1, AVK_2, AVK_3, AVK_4};
  t.check("start");
  for (int i = 0; i < 4; ++i) {
    t.key(select[i]);
    t.presses(AVK_UP, 400);
    t.check("up to the edge, value " + std::to_string(i));
  }
  for (int i = 0; i < 4; ++i) {
    t.key(select[i]);
    t.presses(AVK_DOWN, 400);
    t.check("down to the edge, value " + std::to_string(i));
  }
}

// Every mode, both lights, every component.
void WalkLight(ScreenLayoutTest& t) {
  for (int modeStep = 0; modeStep < 4; ++modeStep) {
    for (int light = 0; light < 2; ++light) {
      for (uint16 component = AVK_1; component <= AVK_7; ++component) {
        t.key(component);
        int32 engineMode = -1;
        I3D_GetLightingMode(t.engine(), &engineMode);
        t.check("lighting mode " + std::to_string(engineMode) + ", light " +
                std::to_string(t.app->lightSelect) + ", component " +
                std::to_string(t.app->lightComponent));
      }
      t.key(AVK_8);
    }
    t.key(AVK_9);
  }
}

void WalkMaterial(ScreenLayoutTest& t) {
  for (uint16 component = AVK_1; component <= AVK_6; ++component) {
    t.key(component);
    t.check("component " + std::to_string(component - AVK_1));
  }
}

// Every render mode and wrap mode, with the image view open and closed.
void WalkTexture(ScreenLayoutTest& t) {
  for (int mode = 0; mode < 7; ++mode) {
    t.check("render mode step " + std::to_string(mode));
    t.key(AVK_4);
  }
  for (int wrap = 0; wrap < 4; ++wrap) {
    t.key(AVK_1);
    t.key(AVK_2);
    t.check("wrap step " + std::to_string(wrap));
  }
  t.key(AVK_5);
  t.check("image view");
  t.key(AVK_5);
}

void WalkBlending(ScreenLayoutTest& t) {
  for (int level = 0; level < 5; ++level) {
    t.key(AVK_UP);
    t.check("alpha " + std::to_string(t.app->alpha));
  }
  t.key(AVK_1);
  t.check("blending disabled");
}

void WalkPerspective(ScreenLayoutTest& t) {
  t.check("enabled");
  t.key(AVK_1);
  t.check("disabled");
}

const PageWalk WALKS[] = {
    {"rotate", &ROTATE, WalkRotate},
    {"translate", &TRANSLATE, WalkTranslate},
    {"focal_length", &FOCAL_LENGTH, WalkFocalLength},
    {"view_depth", &VIEW_DEPTH, WalkViewDepth},
    {"screen_mapping", &SCREEN_MAPPING, WalkScreenMapping},
    {"clip_rect", &CLIP_RECT, WalkClipRect},
    {"light", &LIGHT, WalkLight},
    {"material", &MATERIAL, WalkMaterial},
    {"texture", &TEXTURE, WalkTexture},
    {"blending", &BLENDING, WalkBlending},
    {"perspective", &PERSPECTIVE, WalkPerspective},
};

TEST_P(ScreenLayoutTest, EveryTextStaysInItsBandUncutAndClearOfTheOthers) {
  openAndTrace();
  std::get<0>(GetParam()).walk(*this);
  EXPECT_GT(checks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPage, ScreenLayoutTest, ::testing::Combine(::testing::ValuesIn(WALKS),
                                                     ::testing::ValuesIn(SCREENS)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace pages_test
