// Bitmap objects: the display's device bitmap and images loaded from the
// resource file, which remember their resource id.
#pragma once

#include <cstdint>
#include <vector>

#include "applet/platform/ibitmap.h"
#include "host/host_object.h"

namespace host {

struct ResourceBitmap;
class BitmapRecycler;

class BitmapObject : public IBitmap, public HostObject {
 public:
  // An RGB565 bitmap filled with zeros.
  BitmapObject(LiveObjects& live, int width, int height);
  // A copy of a resource image; with a recycler, kept there once released.
  BitmapObject(LiveObjects& live, const ResourceBitmap& image,
               BitmapRecycler* recycler = nullptr);

  ~BitmapObject() override;

  static BitmapObject* from(IBitmap* bitmap);  // none when not one of ours
  // The pointer is cleared when this bitmap goes (the display's shared
  // device bitmap).
  void clearOnDestroy(BitmapObject** slot) { weakSlot_ = slot; }
  BitmapInfo info() const;
  std::uint16_t* pixels565() { return reinterpret_cast<std::uint16_t*>(pixels_.data()); }

  // Reuse by the recycler: whether the image fits this bitmap's storage
  // without allocating; copying it in makes the bitmap live again with one
  // reference.
  bool canHold(const ResourceBitmap& image) const;
  void reload(const ResourceBitmap& image);

 protected:
  void lastReleased() override;

 private:
  static const IBitmapVtbl kVtbl;
  std::int32_t width_, height_, format_, pitch_;
  std::vector<std::uint8_t> pixels_;
  std::vector<std::uint32_t> palette_;
  std::uint16_t resourceId_ = 0;
  BitmapObject** weakSlot_ = nullptr;
  BitmapRecycler* recycler_ = nullptr;
};

}  // namespace host
