// "X", "Y" and "Z" next to the arrow tips, projected as the engine projects.
#pragma once

#include "../core/demo_app.h"

struct ScreenPoint {
  int32 x;
  int32 y;
  int32 zero;
};

void DrawAxisLabels(DemoApp* app);
boolean ProjectPoint(DemoApp* app, const Vector* point, const Matrix* matrix, const Vector* shift,
                     ScreenPoint* out);
