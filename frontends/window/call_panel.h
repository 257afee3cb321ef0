// The call inspector's panel (F2): the calls of the frame on screen, in
// order, and the engine state (the runner's `state` fields), drawn as text
// into a picture that the window shows beside the keypad.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "frontends/tour/picture.h"
#include "frontends/window/label_font.h"

namespace host {
class FrameCalls;
class Handset;
struct TraceCall;
}  // namespace host

namespace frontends {

// The calls of one engine frame in the ring: at(first) to at(first + count - 1).
struct FrameSpan {
  std::uint64_t frame = 0;
  std::size_t first = 0, count = 0;
  std::size_t later = 0;  // calls after it, of the next frame being built
};

// The frame whose picture is on screen: the newest frame when it holds its
// I3D_StartFrame or no engine frame came before it (a menu); otherwise the
// frame before it, whose I3D_StartFrame drew the picture, while the newest
// one is still being built (its calls counted in `later`).
FrameSpan shownFrame(const host::FrameCalls& calls);

// One call compactly: `I3D_SetLight {..} -> 0`; the arguments in full when
// the line fits maxWidth at px.
std::string callLine(const host::TraceCall& call, LabelFont& font, int px, int maxWidth);

class CallPanel {
 public:
  explicit CallPanel(LabelFont& font) : font_(font) {}

  // A new picture for the layout; the next refresh draws it.
  void resize(int width, int height, int unit);
  // Draws the panel again when the handset made calls since it was last
  // drawn (or it was resized); true when it did.
  bool refresh(const host::Handset& handset);

  // Moves the list by lines (down for more than 0); kept across frames,
  // since a page's frames make the same calls in the same order.
  void scroll(int lines);
  // The first call listed (0: the frame's first).
  std::size_t firstListed() const { return firstListed_; }

  const Picture* picture() const { return picture_.get(); }
  const FrameSpan& shown() const { return shown_; }

 private:
  void draw(const host::Handset& handset);
  // Lines of text from y on; false when the panel is full.
  bool line(int* y, const std::string& text, std::uint32_t rgb);
  int flowState(int y, const std::string& stateJson, bool measureOnly);

  LabelFont& font_;
  std::unique_ptr<Picture> picture_;
  int px_ = 11, lineH_ = 13, pad_ = 4;
  bool stale_ = true;
  std::uint64_t seen_ = 0;  // calls seen when last drawn
  FrameSpan shown_;
  long offset_ = 0;  // the scroll position asked for, clamped when drawn
  std::size_t firstListed_ = 0;
};

}  // namespace frontends
