#include "frontends/tour/tour_walk.h"

#include "applet/platform/aee_types.h"

namespace frontends {
namespace {

// Long enough for the topic's scene to render and animate a little.
constexpr std::uint32_t kSettleMs = 400;
// Enough for the pending switch of CLR to happen at the next frame.
constexpr std::uint32_t kSwitchMs = 100;

constexpr TourPage kTransformPages[] = {
    {"rotation", "Rotation"},
    {"translation", "Translation"},
};
constexpr TourPage kProjectionPages[] = {
    {"focal-length", "Focal length"},
    {"view-depth", "View depth"},
    {"screen-mapping", "Screen mapping"},
    {"clip-rect", "Clip rectangle"},
};
constexpr TourPage kLightingPages[] = {
    {"light", "Light"},
    {"material", "Material"},
};
constexpr TourPage kTexturePages[] = {
    {"texture", "Texture"},
    {"blending", "Blending"},
    {"perspective", "Perspective correction"},
};

constexpr TourTopic kTopics[] = {
    {"transform-menu", "Transform menu", kTransformPages, 2},
    {"projection-menu", "Projection menu", kProjectionPages, 4},
    {"lighting-menu", "Lighting menu", kLightingPages, 2},
    {"textures-menu", "Textures & Blending menu", kTexturePages, 3},
};

void press(host::Handset& handset, std::uint16_t key, std::uint32_t settleMs) {
  handset.pressKey(key);
  handset.advance(settleMs);
}

}  // namespace

const TourTopic* tourTopics() { return kTopics; }
int tourTopicCount() { return static_cast<int>(sizeof kTopics / sizeof kTopics[0]); }

bool walkTour(host::Handset& handset, const TourShotFn& shot) {
  handset.advance(kSwitchMs);
  if (!shot("main-menu", "Main menu")) return false;
  for (int t = 0; t < tourTopicCount(); ++t) {
    const TourTopic& topic = kTopics[t];
    // The main menu keeps its selection, so one step down reaches the next topic.
    if (t > 0) press(handset, AVK_DOWN, kSwitchMs);
    press(handset, AVK_SELECT, kSettleMs);
    if (!shot(topic.name, topic.label)) return false;
    for (int p = 0; p < topic.pageCount; ++p) {
      const TourPage& page = topic.pages[p];
      // Back from a page the soft-key menu is still on the page just left.
      if (p > 0) press(handset, AVK_RIGHT, kSwitchMs);
      press(handset, AVK_SELECT, kSettleMs);
      if (!shot(page.name, page.label)) return false;
      press(handset, AVK_POUND, kSettleMs);
      if (!shot(std::string(page.name) + "-help", std::string(page.label) + " + help")) return false;
      press(handset, AVK_POUND, kSwitchMs);
      press(handset, AVK_CLR, kSwitchMs);
    }
    press(handset, AVK_CLR, kSwitchMs);
  }
  return true;
}

}  // namespace frontends
