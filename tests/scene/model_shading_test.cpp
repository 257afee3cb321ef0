// The shading flag of a loaded model's faces, switched in the engine's own
// model description.
#include <vector>

#include "applet/scene/model/mesh.h"
#include "applet/scene/scenes.h"
#include "scene_fixture.h"

namespace {

class ModelShading : public StartedApplet {
 protected:
  void SetUp() override {
    StartedApplet::SetUp();
    // This hands out the engine's own description, so writes through data change the loaded model
    // itself. Nothing here frees it.
    ASSERT_EQ(I3DModel_GetData(app->ladybugModel, &data), SUCCESS);
    ASSERT_NE(data, nullptr);
    ASSERT_GT(data->groupCount, 0);
    ASSERT_GT(data->faceCount, 0u);
  }

  // Flags of every face that a group covers.
  std::vector<uint16> groupedFlags() const {
    std::vector<uint16> flags;
    for (uint8 g = 0; g < data->groupCount; ++g) {
      const ModelFaceGroup& group = data->groups[g];
      // A group is a run of consecutive faces: first face 4 with a count of 3 covers 4, 5 and 6.
      // Faces outside every group are left out of the result.
      for (uint32 f = group.firstFace; f < uint32{group.firstFace} + group.faceCount; ++f) {
        flags.push_back(data->faces[f].flags);
      }
    }
    return flags;
  }

  ModelData* data = nullptr;
};

TEST_F(ModelShading, OnSetsAndOffClearsOnlyTheShadingBit) {
  // Give the faces a mix of other bits that must survive.
  for (uint32 f = 0; f < data->faceCount; ++f) {
    // The product spreads different bits over the faces, 0x1357 for face 1 and 0x26AE for face 2,
    // and the cast keeps the low 16. The shading bit is masked out so that this state can also
    // serve as the expected result of switching off.
    data->faces[f].flags = static_cast<uint16>((f * 0x1357) & ~MODEL_FACE_SMOOTH);
  }
  const std::vector<uint16> before = groupedFlags();

  ASSERT_TRUE(SetModelShading(app->ladybugModel, true));
  std::vector<uint16> on = groupedFlags();
  ASSERT_EQ(on.size(), before.size());
  for (std::size_t i = 0; i < on.size(); ++i) {
    // Comparing the whole value, not just the shading bit, catches any other flag being lost.
    EXPECT_EQ(on[i], before[i] | MODEL_FACE_SMOOTH) << "face " << i;
  }

  ASSERT_TRUE(SetModelShading(app->ladybugModel, true));
  EXPECT_EQ(groupedFlags(), on) << "a second call changes nothing";

  ASSERT_TRUE(SetModelShading(app->ladybugModel, false));
  EXPECT_EQ(groupedFlags(), before);
}

TEST_F(ModelShading, AModelWithNoGroupsIsLeftAsItIs) {
  for (uint32 f = 0; f < data->faceCount; ++f) data->faces[f].flags = 0x0011;
  const uint8 groups = data->groupCount;
  // The count is changed in the engine's own data, so it is put back before the checks, where a
  // failure could not leave it at zero.
  data->groupCount = 0;
  EXPECT_TRUE(SetModelShading(app->ladybugModel, true));
  data->groupCount = groups;
  for (uint32 f = 0; f < data->faceCount; ++f) EXPECT_EQ(data->faces[f].flags, 0x0011);
}

TEST_F(ModelShading, TheLadybugSceneSwitchesSmoothShadingOn) {
  // Switched off first, so the flags found set afterwards must come from the scene's set-up.
  ASSERT_TRUE(SetModelShading(app->ladybugModel, false));
  app->state = STATE_PROJECTION_MENU;
  SetupLadybugScene(app);
  for (uint16 flags : groupedFlags()) EXPECT_TRUE(flags & MODEL_FACE_SMOOTH);
  EXPECT_FALSE(logged("Error: setting shading mode"));
}

TEST_F(ModelShading, WithoutTheModelsDescriptionNothingChanges) {
  EXPECT_FALSE(SetModelShading(nullptr, true));
  ASSERT_TRUE(SetModelShading(app->ladybugModel, false));
  handset.faults().failNext("I3DModel_GetData");
  EXPECT_FALSE(SetModelShading(app->ladybugModel, true));
  // A failed query must leave the faces as the call before it set them, which was off.
  for (uint16 flags : groupedFlags()) EXPECT_FALSE(flags & MODEL_FACE_SMOOTH);

  // The first fault was used up by the direct call, so the scene's set-up needs its own.
  handset.faults().failNext("I3DModel_GetData");
  app->state = STATE_PROJECTION_MENU;
  SetupLadybugScene(app);
  EXPECT_TRUE(logged("Error: setting shading mode"));
  EXPECT_EQ(app->modelKind, MODEL_LADYBUG) << "the set-up goes on";
}

}  // namespace
