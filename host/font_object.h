// Font objects (the page, normal and bold classes): a baked font behind the
// IFont interface, installed into the display with IDISPLAY_SetFont.
#pragma once

#include "applet/platform/ifont.h"
#include "host/baked_font.h"
#include "host/host_object.h"

namespace host {

class FontObject : public IFont, public HostObject {
 public:
  FontObject(LiveObjects& live, const BakedFont& font);

  static FontObject* from(IFont* font);  // none when not one of ours
  const BakedFont& baked() const { return font_; }

 private:
  static const IFontVtbl kVtbl;
  const BakedFont& font_;
};

}  // namespace host
