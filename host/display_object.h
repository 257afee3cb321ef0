// The display: text, rectangles, frames, bit-blits, colours, fonts,
// clipping and updates, drawn into the shared device bitmap.
#pragma once

#include <array>

#include "applet/platform/idisplay.h"
#include "host/host_object.h"
#include "host/rect.h"
#include "host/surface.h"
#include "host/text_trace.h"

namespace host {

struct HostContext;
class BitmapObject;
class FontObject;
struct BakedFont;

// Colour items the display knows (IDISPLAY_SetColor); values 1 to 255 given
// where a colour is expected name one of them.
enum DisplayColourItem : unsigned {
  kItemBackground = 0,
  kItemText = 1,        // CLR_USER_TEXT
  kItemFrame = 2,
  kItemSysItem = 6,     // item background (CLR_SYS_ITEM)
  kItemSysItemText = 7,
  kItemSysSelBack = 8,
  kItemSysSelText = 9,
  kItemSysTitle = 10,
  kItemSysTitleText = 11,
  kItemCount = 16,
};

// The colours of the platform's own look, shared with the menus.
RGBVAL defaultItemColour(unsigned item);

class DisplayObject : public IDisplay, public HostObject {
 public:
  explicit DisplayObject(HostContext& ctx);
  ~DisplayObject() override;

  static DisplayObject* from(IDisplay* display);

  int fontMetrics(uint32 fontId, int* ascent, int* descent);
  int measureText(uint32 fontId, const AECHAR* text, int count, int maxWidth, int* fits);
  int drawText(uint32 fontId, const AECHAR* text, int count, int x, int y, const AEERect* rc,
               uint32 flags);
  void drawRect(const AEERect* rc, RGBVAL frame, RGBVAL fill, uint32 flags);
  int drawFrame(AEERect* rc, int32 style, RGBVAL fill);
  void bitBlt(int x, int y, int dx, int dy, IBitmap* src, int xSrc, int ySrc, int32 rop);
  RGBVAL setColor(uint32 item, RGBVAL colour);
  IFont* setFont(uint32 fontId, IFont* font);
  void setClipRect(const AEERect* rc);
  void getClipRect(AEERect* rc) const;
  int getDeviceBitmap(IBitmap** out);
  void update();

  // For the menus, which draw through the display they were given.
  Surface surface();
  const BakedFont* font(uint32 fontId) const;
  // A colour value or colour item to a pixel; false for "no colour".
  bool resolve(RGBVAL colour, std::uint16_t* pixel) const;
  // 0xFFFFFFFF as a fill: the background.
  std::uint16_t resolveFill(RGBVAL colour) const;
  HostContext& context() { return ctx_; }
  // The text on the screen, for layout tests (off until enabled).
  TextTrace& textTrace() { return trace_; }

 private:
  static const IDisplayVtbl kVtbl;
  IFont** slot(uint32 fontId);

  HostContext& ctx_;
  BitmapObject* device_;
  std::array<RGBVAL, kItemCount> colours_;
  FontObject* systemNormal_;
  FontObject* systemBold_;
  IFont* normal_;  // installed, one reference held
  IFont* bold_;
  Rect clip_;
  TextTrace trace_;
};

}  // namespace host
