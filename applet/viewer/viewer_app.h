// The model viewer applet: one model, framed to fit from its bounds, turned
// and zoomed with the keys, drawn by the engine with the settings the number
// keys pick, and a text overlay of those settings.
#pragma once

#include "applet/platform/aee_module.h"
#include "applet/platform/i3d.h"
#include "applet/platform/i3dmodel.h"
#include "applet/platform/i3dutil.h"
#include "applet/platform/ibitmap.h"

constexpr ClassId CLASS_QUANDRIX_VIEWER = 0x010132E1;

// What the front end hands the viewer, in the data folder it runs in.
constexpr const char* VIEWER_MODEL_FILE = "view.vxm";
constexpr const char* VIEWER_RES_FILE = "view.tvk";
constexpr uint16 VIEWER_STR_TITLE = 1;   // the name of the file shown
constexpr uint16 VIEWER_STR_BOUNDS = 2;  // "minX minY minZ maxX maxY maxZ", 16.16
constexpr uint16 VIEWER_STR_ERROR = 3;   // why there is no model
// The demo's resource file, for the texture of the textured modes.
constexpr const char* VIEWER_TEXTURE_RES_FILE = "quandrix.tvk";
constexpr uint16 VIEWER_TEXTURE_ID = 5012;

constexpr int32 VIEWER_FRAME_MS = 10;
constexpr int VIEWER_TEXT_CHARS = 160;

// The camera: the model's centre and scale from its bounds, then the orbit
// angles (4096 a turn) and the distance (whole units) in front of the eye.
struct ViewerCamera {
  Vector centre;      // 16.16 model space
  int32 scale;        // 4096 = 1.0: the model scaled to a standard size
  int32 radius;       // whole units, after scaling
  int32 baseDistance; // whole units: the framed distance
  int32 zoom;         // 256 = framed; smaller is nearer
  int32 yaw;
  int32 pitch;
};

struct ViewerSettings {
  int32 renderMode;
  int32 lightingMode;
  int32 cullingMode;
  boolean perspective;
  boolean blending;
  boolean overlay;
};

struct ViewerApp {
  AEEApplet header;  // first: the platform's applet record
  AEEDeviceInfo deviceInfo;
  IBitmap* deviceBitmap;
  I3D* i3d;
  I3DUtil* i3dUtil;
  I3DModel* model;      // none when the front end gave an error
  IBitmap* texture;     // the textured modes' image; none without the resource
  uint32 triangleCount;
  uint32 vertexCount;
  ViewerCamera camera;
  ViewerSettings settings;
  Matrix modelMatrix;
  AEECallback frameTimer;
  uint32 lastFrameStartMs;
  uint32 frameMs;  // between the last two frame starts
  boolean started;
  boolean suspended;
  boolean frameInFlight;
  AECHAR title[VIEWER_TEXT_CHARS];
  AECHAR message[VIEWER_TEXT_CHARS];  // the front end's error, shown instead of a model
  AECHAR line[VIEWER_TEXT_CHARS];     // overlay line being drawn
};

inline IShell* ViewerShell(ViewerApp* app) { return app->header.shell; }
inline IDisplay* ViewerDisplay(ViewerApp* app) { return app->header.display; }

// viewer_start.cpp: objects, the model and what the front end wrote.
boolean StartViewer(ViewerApp* app);
void FreeViewer(ViewerApp* app);

// viewer_camera.cpp
// Centre, scale and framed distance from the model's bounds (16.16).
void FrameBounds(ViewerApp* app, const Vector* low, const Vector* high);
void OrbitCamera(ViewerApp* app, int32 dYaw, int32 dPitch);
void ZoomCamera(ViewerApp* app, boolean nearer);
void ResetCamera(ViewerApp* app);
// The model-view matrix of the current camera; false when I3DUtil refuses.
boolean UpdateModelMatrix(ViewerApp* app);
// The far plane that holds the model at the farthest zoom.
uint16 CameraFarPlane(const ViewerCamera* camera);

// viewer_settings.cpp
boolean ApplyDefaultSettings(ViewerApp* app);
// A number key: true when it named a setting or view action.
boolean HandleSettingKey(ViewerApp* app, uint16 key);
const char* RenderModeName(int32 mode);
const char* LightingModeName(int32 mode);

// viewer_frame.cpp
void ScheduleViewerFrame(ViewerApp* app);
void CancelViewerFrame(ViewerApp* app);
void OnViewerFrame(void* context, const FrameEvent* event);
void DrawViewerMessage(ViewerApp* app);
