// A texture as the renderer samples it: the record last set, a reference to
// its image, and the image's texels converted once when it is set.
#pragma once

#include "../applet/platform/i3d_types.h"

namespace engine {

class TextureImage {
 public:
  TextureImage() = default;
  ~TextureImage();
  TextureImage(const TextureImage&) = delete;
  TextureImage& operator=(const TextureImage&) = delete;

  // Holds a reference to texture.image (none is allowed: untextured) and
  // converts its texels; the previous image is let go. Status 0, or
  // non-zero when the image cannot be read or converted: then the texture
  // held before stays, record and image included.
  int set(const Texture& texture);
  void clear();
  bool hasImage() const;
  // The record as last set, with the image it holds.
  const Texture& record() const { return record_; }

 private:
  Texture record_{};
  // Converted texels and sampling state: the renderer's (texture.cpp).
  struct Texels;
  Texels* texels_ = nullptr;

  friend class TextureSampler;
};

}  // namespace engine
