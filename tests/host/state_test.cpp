// The state report reads the live engine object and lets go of it once the
// applet side has released it.
#include "tests/host/host_fixture.h"

namespace host_test {
namespace {

// Compares the handset's JSON state report before, during and after the life of one I3D object, by
// searching it for exact pieces of text. Values set through the I3D calls must appear while the
// object lives and turn to null once it is released.
bool has(const std::string& json, const std::string& part) {
  return json.find(part) != std::string::npos;
}

TEST(StateTest, ReportsTheEnginesValuesWhileItLives) {
  host::HandsetOptions o;
  o.logToStderr = false;
  host::Handset handset(o);
  std::string before = handset.stateJson();
  EXPECT_TRUE(has(before, "\"focalLength\":null")) << before;
  EXPECT_TRUE(has(before, "\"liveObjects\":0,")) << before;

  void* object = nullptr;
  ASSERT_EQ(ISHELL_CreateInstance(handset.shell(), CLASS_I3D, &object), 0);
  I3D* i3d = static_cast<I3D*>(object);
  ASSERT_EQ(I3D_SetFocalLength(i3d, 300), 0);
  ASSERT_EQ(I3D_SetViewDepth(i3d, 2, 900), 0);
  void* image = ISHELL_LoadResObject(handset.shell(), "quandrix.tvk", 5007, CLASS_BITMAP);
  ASSERT_NE(image, nullptr);
  Texture t{};
  t.BorderColorIndex = 255;
  t.image = static_cast<IBitmap*>(image);
  ASSERT_EQ(I3D_SetTexture(i3d, &t), 0);
  // The test gives up its own reference here, yet the report below must still name image 5007 as
  // the texture.
  IBITMAP_Release(t.image);

  const std::string live = handset.stateJson();
  // The comma ends the number, so a value such as 3000 would not match.
  EXPECT_TRUE(has(live, "\"focalLength\":300,")) << live;
  EXPECT_TRUE(has(live, "\"viewDepth\":[2,900],")) << live;
  EXPECT_TRUE(has(live, "\"imageId\":5007}")) << live;
  EXPECT_TRUE(has(live, "\"lights\":[{\"which\":0,")) << live;
  EXPECT_TRUE(has(live, "\"modelView\":[")) << live;
  EXPECT_GT(handset.liveObjects(), 0);

  I3D_Release(i3d);
  const std::string after = handset.stateJson();
  EXPECT_TRUE(has(after, "\"focalLength\":null")) << after;
  // Zero also shows that the texture image went away with the engine object.
  EXPECT_EQ(handset.liveObjects(), 0);
}

}  // namespace
}  // namespace host_test
