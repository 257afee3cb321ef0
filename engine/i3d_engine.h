// The I3D object (CLASS_I3D): render state, vertex work, triangle
// drawing and frames. I3DEngine is the state behind one object; the
// operation table in i3d_engine.cpp forwards to it.
#pragma once

#include <cstdint>
#include <vector>

#include "../applet/platform/i3d.h"
#include "clipping.h"
#include "closed_parts.h"
#include "depth_buffer.h"
#include "engine_host.h"
#include "frame_store.h"
#include "lighting.h"
#include "model_draw.h"
#include "rasterizer.h"
#include "render_state.h"
#include "shown_faces.h"
#include "submitted_lists.h"
#include "texture.h"
#include "transform.h"

namespace engine {

// Frame error codes (FrameEvent.errorCode with type 4).
inline constexpr std::int16_t kFrameErrorNoDestination = 1;
inline constexpr std::int16_t kFrameErrorBadDestination = 2;  // unreadable or not RGB565
inline constexpr std::int16_t kFrameErrorOverflow = 3;        // the frame store could not grow
inline constexpr std::int16_t kFrameErrorNoMemory = 4;

// Animation events (type 2) come this often while frames are rendered, and
// stop once no frame has started for kAnimationIdleMs.
inline constexpr std::int32_t kAnimationPeriodMs = 20;
inline constexpr std::uint32_t kAnimationIdleMs = 100;

class I3DEngine {
 public:
  explicit I3DEngine(EngineHost& host);
  ~I3DEngine();
  I3DEngine(const I3DEngine&) = delete;
  I3DEngine& operator=(const I3DEngine&) = delete;

  EngineHost& host() { return host_; }
  int setProperty(std::int32_t id, std::int32_t count, const intptr_t* values);
  int getProperty(std::int32_t id, std::int32_t count, const intptr_t* args);
  int setFrameCallback(PFNFRAMECALLBACK callback, void* context);
  int resetFrame();
  int transformVertices(Vertex* out, const Vector* in, std::uint32_t count);
  int computeNormals(VertexNormal* out, const std::uint16_t* indices, std::uint32_t triangleCount,
                     const Vector* positions, std::int32_t primType);
  int lightVertices(Vertex* vertices, const std::uint16_t* indices, std::uint32_t vertexCount,
                    const VertexNormal* normals, std::int32_t primType);
  int draw(const Vertex* vertices, const std::uint16_t* indices, std::uint32_t triangleCount,
           std::uint32_t vertexCount, std::int32_t primType);
  int drawModel(const ModelView& model);
  int startFrame();
  int enable(std::int32_t capability, bool on);
  int isEnabled(std::int32_t capability, boolean* on);

  const RenderState& state() const { return state_; }
  // The rasteriser frames are drawn with (the reference path is for tests
  // that compare the two).
  void setRasterPath(RasterPath path) { rasterPath_ = path; }
  // Whether draws leave out the back faces of closed models that their
  // front faces hide (on unless a test turns it off, to compare with the
  // picture of every face).
  void setLeavesOutBackFaces(bool on) { leavesOutBackFaces_ = on; }
  std::size_t frameTriangleCount() const { return frame_.count(); }

 private:
  int setDestination(IBitmap* bitmap);
  AEERect effectiveClip() const;
  bool beginDraw();  // sets up the clip stage; false when nothing can show
  TriangleStyle meshStyle() const;
  // How a draw leaves out the back faces of a model's closed parts.
  enum class BackFaces {
    kDrawn,     // none left out
    kBySign,    // every part convex and every vertex inside every plane:
                // only the faces in shownFaces_ are stored
    kExamined,  // as examined_ and hiddenBelow_ say
  };
  // For a model drawn opaque: which back faces of its closed parts their
  // part's front faces hide. kExamined: examines the faces (examined_, with
  // each face's area). kBySign: lists the faces to store (shownFaces_).
  // inside: no vertex of the model lies outside a plane.
  BackFaces examineClosedFaces(const ModelView& model, bool inside);
  bool prepareScratch(std::size_t vertices);
  void queueEvent(std::int16_t type, std::int16_t errorCode);
  static void deliverEvents(void* self);
  static void animationTick(void* self);
  void armAnimation();

  EngineHost& host_;
  RenderState state_;
  TextureImage texture_;
  IBitmap* destination_ = nullptr;
  std::int32_t destWidth_ = 0, destHeight_ = 0;
  DepthBuffer depth_;
  RasterPath rasterPath_ = RasterPath::kFast;
  bool leavesOutBackFaces_ = true;
  FrameStore frame_;
  ClipStage clip_;
  LightingStage lighting_;
  SubmittedLists submittedLists_;  // which vertices each submitted list uses
  std::vector<PreparedVertex> prepared_;  // grows only, never per frame once warm
  // A model vertex's light key; once the draw has projected the vertex, its
  // ks holds the lightPacked() word instead of n . h.
  std::vector<LightingStage::LightKey> lightKeys_;
  // A culled list's positions for its winding.
  std::vector<CoarsePoint> coarse_;
  std::vector<std::uint64_t> centreKeys_;  // a list vertex's vertexCentreKey
  // A model vertex's lit colour for the group being drawn (stamp = group),
  // the stamp beside the colour so a corner reads one record.
  struct LitColour {
    std::uint32_t stamp;
    std::uint8_t rgba[4];
  };
  std::vector<LitColour> litColour_;
  // The model being drawn, per closed part: the sign of its front faces'
  // doubled area on screen (0 for the faces in no part); the w below which
  // its back faces are hidden (its front faces' farthest corner less
  // depthMargin(), or INT64_MAX for a convex part: every back face). Per
  // face of a closed
  // part: a back face's nearest corner (largest w, INT64_MAX for a front
  // face), and its doubled signed area, or kCrossesPlane, so that the draw
  // does not work either out again.
  static constexpr std::int64_t kCrossesPlane = INT64_MIN;
  std::vector<std::int32_t> partFrontSign_;
  std::vector<std::int64_t> hiddenBelow_;
  // The two per-face results side by side, so the face loop reads one record.
  struct ExaminedFace {
    std::int64_t nearest;
    std::int64_t area;
  };
  std::vector<ExaminedFace> examined_;
  // kBySign: the faces that show, in face order, so the face loop passes
  // over none of the back faces; and each face's doubled area.
  std::vector<std::uint32_t> shownFaces_;
  std::uint32_t shownCount_ = 0;
  std::vector<std::int64_t> faceAreas_;
  std::uint32_t stamp_ = 0;

  PFNFRAMECALLBACK callback_ = nullptr;
  void* callbackContext_ = nullptr;
  static constexpr int kEventQueue = 16;
  FrameEvent events_[kEventQueue] = {};
  int eventHead_ = 0, eventCount_ = 0;
  bool eventPosted_ = false;
  AEECallback eventCb_{};
  AEECallback animationCb_{};
  bool animationArmed_ = false;
  std::uint32_t lastFrameMs_ = 0;
};

// The state behind an I3D made by CreateI3D.
I3DEngine* engineOf(I3D* i3d);

// Creates an I3D with one reference. Status 0 with *out the object.
int CreateI3D(EngineHost& host, void** out);

}  // namespace engine
