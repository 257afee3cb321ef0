/*
 * Implements bitmaps behind the IBitmap function table, with pixels and palette in vectors that
 * each object owns. Calls come in through kVtbl, and getInfo passes them to info(), whose result
 * points into those vectors rather than copying them. On its last release a bitmap is deleted or,
 * if it has a recycler, handed over for canHold and reload to fit it to another image.
 */
#include "host/bitmap_object.h"

#include "host/bitmap_recycler.h"
#include "host/resource_file.h"

namespace host {

namespace {

int getInfo(IBitmap* self, BitmapInfo* info) {
  if (info == nullptr) return EBADPARM;
  *info = static_cast<BitmapObject*>(self)->info();
  return SUCCESS;
}

}  // namespace

// The address of this table doubles as the type tag that from() checks before its downcast.
const IBitmapVtbl BitmapObject::kVtbl = {objectAddRef<BitmapObject, IBitmap>,
                                         objectRelease<BitmapObject, IBitmap>, getInfo};

BitmapObject::BitmapObject(LiveObjects& live, int width, int height)
    : IBitmap{&kVtbl},
      HostObject(live, "IBitmap"),
      width_(width),
      height_(height),
      format_(BITMAP_FORMAT_RGB565),
      pitch_(width * 2),
      pixels_(static_cast<std::size_t>(width) * height * 2) {}

BitmapObject::BitmapObject(LiveObjects& live, const ResourceBitmap& image,
                           BitmapRecycler* recycler)
    : IBitmap{&kVtbl},
      HostObject(live, "IBitmap"),
      width_(image.width),
      height_(image.height),
      format_(image.format),
      pitch_(image.format == BITMAP_FORMAT_RGB565 ? image.width * 2 : image.width),
      pixels_(image.pixels),
      palette_(image.palette),
      resourceId_(image.id),
      recycler_(recycler) {}

BitmapObject::~BitmapObject() {
  // The slot may point to another bitmap by now, so it is cleared only while it still holds this
  // one.
  if (weakSlot_ != nullptr && *weakSlot_ == this) *weakSlot_ = nullptr;
}

void BitmapObject::lastReleased() {
  if (recycler_ == nullptr) {
    delete this;
    return;
  }
  // A kept bitmap is not destroyed, so it leaves the live count here and reload() enters it again.
  leaveLiveCount();
  recycler_->keep(this);
}

bool BitmapObject::canHold(const ResourceBitmap& image) const {
  // Capacity counts, not size: pixel storage that grew to 200 bytes and now holds 50 still takes
  // 150.
  return recycler_ != nullptr && format_ == image.format &&
         pixels_.capacity() >= image.pixels.size() &&
         palette_.capacity() >= image.palette.size();
}

void BitmapObject::reload(const ResourceBitmap& image) {
  width_ = image.width;
  height_ = image.height;
  format_ = image.format;
  // Bytes per row: a width of 10 gives 20 in RGB565, otherwise 10.
  pitch_ = image.format == BITMAP_FORMAT_RGB565 ? image.width * 2 : image.width;
  pixels_.assign(image.pixels.begin(), image.pixels.end());  // within capacity: no allocation
  palette_.assign(image.palette.begin(), image.palette.end());
  resourceId_ = image.id;
  rejoinLiveCount();
}

BitmapObject* BitmapObject::from(IBitmap* bitmap) {
  if (bitmap == nullptr || bitmap->pvt != &kVtbl) return nullptr;
  return static_cast<BitmapObject*>(bitmap);
}

BitmapInfo BitmapObject::info() const {
  BitmapInfo i{};
  i.width = width_;
  i.height = height_;
  i.format = format_;
  i.pitch = pitch_;
  i.pixels = const_cast<std::uint8_t*>(pixels_.data());
  i.palette = palette_.empty() ? nullptr : palette_.data();
  i.paletteSize = static_cast<std::int32_t>(palette_.size());
  i.resourceId = resourceId_;
  return i;
}

}  // namespace host
