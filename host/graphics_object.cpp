/*
 * Draws points and lines in a current colour into the host's shared device bitmap, behind a
 * C-style function table. A call through the table enters an adapter, which casts the interface
 * pointer back to the object and forwards to its method. Colour, point size and clip persist
 * between calls and are read at each draw. Drawing reaches only the device bitmap; the screen copy
 * changes when update presents it.
 */
#include "host/graphics_object.h"

#include "host/bitmap_object.h"
#include "host/colour.h"
#include "host/host_context.h"
#include "host/surface.h"

namespace host {

namespace {

GraphicsObject* self(IGraphics* g) { return static_cast<GraphicsObject*>(g); }

RGBVAL vSetColor(IGraphics* g, uint8 r, uint8 gr, uint8 b, uint8 a) {
  return self(g)->setColor(r, gr, b, a);
}
void vGetColor(IGraphics* g, uint8* r, uint8* gr, uint8* b, uint8* a) {
  self(g)->getColor(r, gr, b, a);
}
uint8 vSetPointSize(IGraphics* g, uint8 size) { return self(g)->setPointSize(size); }
uint8 vGetPointSize(IGraphics* g) { return self(g)->pointSize(); }
int vSetClip(IGraphics* g, const AEEClip* clip, uint8) { return self(g)->setClip(clip); }
int vGetClip(IGraphics* g, AEEClip* clip) { return self(g)->getClip(clip); }
int vDrawPoint(IGraphics* g, const AEEPoint* p) { return self(g)->drawPoint(p); }
int vDrawLine(IGraphics* g, const AEELine* l) { return self(g)->drawLine(l); }
void vUpdate(IGraphics* g) { self(g)->update(); }

}  // namespace

const IGraphicsVtbl GraphicsObject::kVtbl = {
    objectAddRef<GraphicsObject, IGraphics>, objectRelease<GraphicsObject, IGraphics>,
    vSetColor, vGetColor, vSetPointSize, vGetPointSize, vSetClip, vGetClip, vDrawPoint,
    vDrawLine, vUpdate};

// Takes one reference on the device bitmap, which the destructor gives back. The clip starts as
// the whole screen.
GraphicsObject::GraphicsObject(HostContext& ctx)
    : IGraphics{&kVtbl},
      HostObject(ctx.live, "IGraphics"),
      ctx_(ctx),
      device_(ctx.acquireDeviceBitmap()),
      clip_{0, 0, ctx.options.screenWidth, ctx.options.screenHeight} {}

GraphicsObject::~GraphicsObject() { device_->release(); }

// The answer packs the earlier colour without its alpha, so a caller that wants to restore the
// alpha too must first read it with getColor.
RGBVAL GraphicsObject::setColor(uint8 r, uint8 g, uint8 b, uint8 a) {
  const RGBVAL previous = rgbval(r_, g_, b_);
  r_ = r;
  g_ = g;
  b_ = b;
  a_ = a;
  return previous;
}

void GraphicsObject::getColor(uint8* r, uint8* g, uint8* b, uint8* a) const {
  if (r != nullptr) *r = r_;
  if (g != nullptr) *g = g_;
  if (b != nullptr) *b = b_;
  if (a != nullptr) *a = a_;
}

uint8 GraphicsObject::setPointSize(uint8 size) {
  const uint8 previous = pointSize_;
  pointSize_ = size;
  return previous;
}

int GraphicsObject::setClip(const AEEClip* clip) {
  int status = EFAILED;
  // An injected fault answers before the argument is looked at, and the clip stays as it was.
  if (ctx_.faults.shouldFail("IGRAPHICS_SetClip", &status)) return status;
  const Rect screen{0, 0, ctx_.options.screenWidth, ctx_.options.screenHeight};
  if (clip == nullptr) {
    clip_ = screen;
    return SUCCESS;
  }
  if (clip->type != CLIPPING_RECT) return EUNSUPPORTED;
  // The clip is stored already cut to the screen, so getClip may report a smaller rectangle than
  // the one set.
  clip_ = Rect{clip->x, clip->y, clip->dx, clip->dy}.intersect(screen);
  return SUCCESS;
}

int GraphicsObject::getClip(AEEClip* clip) const {
  if (clip == nullptr) return EBADPARM;
  clip->type = CLIPPING_RECT;
  clip->x = static_cast<int16>(clip_.x);
  clip->y = static_cast<int16>(clip_.y);
  clip->dx = static_cast<int16>(clip_.w);
  clip->dy = static_cast<int16>(clip_.h);
  return SUCCESS;
}

// Alpha below 255 blends the colour over what is there.
int GraphicsObject::drawPoint(const AEEPoint* p) {
  int status = EFAILED;
  if (ctx_.faults.shouldFail("IGRAPHICS_DrawPoint", &status)) return status;
  if (p == nullptr) return EBADPARM;
  Surface s(device_->pixels565(), ctx_.options.screenWidth, ctx_.options.screenHeight,
            ctx_.options.screenWidth);
  s.setClip(clip_);
  const int size = pointSize_ == 0 ? 1 : pointSize_;
  // Centres the square on the point; for an even size the extra pixel falls to the right and
  // below. With x 10, size 3 covers 9 to 11 and size 4 covers 9 to 12. Size 0 draws like size 1.
  const int x0 = p->x - (size - 1) / 2, y0 = p->y - (size - 1) / 2;
  const std::uint16_t colour = rgb565(r_, g_, b_);
  for (int y = y0; y < y0 + size; ++y) {
    for (int x = x0; x < x0 + size; ++x) s.blend(x, y, colour, a_);
  }
  return SUCCESS;
}

int GraphicsObject::drawLine(const AEELine* l) {
  int status = EFAILED;
  if (ctx_.faults.shouldFail("IGRAPHICS_DrawLine", &status)) return status;
  if (l == nullptr) return EBADPARM;
  Surface s(device_->pixels565(), ctx_.options.screenWidth, ctx_.options.screenHeight,
            ctx_.options.screenWidth);
  s.setClip(clip_);
  s.line(l->sx, l->sy, l->ex, l->ey, rgb565(r_, g_, b_));
  return SUCCESS;
}

void GraphicsObject::update() {
  // There is no status to return, so an injected fault shows only as a screen that keeps its old
  // picture.
  if (ctx_.faults.shouldFail("IGRAPHICS_Update")) return;
  ctx_.present();
}

}  // namespace host
