/*
 * Puts a baked font behind the IFont table and recognises its own objects by that table's address.
 */
#include "host/font_object.h"

namespace host {

namespace {

int getInfo(IFont* self, int* height, int* ascent, int* descent) {
  const BakedFont& f = static_cast<FontObject*>(self)->baked();
  if (height != nullptr) *height = f.lineHeight;
  if (ascent != nullptr) *ascent = f.ascent;
  if (descent != nullptr) *descent = f.descent;
  return SUCCESS;
}

}  // namespace

const IFontVtbl FontObject::kVtbl = {objectAddRef<FontObject, IFont>,
                                     objectRelease<FontObject, IFont>, getInfo};

// font is kept by reference, so it must outlive the object.
FontObject::FontObject(LiveObjects& live, const BakedFont& font)
    : IFont{&kVtbl}, HostObject(live, "IFont"), font_(font) {}

FontObject* FontObject::from(IFont* font) {
  // Comparing pvt comes before the cast, which would be invalid for a foreign IFont.
  if (font == nullptr || font->pvt != &kVtbl) return nullptr;
  return static_cast<FontObject*>(font);
}

}  // namespace host
