/*
 * Builds one JSON object as a single line of text. stateReport writes the counters, then
 * engineFields asks the I3D object for one property after another. A getter that fails, or a null
 * i3d, yields null, so the top-level keys and their order stay the same. JsonLine only places
 * commas and does not check nesting: callers must pair each open with a close and follow each key
 * with one value.
 */
#include "host/state_report.h"

#include <string>

namespace host {

namespace {

// fresh_ means that the next item takes no comma: at the start, after an opening bracket and after
// a key. Writing open, key a, number 1, key b gives {"a":1,"b": with the comma coming from the
// second key.
class JsonLine {
 public:
  // The name is written without escaping, so it must not contain quotes or backslashes; the
  // callers here pass literals.
  void key(const char* name) {
    sep();
    out_ += '"';
    out_ += name;
    out_ += "\":";
    fresh_ = true;
  }
  void number(long long v) {
    sep();
    out_ += std::to_string(v);
  }
  void boolean(bool v) {
    sep();
    out_ += v ? "true" : "false";
  }
  void null() {
    sep();
    out_ += "null";
  }
  void open(char c) {
    sep();
    out_ += c;
    fresh_ = true;
  }
  // Clears fresh_ even after an empty list, so that whatever follows the bracket gets its comma.
  void close(char c) {
    out_ += c;
    fresh_ = false;
  }
  // The fold runs from left to right, so array(1, 2, 3) writes [1,2,3]. The cast lets fields of
  // different integer types share one call.
  template <class... T>
  void array(T... values) {
    open('[');
    (number(static_cast<long long>(values)), ...);
    close(']');
  }
  // Moves the text out, so this is the last call on the object.
  std::string take() { return std::move(out_); }

 private:
  void sep() {
    if (!fresh_) out_ += ',';
    fresh_ = false;
  }
  std::string out_;
  bool fresh_ = true;
};

void colour(JsonLine& j, const Color& c) { j.array(c.r, c.g, c.b, c.a); }

void engineFields(JsonLine& j, I3D* i3d) {
  // Scratch variables are reused by several getters and read only after SUCCESS, so a value left
  // from an earlier property is not printed.
  int32 i = 0;
  j.key("renderMode");
  if (i3d && I3D_GetRenderMode(i3d, &i) == SUCCESS) j.number(i); else j.null();
  j.key("cullingMode");
  if (i3d && I3D_GetCullingMode(i3d, &i) == SUCCESS) j.number(i); else j.null();
  uint16 a = 0, b = 0;
  j.key("focalLength");
  if (i3d && I3D_GetFocalLength(i3d, &a) == SUCCESS) j.number(a); else j.null();
  j.key("viewDepth");
  if (i3d && I3D_GetViewDepth(i3d, &a, &b) == SUCCESS) j.array(a, b); else j.null();
  AEERect rc{};
  j.key("clipRect");
  if (i3d && I3D_GetClipRect(i3d, &rc) == SUCCESS) j.array(rc.x, rc.y, rc.dx, rc.dy); else j.null();
  int32 sx = 0, sy = 0, sfx = 0, sfy = 0;
  j.key("screenMapping");
  if (i3d && I3D_GetScreenMapping(i3d, &sx, &sy, &sfx, &sfy) == SUCCESS) j.array(sx, sy, sfx, sfy);
  else j.null();
  j.key("lightingMode");
  if (i3d && I3D_GetLightingMode(i3d, &i) == SUCCESS) j.number(i); else j.null();

  j.key("lights");
  if (i3d) {
    j.open('[');
    for (int32 which : {LIGHT_DIFFUSED, LIGHT_SPECULAR}) {
      Light light{};
      // An unreadable light still takes its place as null, which keeps the diffused light first
      // and the specular one second.
      if (I3D_GetLight(i3d, which, &light) != SUCCESS) {
        j.null();
        continue;
      }
      j.open('{');
      j.key("which");
      j.number(light.which);
      j.key("color");
      colour(j, light.color);
      j.key("direction");
      j.array(light.direction.x, light.direction.y, light.direction.z);
      j.close('}');
    }
    j.close(']');
  } else {
    j.null();
  }

  Material m{};
  j.key("material");
  if (i3d && I3D_GetMaterial(i3d, &m) == SUCCESS) {
    j.open('{');
    j.key("color");
    colour(j, m.color);
    j.key("shininess");
    j.number(m.shininess);
    j.key("emissive");
    j.number(m.emissive);
    j.close('}');
  } else {
    j.null();
  }

  Texture t{};
  j.key("texture");
  if (i3d && I3D_GetTexture(i3d, &t) == SUCCESS) {
    j.open('{');
    j.key("wrapS");
    j.number(t.Wrap_s);
    j.key("wrapT");
    j.number(t.Wrap_t);
    j.key("borderColorIndex");
    j.number(t.BorderColorIndex);
    j.key("imageId");
    BitmapInfo info{};
    // A resource id of 0 is reported as null, just like a texture without an image.
    if (t.image != nullptr && IBITMAP_GetInfo(t.image, &info) == SUCCESS && info.resourceId != 0) {
      j.number(info.resourceId);
    } else {
      j.null();
    }
    j.close('}');
  } else {
    j.null();
  }

  boolean on = 0;
  j.key("blending");
  if (i3d && I3D_IsEnabled(i3d, Blending, &on) == SUCCESS) j.boolean(on != 0); else j.null();
  j.key("perspectiveCorrection");
  if (i3d && I3D_IsEnabled(i3d, Perspective_Correction, &on) == SUCCESS) j.boolean(on != 0);
  else j.null();

  Matrix mv{};
  j.key("modelView");
  if (i3d && I3D_GetModelViewTransform(i3d, &mv) == SUCCESS) {
    j.open('[');
    for (int32 w : mv.m) j.number(w);
    j.close(']');
  } else {
    j.null();
  }
}

}  // namespace

std::string stateReport(std::uint32_t uptimeMs, std::uint64_t frames, int liveObjects, I3D* i3d) {
  JsonLine j;
  j.open('{');
  j.key("uptimeMs");
  j.number(uptimeMs);
  j.key("frames");
  j.number(static_cast<long long>(frames));
  j.key("liveObjects");
  j.number(liveObjects);
  engineFields(j, i3d);
  j.close('}');
  return j.take();
}

}  // namespace host
