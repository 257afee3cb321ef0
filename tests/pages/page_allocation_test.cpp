// Nothing is allocated while a page runs: once a page has drawn a few
// frames, the next frames make no heap allocation in the applet, the host
// or the engine. Key presses may allocate; frames may not.
#include <gtest/gtest.h>

#include "page_fixture.h"
#include "tests/allocation_counter.h"

namespace pages_test {
namespace {

constexpr int WARM_UP_FRAMES = 5;
constexpr int COUNTED_FRAMES = 20;

class PageAllocationTest : public PageTest, public ::testing::WithParamInterface<const PageId*> {
 protected:
  // Runs the clock on to the end of n more frames; false when the page
  // stops asking for frames first.
  bool runFrames(int n) {
    const std::uint64_t target = handset().framesStarted() + static_cast<std::uint64_t>(n);
    while (handset().framesStarted() < target) {
      if (!handset().stepToNextDue()) return false;
    }
    return true;
  }
};

TEST_P(PageAllocationTest, SteadyFramesAllocateNothing) {
  const PageId& page = *GetParam();
  openPage(page);
  ASSERT_TRUE(runFrames(WARM_UP_FRAMES)) << page.name;
  const std::uint64_t framesBefore = handset().framesStarted();
  const long before = testsupport::allocationsSoFar();
  const bool ran = runFrames(COUNTED_FRAMES);
  const long allocations = testsupport::allocationsSoFar() - before;
  ASSERT_TRUE(ran) << page.name;
  EXPECT_EQ(handset().framesStarted() - framesBefore, static_cast<std::uint64_t>(COUNTED_FRAMES));
  EXPECT_EQ(app->state, page.state);
  EXPECT_EQ(allocations, 0) << page.name << ": " << allocations << " allocations in "
                            << COUNTED_FRAMES << " frames";
}

const PageId* const ALL_PAGES[] = {&ROTATE,         &TRANSLATE, &FOCAL_LENGTH, &VIEW_DEPTH,
                                   &SCREEN_MAPPING, &CLIP_RECT, &LIGHT,        &MATERIAL,
                                   &TEXTURE,        &BLENDING,  &PERSPECTIVE};

INSTANTIATE_TEST_SUITE_P(EveryPage, PageAllocationTest, ::testing::ValuesIn(ALL_PAGES),
                         [](const ::testing::TestParamInfo<const PageId*>& info) {
                           return std::string(info.param->name);
                         });

}  // namespace
}  // namespace pages_test
