// The applet record: everything the applet owns, in one zero-filled block
// that begins with the platform's applet header.
#pragma once

#include "../platform/platform.h"

struct Mesh;

// Demo states.
using DemoState = int32;
constexpr DemoState STATE_INTRO = 0;
constexpr DemoState STATE_MAIN_MENU = 1;
constexpr DemoState STATE_TRANSFORM_MENU = 2;
constexpr DemoState STATE_ROTATE = 3;
constexpr DemoState STATE_TRANSLATE = 4;
constexpr DemoState STATE_PROJECTION_MENU = 5;
constexpr DemoState STATE_FOCAL_LENGTH = 6;
constexpr DemoState STATE_VIEW_DEPTH = 7;
constexpr DemoState STATE_SCREEN_MAPPING = 8;
constexpr DemoState STATE_CLIP_RECT = 9;
constexpr DemoState STATE_LIGHTING_MENU = 10;
constexpr DemoState STATE_LIGHT = 11;
constexpr DemoState STATE_MATERIAL = 12;
constexpr DemoState STATE_TEXTURE_MENU = 13;
constexpr DemoState STATE_TEXTURE = 14;
constexpr DemoState STATE_BLENDING = 15;
constexpr DemoState STATE_PERSPECTIVE = 16;

// Model kinds: which scene and render pass is active.
using ModelKind = int32;
constexpr ModelKind MODEL_NONE = 0;
constexpr ModelKind MODEL_CUBE = 1;
constexpr ModelKind MODEL_BALL = 2;
constexpr ModelKind MODEL_SPHERE = 3;
constexpr ModelKind MODEL_FIELD = 4;
constexpr ModelKind MODEL_LADYBUG = 5;

// Where the applet is in its life: only a running applet draws frames and
// takes keys; a stopped one can be started again.
using AppPhase = uint8;
constexpr AppPhase PHASE_CREATED = 0;
constexpr AppPhase PHASE_RUNNING = 1;
constexpr AppPhase PHASE_STOPPED = 2;
constexpr AppPhase PHASE_START_FAILED = 3;

// Applet class and the files it names.
constexpr ClassId CLASS_QUANDRIX = 0x010132E0;
constexpr const char* QUANDRIX_RES_FILE = "quandrix.tvk";

struct DemoApp {
  AEEApplet header;
  AEEDeviceInfo deviceInfo;
  IBitmap* deviceBitmap;
  I3D* i3d;
  I3DUtil* i3dUtil;
  I3DModel* sphereModel;
  I3DModel* fieldModel;
  I3DModel* ladybugModel;
  IGraphics* graphics;
  IMenuCtl* mainMenu;
  IMenuCtl* topicMenu;
  AEERect mainMenuRect;
  AEERect titleRect;
  AEERect sceneRect;
  AEERect viewRect;
  AEERect panelRect;
  IFont* pageFont;
  IFont* normalFont;
  IFont* boldFont;
  IFont* prevNormalFont;
  IFont* prevBoldFont;
  int32 lineHeight;
  uint8 helpShown;
  uint8 suspended;
  DemoState state;
  DemoState pendingState;
  uint8 pendingSwitch;
  AEECallback frameTimer;
  Mesh* cubeMesh;
  Mesh* ballMesh;
  Mesh* axisMesh;
  Vector axisEndX;
  Vector axisEndY;
  Vector axisEndZ;
  Vector axisTranslation;
  Matrix axisMatrix;
  Matrix modelMatrix;
  Matrix baseModelMatrix;
  ModelKind modelKind;
  uint32 rotateAxis;
  int32 angles[3];
  uint32 translateAxis;
  Vector translation;
  uint32 depthSelect;
  uint32 mappingSelect;
  uint32 clipSelect;
  uint32 lightSelect;
  uint32 lightComponent;
  uint32 materialComponent;
  uint8 textureImageShown;
  uint16 textureImageId;
  uint8 blendingEnabled;
  uint8 alpha;
  uint8 perspectiveEnabled;
  AppPhase phase;
  // 1: the last frame could not be started or the timer not armed, so no
  // frame will come back; the next key restarts the loop.
  uint8 frameLoopStalled;
};

// Shorthands for the header's scaffolding objects.
inline IShell* AppShell(DemoApp* app) { return app->header.shell; }
inline IDisplay* AppDisplay(DemoApp* app) { return app->header.display; }
