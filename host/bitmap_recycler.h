// Resource bitmaps whose last reference is gone, kept so that the next load
// of a picture of the same size reuses their storage instead of allocating
// it again (the applet loads its scene background on every frame). A kept
// bitmap is not a live object.
#pragma once

#include <array>
#include <cstddef>

namespace host {

class BitmapObject;
struct ResourceBitmap;

class BitmapRecycler {
 public:
  // At most this many released bitmaps are kept; a release beyond it lets
  // the one kept longest go.
  static constexpr std::size_t CAPACITY = 4;

  BitmapRecycler() = default;
  ~BitmapRecycler();
  BitmapRecycler(const BitmapRecycler&) = delete;
  BitmapRecycler& operator=(const BitmapRecycler&) = delete;

  // A kept bitmap holding a copy of the image, live again with one
  // reference; none when no kept bitmap has room for it.
  BitmapObject* reuse(const ResourceBitmap& image);
  // Keeps a released bitmap.
  void keep(BitmapObject* bitmap);
  std::size_t kept() const { return count_; }

 private:
  void removeAt(std::size_t i);

  std::array<BitmapObject*, CAPACITY> kept_{};  // oldest first
  std::size_t count_ = 0;
};

}  // namespace host
