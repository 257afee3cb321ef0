// Scene set-ups and render passes of the five model kinds.
#pragma once

#include "../core/demo_app.h"

// The set-ups fail only without app, i3d or i3dUtil.
boolean SetupCubeScene(DemoApp* app);
boolean SetupBallScene(DemoApp* app);
boolean SetupSphereScene(DemoApp* app);
boolean SetupFieldScene(DemoApp* app);
boolean SetupLadybugScene(DemoApp* app);
boolean SetupAxisScene(DemoApp* app);

void RenderCube(DemoApp* app);
void RenderBall(DemoApp* app);
void RenderSphere(DemoApp* app);
void RenderField(DemoApp* app);
void RenderLadybug(DemoApp* app);
// Adds to a frame already open and does not start it; RenderLadybug calls it just before
// StartFrame.
void RenderAxes(DemoApp* app);
void DrawSceneBackground(DemoApp* app, uint16 resourceId);
