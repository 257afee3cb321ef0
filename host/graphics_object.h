// The 2-D graphics object: points (squares of the point size) and lines in
// an RGBA colour, with its own clip, drawn into the device bitmap.
#pragma once

#include "applet/platform/igraphics.h"
#include "host/host_object.h"
#include "host/rect.h"

namespace host {

struct HostContext;
class BitmapObject;

class GraphicsObject : public IGraphics, public HostObject {
 public:
  explicit GraphicsObject(HostContext& ctx);
  ~GraphicsObject() override;

  RGBVAL setColor(uint8 r, uint8 g, uint8 b, uint8 a);
  void getColor(uint8* r, uint8* g, uint8* b, uint8* a) const;
  uint8 setPointSize(uint8 size);
  uint8 pointSize() const { return pointSize_; }
  int setClip(const AEEClip* clip);
  int getClip(AEEClip* clip) const;
  int drawPoint(const AEEPoint* p);
  int drawLine(const AEELine* l);
  void update();

 private:
  static const IGraphicsVtbl kVtbl;
  HostContext& ctx_;
  BitmapObject* device_;
  uint8 r_ = 0, g_ = 0, b_ = 0, a_ = 255;
  uint8 pointSize_ = 1;
  Rect clip_;
};

}  // namespace host
