// The frame loop and the animation step.
#pragma once

#include "demo_app.h"

constexpr int32 FRAME_TIMER_MS = 10;
constexpr int32 ANIMATION_STEP = 5;

void OnFrameEvent(DemoApp* app, const FrameEvent* event);
// The engine's frame callback, registered with the app as its context.
void OnEngineFrame(void* context, const FrameEvent* event);
void DrawPage(DemoApp* app);
// The render passes report I3D_StartFrame's status: a refused frame stalls
// the loop, and a pending switch is carried out at once.
void NoteFrameStart(DemoApp* app, int status);
// After a key: a stalled loop carries out a pending switch and arms the
// timer again.
void RestartStalledFrameLoop(DemoApp* app);
void StepAnimation(DemoApp* app);
boolean RotateModel(DemoApp* app, int32 dx, int32 dy, int32 dz, const Vector* translation,
                    Matrix* target);
Mesh* GetModelMesh(DemoApp* app, ModelKind kind);
