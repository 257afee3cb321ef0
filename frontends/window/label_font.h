// Text for the keypad, the overlay and the window's notices, drawn at any
// pixel size: a FreeType face (DejaVu Sans Bold by default) when it can be
// read, otherwise the host's baked bold font magnified by whole pixels.
#pragma once

#include <string>
#include <string_view>

#include "frontends/tour/picture.h"

namespace frontends {

class LabelFont {
 public:
  explicit LabelFont(const std::string& fontFile);
  ~LabelFont();
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;

  // False when the face could not be read (the baked font stands in).
  bool scalable() const { return face_ != nullptr; }
  // Width and line height of text at a size of px pixels (the em square).
  int width(std::string_view text, int px);
  int lineHeight(int px) const;
  // Text with its line box's top-left at (x, y).
  void draw(Picture& picture, int x, int y, std::string_view text, int px, std::uint32_t rgb);
  // The largest size up to px at which text is at most maxWidth wide (at least 6).
  int fit(std::string_view text, int px, int maxWidth);

 private:
  int bakedMagnification(int px) const;
  bool setSize(int px);

  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
  int size_ = 0;
};

}  // namespace frontends
