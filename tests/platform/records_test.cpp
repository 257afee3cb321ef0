// The records that cross the platform and engine boundary keep their layouts.
#include <gtest/gtest.h>

#include <cstddef>

#include "applet/platform/platform.h"

// The offsets pin the record from both ends: v at 19 is the last of the 20 bytes, so padding at
// the tail or a widened member would fail here.
TEST(Records, VertexIsTwentyBytesWithFixedOffsets) {
  EXPECT_EQ(sizeof(Vertex), 20u);
  EXPECT_EQ(offsetof(Vertex, x), 0u);
  EXPECT_EQ(offsetof(Vertex, z), 8u);
  EXPECT_EQ(offsetof(Vertex, r), 14u);
  EXPECT_EQ(offsetof(Vertex, a), 17u);
  EXPECT_EQ(offsetof(Vertex, v), 19u);
}

// Two of the gaps fix a member's room as well as its place: the 8 bytes from faces to groups, and
// the 2 bytes from faceCount at 6 to firstFace at 8.
TEST(Records, ModelDataMembersSitAtTheirOffsets) {
  EXPECT_EQ(offsetof(ModelData, groupCount), 3u);
  EXPECT_EQ(offsetof(ModelData, faces), 20u);
  EXPECT_EQ(offsetof(ModelData, groups), 28u);
  EXPECT_EQ(sizeof(ModelFace), 14u);
  EXPECT_EQ(offsetof(ModelFace, flags), 6u);
  EXPECT_EQ(sizeof(ModelFaceGroup), 14u);
  EXPECT_EQ(offsetof(ModelFaceGroup, faceCount), 6u);
  EXPECT_EQ(offsetof(ModelFaceGroup, firstFace), 8u);
}

TEST(Records, FrameEventTypeAndErrorCode) {
  EXPECT_EQ(offsetof(FrameEvent, type), 4u);
  EXPECT_EQ(offsetof(FrameEvent, errorCode), 6u);
}

TEST(Records, PlatformRecordsUseSigned16BitRectangles) {
  EXPECT_EQ(sizeof(AEERect), 8u);
  EXPECT_EQ(offsetof(AEEClip, x), 4u);
  EXPECT_EQ(sizeof(VertexNormal), 6u);
  AEEDeviceInfo info{};
  // Equal addresses mean cxScreen is at offset 0, directly before cyScreen at 2.
  EXPECT_EQ(static_cast<const void*>(&info.cxScreen), static_cast<const void*>(&info));
  EXPECT_EQ(offsetof(AEEDeviceInfo, cyScreen), 2u);
}

TEST(Records, EventAndKeyCodes) {
  EXPECT_EQ(EVT_KEY_PRESS, 0x101);
  EXPECT_EQ(EVT_COMMAND, 0x200);
  EXPECT_EQ(AVK_1, 0xE022);
  EXPECT_EQ(AVK_POUND, 0xE02C);
  EXPECT_EQ(AVK_CLR, 0xE030);
  EXPECT_EQ(AVK_DOWN, 0xE032);
}
