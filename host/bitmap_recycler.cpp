/*
 * Holds released bitmaps in release order, owns them, and hands one back, reloaded, when a new
 * picture fits.
 */
#include "host/bitmap_recycler.h"

#include "host/bitmap_object.h"
#include "host/resource_file.h"

namespace host {

BitmapRecycler::~BitmapRecycler() {
  for (std::size_t i = 0; i < count_; ++i) delete kept_[i];
}

BitmapObject* BitmapRecycler::reuse(const ResourceBitmap& image) {
  // The same picture first, then any with room for it.
  std::size_t found = count_;
  // Runs from newest to oldest and lets a later find replace an earlier one, so without a
  // resourceId match the oldest bitmap with room is taken.
  for (std::size_t i = count_; i-- > 0;) {
    if (!kept_[i]->canHold(image)) continue;
    found = i;
    if (kept_[i]->info().resourceId == image.id) break;
  }
  if (found == count_) return nullptr;
  BitmapObject* bitmap = kept_[found];
  removeAt(found);
  bitmap->reload(image);
  return bitmap;
}

void BitmapRecycler::keep(BitmapObject* bitmap) {
  if (count_ == CAPACITY) {
    delete kept_[0];
    removeAt(0);
  }
  kept_[count_++] = bitmap;
}

void BitmapRecycler::removeAt(std::size_t i) {
  for (; i + 1 < count_; ++i) kept_[i] = kept_[i + 1];
  kept_[--count_] = nullptr;
}

}  // namespace host
