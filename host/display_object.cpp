/*
 * Draws text, rectangles, frames and copied bitmaps into the device bitmap for calls that arrive
 * through a function table. Each table entry casts the interface back to the object and calls the
 * matching method. The drawing methods turn colours and font ids into pixels and glyph data, then
 * work on a Surface that carries the current clip rectangle. Clip, item colours and installed
 * fonts persist between calls and shape later ones. Pixels change in the bitmap at once, while
 * update() is what presents them. Several methods first ask the fault injector whether to fail.
 */
#include "host/display_object.h"

#include "host/bitmap_object.h"
#include "host/colour.h"
#include "host/font_object.h"
#include "host/host_context.h"
#include "host/text_painter.h"

namespace host {

RGBVAL defaultItemColour(unsigned item) {
  switch (item) {
    case kItemBackground: return rgbval(255, 255, 255);
    case kItemText: return rgbval(0, 0, 0);
    case kItemFrame: return rgbval(0, 0, 0);
    case kItemSysItem: return rgbval(222, 230, 240);
    case kItemSysItemText: return rgbval(16, 24, 40);
    case kItemSysSelBack: return rgbval(40, 96, 176);
    case kItemSysSelText: return rgbval(255, 255, 255);
    case kItemSysTitle: return rgbval(24, 48, 96);
    case kItemSysTitleText: return rgbval(255, 255, 255);
    default: return rgbval(128, 128, 128);
  }
}

namespace {

DisplayObject* self(IDisplay* d) { return static_cast<DisplayObject*>(d); }

int vGetFontMetrics(IDisplay* d, uint32 font, int* ascent, int* descent) {
  return self(d)->fontMetrics(font, ascent, descent);
}
int vMeasureTextEx(IDisplay* d, uint32 font, const AECHAR* text, int count, int maxWidth,
                   int* fits) {
  return self(d)->measureText(font, text, count, maxWidth, fits);
}
int vDrawText(IDisplay* d, uint32 font, const AECHAR* text, int count, int x, int y,
              const AEERect* rc, uint32 flags) {
  return self(d)->drawText(font, text, count, x, y, rc, flags);
}
void vDrawRect(IDisplay* d, const AEERect* rc, RGBVAL frame, RGBVAL fill, uint32 flags) {
  self(d)->drawRect(rc, frame, fill, flags);
}
int vDrawFrame(IDisplay* d, AEERect* rc, int32 style, RGBVAL fill) {
  return self(d)->drawFrame(rc, style, fill);
}
void vBitBlt(IDisplay* d, int x, int y, int dx, int dy, IBitmap* src, int xs, int ys, int32 rop) {
  self(d)->bitBlt(x, y, dx, dy, src, xs, ys, rop);
}
RGBVAL vSetColor(IDisplay* d, uint32 item, RGBVAL colour) { return self(d)->setColor(item, colour); }
IFont* vSetFont(IDisplay* d, uint32 id, IFont* font) { return self(d)->setFont(id, font); }
void vSetClipRect(IDisplay* d, const AEERect* rc) { self(d)->setClipRect(rc); }
void vGetClipRect(IDisplay* d, AEERect* rc) { self(d)->getClipRect(rc); }
int vGetDeviceBitmap(IDisplay* d, IBitmap** out) { return self(d)->getDeviceBitmap(out); }
void vUpdateEx(IDisplay* d, boolean) { self(d)->update(); }

// Frame style 5 (title): a dark outer and a lighter inner line.
constexpr int kTitleFrameWidth = 2;

}  // namespace

// Filled by position, so the order must match the fields of IDisplayVtbl.
const IDisplayVtbl DisplayObject::kVtbl = {
    objectAddRef<DisplayObject, IDisplay>, objectRelease<DisplayObject, IDisplay>,
    vGetFontMetrics, vMeasureTextEx, vDrawText, vDrawRect, vDrawFrame, vBitBlt, vSetColor,
    vSetFont, vSetClipRect, vGetClipRect, vGetDeviceBitmap, vUpdateEx};

DisplayObject::DisplayObject(HostContext& ctx)
    : IDisplay{&kVtbl},
      HostObject(ctx.live, "IDisplay"),
      ctx_(ctx),
      device_(ctx.acquireDeviceBitmap()),
      systemNormal_(new FontObject(ctx.live, normalFont())),
      systemBold_(new FontObject(ctx.live, boldFont())),
      normal_(systemNormal_),
      bold_(systemBold_),
      clip_{0, 0, ctx.options.screenWidth, ctx.options.screenHeight} {
  for (unsigned i = 0; i < kItemCount; ++i) colours_[i] = defaultItemColour(i);
  // The installed slots hold their own references.
  systemNormal_->addRef();
  // Each system font now has two holders, the display itself and the slot, so setFont can release
  // the slot's reference without ending the font.
  systemBold_->addRef();
}

DisplayObject::~DisplayObject() {
  IFONT_Release(normal_);
  IFONT_Release(bold_);
  systemNormal_->release();
  systemBold_->release();
  device_->release();
}

DisplayObject* DisplayObject::from(IDisplay* display) {
  // The table's address identifies this class, so a display with another table gives null instead
  // of a wrong cast.
  if (display == nullptr || display->pvt != &kVtbl) return nullptr;
  return static_cast<DisplayObject*>(display);
}

Surface DisplayObject::surface() {
  Surface s(device_->pixels565(), ctx_.options.screenWidth, ctx_.options.screenHeight,
            ctx_.options.screenWidth);
  s.setClip(clip_);
  return s;
}

IFont** DisplayObject::slot(uint32 fontId) {
  if (fontId == AEE_FONT_NORMAL) return &normal_;
  if (fontId == AEE_FONT_BOLD) return &bold_;
  return nullptr;
}

const BakedFont* DisplayObject::font(uint32 fontId) const {
  IFont* installed = fontId == AEE_FONT_NORMAL ? normal_ : fontId == AEE_FONT_BOLD ? bold_ : nullptr;
  if (installed == nullptr) return nullptr;
  if (FontObject* ours = FontObject::from(installed)) return &ours->baked();
  // An installed font of another kind has no baked glyphs to hand out, so the system font of that
  // id stands in.
  return fontId == AEE_FONT_BOLD ? &boldFont() : &normalFont();
}

bool DisplayObject::resolve(RGBVAL colour, std::uint16_t* pixel) const {
  if (colour == RGB_NONE) return false;
  // Real colours leave the low byte zero, so 1 to 255 can name items without clashing: 1 is the
  // text item, while 0x0000FF00 is pure red. Zero is black and not the background item. Values
  // from 16 up have no stored colour and get the default grey.
  if (colour >= 1 && colour <= 0xFF) {
    *pixel = rgbvalTo565(colour < kItemCount ? colours_[colour] : defaultItemColour(colour));
    return true;
  }
  *pixel = rgbvalTo565(colour);
  return true;
}

std::uint16_t DisplayObject::resolveFill(RGBVAL colour) const {
  std::uint16_t p;
  if (resolve(colour, &p)) return p;
  // "No colour" still has to give a pixel here, so the current background item is used; drawFrame
  // calls resolve itself and leaves the inside untouched.
  return rgbvalTo565(colours_[kItemBackground]);
}

int DisplayObject::fontMetrics(uint32 fontId, int* ascent, int* descent) {
  int status = EFAILED;
  if (ctx_.faults.shouldFail("IDISPLAY_GetFontMetrics", &status)) return status;
  IFont** s = slot(fontId);
  if (s == nullptr) return EFAILED;
  int height = 0;
  IFONT_GetInfo(*s, &height, ascent, descent);
  return height;
}

int DisplayObject::measureText(uint32 fontId, const AECHAR* text, int count, int maxWidth,
                               int* fits) {
  const BakedFont* f = font(fontId);
  if (f == nullptr) {
    if (fits != nullptr) *fits = 0;
    return 0;
  }
  const TextFit fit = host::measureText(*f, text, count, maxWidth);
  if (fits != nullptr) *fits = fit.count;
  return fit.width;
}

int DisplayObject::drawText(uint32 fontId, const AECHAR* text, int count, int x, int y,
                            const AEERect* rc, uint32 flags) {
  int status = EFAILED;
  if (ctx_.faults.shouldFail("IDISPLAY_DrawText", &status)) return status;
  const BakedFont* f = font(fontId);
  if (f == nullptr || text == nullptr) return EBADPARM;
  const int n = textLength(text, count);
  const int width = host::measureText(*f, text, n, -1).width;
  const Rect box = rc != nullptr ? Rect::from(*rc)
                                 : Rect{0, 0, ctx_.options.screenWidth, ctx_.options.screenHeight};
  // Alignment replaces the x or y passed in. For a box at x 10, 100 wide, and text 40 wide,
  // centring gives 10 + 30 = 40 and right alignment 110 - 40 = 70. With both flags set, right
  // alignment wins because it is applied last.
  if (flags & IDF_ALIGN_CENTER) x = box.x + (box.w - width) / 2;
  if (flags & IDF_ALIGN_RIGHT) x = box.right() - width;
  if (flags & IDF_ALIGN_BOTTOM) y = box.bottom() - f->lineHeight;

  Surface s = surface();
  // With a rectangle the text may leave neither it nor the display's clip; without one only the
  // clip applies.
  if (rc != nullptr) s.setClip(clip_.intersect(box));
  if (!(flags & IDF_TEXT_TRANSPARENT)) {
    const Rect cells = rc != nullptr ? box : Rect{x, y, width, f->lineHeight};
    s.fill(cells, rgbvalTo565(colours_[kItemBackground]));
    trace_.painted(cells.intersect(s.clip()));
  }
  paintText(s, *f, text, n, x, y, rgbvalTo565(colours_[kItemText]));
  if (trace_.enabled()) {
    std::string narrow(static_cast<std::size_t>(n), ' ');
    // Only the low byte of each character is kept, so the trace is exact for codes up to 0xFF.
    for (int i = 0; i < n; ++i) narrow[i] = static_cast<char>(text[i] & 0xFF);
    trace_.drawn({std::move(narrow), f->name, Rect{x, y, width, f->lineHeight},
                  inkBox(*f, text, n, x, y), s.clip(), colours_[kItemText], false});
  }
  return SUCCESS;
}

void DisplayObject::drawRect(const AEERect* rc, RGBVAL frame, RGBVAL fill, uint32 flags) {
  const Rect r = rc != nullptr ? Rect::from(*rc)
                               : Rect{0, 0, ctx_.options.screenWidth, ctx_.options.screenHeight};
  Surface s = surface();
  if (flags & IDF_RECT_FILL) {
    // Filled before the frame is drawn, or the fill would cover the frame's lines.
    s.fill(r, resolveFill(fill));
    trace_.painted(r.intersect(clip_));
  }
  std::uint16_t framePixel;
  if ((flags & IDF_RECT_FRAME) && resolve(frame, &framePixel)) s.frame(r, framePixel);
}

// Draws the border, fills what is left if a colour is given, and hands that inner rectangle back
// through rc for the caller's content.
int DisplayObject::drawFrame(AEERect* rc, int32 style, RGBVAL fill) {
  int status = EFAILED;
  if (ctx_.faults.shouldFail("IDISPLAY_DrawFrame", &status)) return status;
  if (rc == nullptr) return EBADPARM;
  Rect r = Rect::from(*rc);
  Surface s = surface();
  int width = 0;
  if (style == AEE_FT_TITLE) {
    s.frame(r, rgb565(72, 80, 96));
    s.frame({r.x + 1, r.y + 1, r.w - 2, r.h - 2}, rgb565(150, 160, 176));
    width = kTitleFrameWidth;
  } else if (style != 0) {
    s.frame(r, rgbvalTo565(colours_[kItemFrame]));
    width = 1;
  }
  // A 100 by 20 title frame at 0,0 leaves 96 by 16 at 2,2. The lower bound keeps a tiny box from a
  // negative size: 3 wide gives 3 - 4, taken as 0.
  r = {r.x + width, r.y + width, std::max(0, r.w - 2 * width), std::max(0, r.h - 2 * width)};
  std::uint16_t fillPixel;
  if (resolve(fill, &fillPixel)) {
    s.fill(r, fillPixel);
    trace_.painted(r.intersect(clip_));
  }
  *rc = r.toAee();
  return SUCCESS;
}

// Copies src (RGB565 or paletted) clipped to the source, the destination,
// the given size and the clip rectangle.
void DisplayObject::bitBlt(int x, int y, int dx, int dy, IBitmap* src, int xSrc, int ySrc,
                           int32) {
  if (src == nullptr || dx <= 0 || dy <= 0) return;
  BitmapInfo info{};
  if (IBITMAP_GetInfo(src, &info) != SUCCESS || info.pixels == nullptr) return;
  const Rect source{0, 0, info.width, info.height};
  // The source area, moved to where it lands.
  Rect from = Rect{xSrc, ySrc, dx, dy}.intersect(source);
  // Cutting the source on the left moves the landing point by the same amount. With x 10, xSrc -5,
  // dx 20 and a source 8 wide, columns 0 to 7 land at 15; if the clip then starts at 18, five
  // columns remain and sx0 becomes -5 + 8 = 3.
  Rect to{x + (from.x - xSrc), y + (from.y - ySrc), from.w, from.h};
  to = to.intersect(clip_);
  if (to.empty()) return;
  const int sx0 = xSrc + (to.x - x), sy0 = ySrc + (to.y - y);
  trace_.painted(to);
  Surface s = surface();
  const auto* bytes = static_cast<const std::uint8_t*>(info.pixels);
  for (int row = 0; row < to.h; ++row) {
    std::uint16_t* out = s.row(to.y + row) + to.x;
    const std::uint8_t* in = bytes + static_cast<std::size_t>(sy0 + row) * info.pitch;
    if (info.format == BITMAP_FORMAT_RGB565) {
      const auto* in16 = reinterpret_cast<const std::uint16_t*>(in) + sx0;
      for (int i = 0; i < to.w; ++i) out[i] = in16[i];
    } else if (info.format == BITMAP_FORMAT_INDEXED8) {
      for (int i = 0; i < to.w; ++i) {
        const unsigned index = in[sx0 + i];
        // An index beyond the palette, or a bitmap without one, draws black rather than reading
        // past the end.
        out[i] = (info.palette != nullptr && static_cast<int>(index) < info.paletteSize)
                     ? xrgbTo565(info.palette[index])
                     : 0;
      }
    }
  }
}

RGBVAL DisplayObject::setColor(uint32 item, RGBVAL colour) {
  if (item >= kItemCount) return RGB_NONE;
  const RGBVAL previous = colours_[item];
  colours_[item] = colour;
  return previous;
}

IFont* DisplayObject::setFont(uint32 fontId, IFont* font) {
  if (ctx_.faults.shouldFail("IDISPLAY_SetFont")) return nullptr;
  IFont** s = slot(fontId);
  if (s == nullptr || font == nullptr) return nullptr;
  IFont* previous = *s;
  // Taken before the old one is released, so that installing the font already in the slot cannot
  // drop its last reference.
  IFONT_AddRef(font);
  *s = font;
  // The previous font stays usable: the display's own fonts live as long
  // as the display, the applet's as long as the applet holds them.
  IFONT_Release(previous);
  return previous;
}

void DisplayObject::setClipRect(const AEERect* rc) {
  const Rect screen{0, 0, ctx_.options.screenWidth, ctx_.options.screenHeight};
  // Kept within the screen, because bitBlt writes through raw row pointers and relies on clip_ to
  // stay inside the bitmap.
  clip_ = rc != nullptr ? Rect::from(*rc).intersect(screen) : screen;
}

void DisplayObject::getClipRect(AEERect* rc) const {
  if (rc != nullptr) *rc = clip_.toAee();
}

int DisplayObject::getDeviceBitmap(IBitmap** out) {
  int status = EFAILED;
  if (out == nullptr) return EBADPARM;
  *out = nullptr;
  // The output is already null here, so a failed call leaves no stale pointer behind.
  if (ctx_.faults.shouldFail("IDISPLAY_GetDeviceBitmap", &status)) return status;
  device_->addRef();
  *out = device_;
  return SUCCESS;
}

void DisplayObject::update() {
  if (ctx_.faults.shouldFail("IDISPLAY_UpdateEx")) return;
  trace_.updated();
  ctx_.present();
}

}  // namespace host
