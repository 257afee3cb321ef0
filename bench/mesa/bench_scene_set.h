// The scenes of the side-by-side comparison: the five demo scenes and a
// 100,000-triangle lit torus.
#pragma once

namespace meshcompare {

enum class SceneId { kLadybug, kSphere, kCube, kBall, kField, kMesh100k };

struct SceneInfo {
  SceneId id;
  const char* name;
  bool turning;  // turned a little every frame, as the demo animates it
};

inline constexpr SceneInfo kScenes[] = {
    {SceneId::kLadybug, "ladybug", false},     {SceneId::kSphere, "lit-sphere", false},
    {SceneId::kCube, "textured-cube", true},   {SceneId::kBall, "lit-ball", true},
    {SceneId::kField, "perspective-field", false}, {SceneId::kMesh100k, "mesh-100k", true},
};

struct ScreenSize {
  int width, height;
};

inline constexpr ScreenSize kSizes[] = {{176, 208}, {640, 480}, {1280, 720}};

}  // namespace meshcompare
