// Draws a described scene with fixed-function OpenGL into a 16-bit frame held in memory. load
// builds a fresh context around that frame, sets the state that stays constant, and turns each
// draw batch into a vertex and an index buffer; render then sets only the light position, the
// model-view matrix and the per-batch state before drawing. The GL calls act on whichever context
// is current, so load must succeed before render, and this object's context must still be current
// when render or release runs. The frame's storage belongs to the object and must not be resized
// while the context is bound to it.
#define GL_GLEXT_PROTOTYPES 1
#include "mesa_renderer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <cstddef>

namespace meshcompare {

// What render needs for one draw call. The buffers are plain GL names without a destructor, so
// copying a Batch is cheap and release has to delete them.
struct MesaRenderer::Batch {
  GLuint vertexBuffer = 0, indexBuffer = 0;
  GLenum primitive = GL_TRIANGLES;
  GLsizei count = 0;
  bool smooth = true, lit = false, anticlockwise = true;
  TextureUse texture = TextureUse::kNone;
  float material[4] = {};
};

namespace {

float channel(std::uint8_t c) { return static_cast<float>(c) / 255.0f; }

// Our eye space looks down +Z with +Y down the screen; GL's looks down -Z.
// The model-view gets a Z flip, the projection maps GL eye space onto our
// screen mapping: x = sfx + f X / Z * sx, y = sfy + f Y / Z * sy.
void projectionOf(const SceneContent& s, float p[16]) {
  const Projection& q = s.projection;
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  const float n = q.nearZ, f = q.farZ;
  std::fill(p, p + 16, 0.0f);
  // With GL's z = -Z, clip w is Z, so x / w is 2 f sx X / (Z width) - p[8]. Mapped to pixels that
  // gives f sx X / Z + originX. For a width of 176 and originX of 88, p[8] is 0 and the centre of
  // view falls on column 88.
  p[0] = 2 * q.focal * q.scaleX / w;
  p[8] = -(2 * q.originX / w - 1);
  // Negative because our Y grows down the screen while GL's grows up.
  p[5] = -2 * q.focal * q.scaleY / h;
  p[9] = -(1 - 2 * q.originY / h);
  // Maps the near plane to depth -1 and the far plane to 1, the usual GL range, so GL_LESS keeps
  // the nearer surface.
  p[10] = -(f + n) / (f - n);
  p[14] = -2 * f * n / (f - n);
  p[11] = -1;
}

}  // namespace

// Defined here and not in the header because Batch is a complete type only in this file.
MesaRenderer::MesaRenderer() = default;

MesaRenderer::~MesaRenderer() { release(); }

// Does nothing without a context, so it can be called repeatedly. The buffers and the texture go
// first, since their names mean nothing once the context is destroyed.
void MesaRenderer::release() {
  if (context_ == nullptr) return;
  for (Batch& b : batches_) {
    glDeleteBuffers(1, &b.vertexBuffer);
    glDeleteBuffers(1, &b.indexBuffer);
  }
  if (texture_ != 0) glDeleteTextures(1, &texture_);
  batches_.clear();
  texture_ = 0;
  OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
  context_ = nullptr;
}

// Needs a current context; without a string from GL each part becomes "?".
std::string MesaRenderer::rendererName() {
  const GLubyte* s = glGetString(GL_RENDERER);
  const GLubyte* v = glGetString(GL_VERSION);
  return std::string(s ? reinterpret_cast<const char*>(s) : "?") + ", OpenGL " +
         (v ? reinterpret_cast<const char*>(v) : "?");
}

// Can be called again on the same object: the old context is released before its frame is
// reallocated. After a failure no context is left.
bool MesaRenderer::load(const SceneContent& scene, std::string* why) {
  release();
  scene_ = scene;
  // 24 depth bits, no stencil or accumulation buffer, and no context to share objects with.
  OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGB_565, 24, 0, 0, nullptr);
  if (ctx == nullptr) {
    *why = "OSMesaCreateContextExt(RGB_565) failed";
    return false;
  }
  context_ = ctx;
  // Sized before the context is bound, because OSMesa keeps the pointer and draws straight into
  // this memory.
  frame_.assign(static_cast<std::size_t>(scene.width) * scene.height, 0);
  if (!OSMesaMakeCurrent(ctx, frame_.data(), GL_UNSIGNED_SHORT_5_6_5, scene.width, scene.height)) {
    *why = "OSMesaMakeCurrent failed";
    release();
    return false;
  }
  OSMesaPixelStore(OSMESA_Y_UP, 0);  // row 0 at the top, as our frames
  projectionOf(scene, projection_);

  glViewport(0, 0, scene.width, scene.height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glClearColor(1, 1, 1, 1);
  glClearDepth(1.0);
  if (scene.cullBackFaces) glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  if (scene.blending) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  // One directional light: diffuse white (the material gives the colour),
  // specular in the specular light's colour, no ambient.
  const float none[4] = {0, 0, 0, 1};
  // White diffuse light leaves the batch's material colour unchanged. The specular colour comes
  // from the light instead, and render gives the material white specular to match.
  const float white[4] = {1, 1, 1, 1};
  const Color sc = scene.specularLight.color;
  const float specular[4] = {channel(sc.r), channel(sc.g), channel(sc.b), 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
  glLightfv(GL_LIGHT0, GL_AMBIENT, none);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
  glEnable(GL_LIGHT0);
  glEnable(GL_NORMALIZE);  // our engine renormalises scaled normals too
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(projection_);
  // Left selected on purpose: render loads its matrices without choosing a mode.
  glMatrixMode(GL_MODELVIEW);

  if (!scene.texturePixels.empty()) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are packed 16-bit texels. Under the default alignment of 4, a 63-texel row of 126 bytes
    // would be read as 128 and every following row would shift.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, scene.textureWidth, scene.textureHeight, 0, GL_RGB,
                 GL_UNSIGNED_SHORT_5_6_5, scene.texturePixels.data());
    // GL's default minifying filter expects mipmaps, and with only level 0 uploaded the texture
    // would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  for (const DrawBatch& d : scene.batches) {
    Batch b;
    glGenBuffers(1, &b.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, b.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(FloatVertex)),
                 d.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &b.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)),
                 d.indices.data(), GL_STATIC_DRAW);
    b.primitive = d.primitive == Primitive::kFan ? GL_TRIANGLE_FAN
                  : d.primitive == Primitive::kStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
    b.count = static_cast<GLsizei>(d.indices.size());
    b.smooth = d.smooth;
    b.lit = d.lit;
    b.anticlockwise = d.outwardAnticlockwise;
    // A batch that asks for a texture the scene does not have is drawn untextured, so render never
    // binds texture 0 for drawing.
    b.texture = texture_ != 0 ? d.texture : TextureUse::kNone;
    b.material[0] = channel(d.material.r);
    b.material[1] = channel(d.material.g);
    b.material[2] = channel(d.material.b);
    b.material[3] = channel(d.material.a);
    batches_.push_back(b);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  // GL holds an error until it is read, so this one check covers all the calls above.
  if (glGetError() != GL_NO_ERROR) {
    *why = "OpenGL set-up failed";
    release();
    return false;
  }
  return true;
}

void MesaRenderer::render(const Matrix& transform) {
  const SceneContent& s = scene_;
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the scissor. The colour is cleared with it off so the area outside the clip
  // rectangle turns white too; depth matters only inside, where fragments can be drawn.
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  // GL counts scissor rows from the bottom. With a height of 208 and a clip from row 10 that is 50
  // high, the lower edge is 208 - 60 = 148.
  glScissor(s.clip.x, s.height - (s.clip.y + s.clip.dy), s.clip.dx, s.clip.dy);
  glClear(GL_DEPTH_BUFFER_BIT);

  // The light travels along its direction in eye space: GL wants the way to it.
  const Vector& d = s.diffuseLight.direction;
  // 16384 stands for 1.0. All three components are negated to point back at the light, and z once
  // more for the flipped axis, which leaves it positive. The final 0 makes the light directional.
  const float toLight[4] = {-d.x / 16384.0f, -d.y / 16384.0f, d.z / 16384.0f, 0};
  // GL transforms a light position by the current model-view matrix, so identity must be loaded
  // first or the light would turn with the object.
  glLoadIdentity();
  glLightfv(GL_LIGHT0, GL_POSITION, toLight);
  float mv[16];
  modelViewOf(transform, mv);
  for (int c = 0; c < 4; ++c) mv[c * 4 + 2] = -mv[c * 4 + 2];  // Z flip
  glLoadMatrixf(mv);

  const float none[4] = {0, 0, 0, 1};
  const float white[4] = {1, 1, 1, 1};
  const float e = channel(s.material.emissive);
  const float emission[4] = {e, e, e, 1};
  // GL accepts exponents up to 128: a shininess of 40 gives 11, and 508 or more gives 128.
  const float shininess = std::min(128.0f, 1.0f + s.material.shininess / 4.0f);
  glEnableClientState(GL_VERTEX_ARRAY);
  // Array and enable state carries over from one batch to the next, so each branch below also
  // switches off what the other one needs.
  for (const Batch& b : batches_) {
    glBindBuffer(GL_ARRAY_BUFFER, b.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indexBuffer);
    // With a buffer bound, the pointer arguments are byte offsets into it.
    glVertexPointer(3, GL_FLOAT, sizeof(FloatVertex), reinterpret_cast<void*>(offsetof(FloatVertex, position)));
    glShadeModel(b.smooth ? GL_SMOOTH : GL_FLAT);
    glFrontFace(b.anticlockwise ? GL_CCW : GL_CW);
    if (b.lit) {
      glEnable(GL_LIGHTING);
      glEnableClientState(GL_NORMAL_ARRAY);
      glDisableClientState(GL_COLOR_ARRAY);
      glNormalPointer(GL_FLOAT, sizeof(FloatVertex), reinterpret_cast<void*>(offsetof(FloatVertex, normal)));
      glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, none);
      glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, b.material);
      glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
      glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
      glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    } else {
      glDisable(GL_LIGHTING);
      glDisableClientState(GL_NORMAL_ARRAY);
      glEnableClientState(GL_COLOR_ARRAY);
      glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(FloatVertex), reinterpret_cast<void*>(offsetof(FloatVertex, colour)));
    }
    if (b.texture != TextureUse::kNone) {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, texture_);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, b.texture == TextureUse::kReplace ? GL_REPLACE : GL_MODULATE);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, sizeof(FloatVertex), reinterpret_cast<void*>(offsetof(FloatVertex, texCoord)));
    } else {
      glDisable(GL_TEXTURE_2D);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDrawElements(b.primitive, b.count, GL_UNSIGNED_INT, nullptr);
  }
  // Waits for the drawing to end, so the timer measures finished frames and pixels() shows the
  // complete picture.
  glFinish();
}

}  // namespace meshcompare
