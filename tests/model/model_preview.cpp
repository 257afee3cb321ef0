// Renders the three demo models with the scenes' placements through the real
// host and engine and writes one PNG each, to look at them:
//   model_preview OUT_DIR
#include <cstdio>
#include <string>

#include "applet/platform/i3d.h"
#include "applet/platform/i3dmodel.h"
#include "applet/platform/i3dutil.h"
#include "applet/platform/idisplay.h"
#include "applet/platform/ishell.h"
#include "applet/scene/model/mesh.h"
#include "host/handset.h"

namespace {

// One picture to make: the model, the PNG's name, and its placement. Translations count 65536 to
// the unit, divisor shrinks the matrix diagonal, and an angle of 0 leaves the rotation out.
struct View {
  const char* file;
  const char* png;
  Vector translation;
  int divisor;
  int angleAboutX;
  bool lit;
  bool textured;
};

// The order matters: the loop never undoes the lights and material set for the sphere, so the
// ladybug views stand before it and a view added after it inherits them.
constexpr View kViews[] = {
    {"ladybug.vxm", "ladybug_transform.png", {0, -40 * 65536, 600 * 65536}, 1, 0, false, false},
    {"ladybug.vxm", "ladybug_projection.png", {0, -40 * 65536, 600 * 65536}, 1, 2048, false, false},
    {"sphere.vxm", "sphere.png", {0, -40 * 65536, 512 * 65536}, 6, 0, true, false},
    {"field2.vxm", "field.png", {0, -100 * 65536, 128 * 65536}, 1, 341, false, true},
};

// Keeps only the latest event type. main() sets the variable to 0 before each frame and reads 0 as
// "nothing yet".
void onFrame(void* context, const FrameEvent* event) {
  *static_cast<int*>(context) = event->type;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: model_preview OUT_DIR\n");
    return 2;
  }
  const std::string out = argv[1];
  host::Handset handset;
  IShell* shell = handset.shell();
  IDisplay* display = nullptr;
  I3D* i3d = nullptr;
  I3DUtil* util = nullptr;
  ISHELL_CreateInstance(shell, CLASS_DISPLAY, reinterpret_cast<void**>(&display));
  ISHELL_CreateInstance(shell, CLASS_I3D, reinterpret_cast<void**>(&i3d));
  ISHELL_CreateInstance(shell, CLASS_I3DUTIL, reinterpret_cast<void**>(&util));
  // The creation results are not looked at above; the pointers start as null, and this one check
  // covers all three.
  if (!display || !i3d || !util) {
    std::fprintf(stderr, "model_preview: cannot create the engine objects\n");
    return 1;
  }
  IBitmap* screen = nullptr;
  IDISPLAY_GetDeviceBitmap(display, &screen);
  I3D_SetDestination(i3d, screen);
  int lastEvent = 0;
  I3D_SetFrameCallback(i3d, onFrame, &lastEvent);
  const AEERect scene{0, 0, 176, 145};
  I3D_SetClipRect(i3d, &scene);
  // 88 and 72 are the middle of the 176 by 145 scene, rounded down.
  I3D_SetScreenMapping(i3d, 4096, 4096, 88, 72);
  I3D_SetFocalLength(i3d, 256);
  int status = 0;
  for (const View& view : kViews) {
    I3DModel* model = nullptr;
    ISHELL_CreateInstance(shell, CLASS_I3DMODEL, reinterpret_cast<void**>(&model));
    if (!model || I3DModel_Load(model, view.file) != SUCCESS) {
      std::fprintf(stderr, "model_preview: cannot load %s\n", view.file);
      return 1;
    }
    SetModelShading(model, true);
    if (view.lit) {
      Vector in{2000, 3000, 65536}, unit{};
      I3DUtil_GetUnitVector(util, &in, &unit);
      for (int which : {LIGHT_DIFFUSED, LIGHT_SPECULAR}) {
        Light light{which, {255, 127, 100, 0}, {unit.x * 4, unit.y * 4, unit.z * 4}};
        I3D_SetLight(i3d, &light);
      }
      Material material{{248, 191, 36, 255}, 50, 5};
      I3D_SetMaterial(i3d, &material);
    }
    if (view.textured) {
      auto* image = static_cast<IBitmap*>(
          ISHELL_LoadResObject(shell, "quandrix.tvk", 5015, CLASS_BITMAP));
      // Without the resource the field is still rendered, just untextured. The model holds its own
      // reference, so the image can be released at once.
      if (image) {
        Texture texture{0, 0, WRAP_REPEAT, WRAP_REPEAT, 255, image};
        I3DModel_SetTexture(model, &texture, 0);
        IBITMAP_Release(image);
      }
    }
    Matrix m{};
    I3DUtil_SetIdentityMatrix(util, &m);
    I3DUtil_SetTranslationMatrix(util, &view.translation, &m);
    // Scales before the rotation is multiplied in, while the scale still sits in the diagonal
    // alone.
    for (int w : {0, 5, 10}) m.m[w] /= view.divisor;
    if (view.angleAboutX) {
      Matrix r{};
      I3DUtil_GetRotateMatrix(util, view.angleAboutX, &r, 0);
      I3DUtil_MatrixMultiply(util, &m, &r);
    }
    // All views share one screen bitmap, so the background is painted anew before each frame.
    IDISPLAY_DrawRect(display, nullptr, 0x80808000u, 0xC0C0C000u, 2);
    I3D_ResetFrame(i3d);
    I3DModel_SetModelViewTransform(model, &m, -1);
    I3DModel_Draw(model, i3d);
    // Has to be cleared before the frame starts; a DONE left from the previous view would end the
    // wait below immediately.
    lastEvent = 0;
    I3D_StartFrame(i3d);
    for (int i = 0; i < 100 && lastEvent == 0; ++i) handset.advance(1);
    IDISPLAY_UpdateEx(display, false);
    handset.runDue();
    std::string error;
    // The PNG is written only if the frame finished. A failure is reported and remembered in the
    // exit status, and the remaining views are still rendered.
    if (lastEvent != FRAME_EVENT_DONE || !handset.writeScreenPng(out + "/" + view.png, &error)) {
      std::fprintf(stderr, "model_preview: %s: frame event %d %s\n", view.png, lastEvent,
                   error.c_str());
      status = 1;
    }
    I3DModel_Release(model);
  }
  // Released in the reverse of the order they were obtained, while the handset still exists.
  IBITMAP_Release(screen);
  I3DUtil_Release(util);
  I3D_Release(i3d);
  IDISPLAY_Release(display);
  return status;
}
