// Nothing is allocated while a page runs: once a page has drawn a few
// frames, the next frames make no heap allocation in the applet, the host
// or the engine. Key presses may allocate; frames may not.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "page_fixture.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Counts every allocation in this test program. The replacements pair
// malloc with free on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++gAllocations;
  return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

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
  const long before = gAllocations.load();
  const bool ran = runFrames(COUNTED_FRAMES);
  const long allocations = gAllocations.load() - before;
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
