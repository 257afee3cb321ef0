/*
 * Turns the handset's recorded calls and its state JSON into a text picture. refresh() compares
 * the number of calls seen with that of the last drawing and, when needed, runs draw(), which
 * picks the frame through shownFrame(), measures the state block with flowState(), fits the call
 * list above it and then draws the state. scroll() only moves the wanted offset and marks the
 * panel stale, leaving the work to the next refresh(). resize() has to come first, since refresh()
 * returns false until a picture exists.
 */
#include "frontends/window/call_panel.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "host/frame_calls.h"
#include "host/handset.h"

namespace frontends {
namespace {

constexpr std::uint32_t kPanelColour = 0x14171B;
constexpr std::uint32_t kHeadColour = 0xFFD070;
constexpr std::uint32_t kCallColour = 0xE0E0E0;
constexpr std::uint32_t kStateColour = 0x90D0FF;
constexpr std::uint32_t kMoreColour = 0xA0A0A0;

// The status is compared as text, and the key is tested for null before strcmp reads it. A start
// with any status but 0 does not count.
bool startedFrame(const host::TraceCall& c) {
  return std::strcmp(c.operation, "I3D_StartFrame") == 0 && c.resultKey != nullptr &&
         std::strcmp(c.resultKey, "status") == 0 && std::strcmp(c.result.data(), "0") == 0;
}

// The block of calls carrying the frame of at(end - 1), ending at end.
FrameSpan blockBefore(const host::FrameCalls& calls, std::size_t end) {
  FrameSpan s;
  if (end == 0) return s;
  s.frame = calls.at(end - 1).frame;
  // Stops at the first call of another frame, so a frame's calls must lie next to each other:
  // frames 7 7 8 8 8 with end 5 give first 2, count 3.
  std::size_t first = end;
  while (first > 0 && calls.at(first - 1).frame == s.frame) --first;
  s.first = first;
  s.count = end - first;
  return s;
}

bool holdsStart(const host::FrameCalls& calls, const FrameSpan& s) {
  for (std::size_t i = s.first; i < s.first + s.count; ++i) {
    if (startedFrame(calls.at(i))) return true;
  }
  return false;
}

// The top-level "key":value pairs of a JSON object, as "key value".
std::vector<std::string> stateFields(const std::string& json) {
  std::vector<std::string> fields;
  int depth = 0;
  std::string current;
  // Only the outermost braces are dropped and only commas at depth 1 split, so
  // {"page":3,"pos":[1,2]} becomes "page 3" and "pos [1,2]".
  for (char c : json) {
    if (c == '{' || c == '[') {
      if (depth++ == 0) continue;
    } else if (c == '}' || c == ']') {
      if (--depth == 0) continue;
    } else if (c == ',' && depth == 1) {
      fields.push_back(current);
      current.clear();
      continue;
    }
    if (depth >= 1) current += c;
  }
  if (!current.empty()) fields.push_back(current);
  for (std::string& f : fields) {
    const std::size_t colon = f.find("\":");
    if (f.size() > 1 && f[0] == '"' && colon != std::string::npos) {
      f = f.substr(1, colon - 1) + " " + f.substr(colon + 2);
    }
  }
  return fields;
}

// The longest prefix of text (at least one character) that fits maxWidth.
std::size_t fittingPrefix(LabelFont& font, std::string_view text, int px, int maxWidth) {
  // Stops at one character even if that is too wide, so that the wrapping loop in flowState()
  // moves on with each pass.
  std::size_t n = text.size();
  while (n > 1 && font.width(text.substr(0, n), px) > maxWidth) --n;
  return n;
}

}  // namespace

FrameSpan shownFrame(const host::FrameCalls& calls) {
  const FrameSpan newest = blockBefore(calls, calls.size());
  if (newest.count == 0 || holdsStart(calls, newest)) return newest;
  // The older block ends where the newest begins. Three calls of frame 7 with its start, then two
  // of frame 8 without one, give frame 7, count 3, later 2.
  FrameSpan before = blockBefore(calls, newest.first);
  if (before.count == 0 || !holdsStart(calls, before)) return newest;
  before.later = newest.count;
  return before;
}

std::string callLine(const host::TraceCall& call, LabelFont& font, int px, int maxWidth) {
  std::string result;
  if (call.resultKey != nullptr) result = std::string(" -> ") + call.result.data();
  const std::string_view args = call.args.data();
  std::string line = call.operation;
  if (!args.empty() && args != "{}") {
    const std::string full = line + " " + std::string(args) + result;
    if (font.width(full, px) <= maxWidth) return full;
    // This short form is not measured here; line() cuts it when it is still too wide.
    line += " {..}";
  }
  return line + result;
}

void CallPanel::resize(int width, int height, int unit) {
  picture_ = std::make_unique<Picture>(std::max(width, 1), std::max(height, 1), kPanelColour);
  // A unit of 2 gives 11 px text and a padding of 4, the values the fields start with.
  px_ = 4 * unit + 3;
  lineH_ = font_.lineHeight(px_);
  pad_ = 2 * unit;
  stale_ = true;
}

bool CallPanel::refresh(const host::Handset& handset) {
  const host::FrameCalls* calls = handset.tracedCalls();
  const std::uint64_t seen = calls != nullptr ? calls->callsSeen() : 0;
  // Without a trace, seen stays 0 and the panel is drawn again only when stale.
  if (!picture_ || (!stale_ && seen == seen_)) return false;
  seen_ = seen;
  stale_ = false;
  draw(handset);
  return true;
}

// The limit comes from the frame last drawn, so the offset stays 0 until one with calls was shown;
// draw() clamps again for the frame it finds.
void CallPanel::scroll(int lines) {
  // From the position asked for, so that notches before the next drawing add up.
  offset_ = std::clamp<long>(offset_ + lines, 0,
                             static_cast<long>(shown_.count > 0 ? shown_.count - 1 : 0));
  stale_ = true;
}

bool CallPanel::line(int* y, const std::string& text, std::uint32_t rgb) {
  // A line without its full height left is not drawn and leaves y where it was.
  if (*y + lineH_ > picture_->height() - pad_) return false;
  const int room = picture_->width() - 2 * pad_;
  std::string shown = text;
  if (font_.width(shown, px_) > room) {
    // The width of the dots is taken off first, so that prefix and dots fit together.
    shown = text.substr(0, fittingPrefix(font_, text, px_, room - font_.width("...", px_))) + "...";
  }
  font_.draw(*picture_, pad_, *y, shown, px_, rgb);
  *y += lineH_;
  return true;
}

// The state's fields side by side as far as they fit, a long one wrapped
// onto lines of its own; the y after the last line.
int CallPanel::flowState(int y, const std::string& stateJson, bool measureOnly) {
  const int room = picture_->width() - 2 * pad_;
  const int gap = font_.width("  ", px_);
  int x = 0;
  bool any = false;
  for (const std::string& field : stateFields(stateJson)) {
    std::string_view rest = field;
    const int w = font_.width(rest, px_);
    // A field that doesn't fit behind the last one starts a new line; one wider than the whole
    // line is then cut up by the loop below, its later pieces indented.
    if (any && x + gap + w > room) {
      y += lineH_;
      x = 0;
    } else if (any) {
      x += gap;
    }
    while (!rest.empty()) {
      const std::size_t n = fittingPrefix(font_, rest, px_, room - x);
      // Measuring takes the same path as drawing, so the height draw() reserves matches the
      // result. Lines past the bottom are skipped but still move y.
      if (!measureOnly && y + lineH_ <= picture_->height() - pad_) {
        font_.draw(*picture_, pad_ + x, y, rest.substr(0, n), px_, kStateColour);
      }
      x += font_.width(rest.substr(0, n), px_);
      rest.remove_prefix(n);
      if (!rest.empty()) {
        y += lineH_;
        x = font_.width("  ", px_);
      }
    }
    any = true;
  }
  return any ? y + lineH_ : y;
}

void CallPanel::draw(const host::Handset& handset) {
  Picture& p = *picture_;
  p.fill(0, 0, p.width(), p.height(), kPanelColour);
  const std::string state = handset.stateJson();
  // The state takes the bottom, the calls what is left above it.
  const int stateH = flowState(0, state, true) + lineH_;
  // Keeps three lines above the state, the heading and two for calls, even if the last state
  // fields then fall off the bottom.
  const int stateTop = std::max(pad_ + 3 * lineH_, p.height() - pad_ - stateH);

  const host::FrameCalls* calls = handset.tracedCalls();
  shown_ = calls != nullptr ? shownFrame(*calls) : FrameSpan{};
  int y = pad_;
  std::string head = "frame " + std::to_string(shown_.frame) + ": " +
                     std::to_string(shown_.count) + (shown_.count == 1 ? " call" : " calls");
  if (shown_.later > 0) head += " (then " + std::to_string(shown_.later) + " of the next)";
  if (calls == nullptr) head = "no call trace";
  line(&y, head, kHeadColour);
  const int room = p.width() - 2 * pad_;
  int fits = std::max(0, (stateTop - y) / lineH_);
  // Scrolled: a line says how many calls are above, one how many below.
  const std::size_t count = shown_.count;
  std::size_t first = static_cast<std::size_t>(
      std::clamp<long>(offset_, 0, static_cast<long>(count > 0 ? count - 1 : 0)));
  // When everything fits there is nothing to scroll, whatever the offset.
  if (count <= static_cast<std::size_t>(fits)) first = 0;
  if (first > 0) {
    line(&y, "... " + std::to_string(first) + " before", kMoreColour);
    --fits;
  }
  const std::size_t left = count - first;
  // One line is held back for the "more" text. With 20 calls, 5 lines and first 4, the "before"
  // line leaves 4, so 3 calls are listed and 13 more reported.
  const std::size_t listed = left <= static_cast<std::size_t>(std::max(fits, 0))
                                 ? left
                                 : static_cast<std::size_t>(std::max(fits - 1, 0));
  // Without a trace the count is 0, so the loop never reaches the null calls.
  for (std::size_t i = 0; i < listed; ++i) {
    line(&y, callLine(calls->at(shown_.first + first + i), font_, px_, room), kCallColour);
  }
  if (listed < left) line(&y, "... " + std::to_string(left - listed) + " more", kMoreColour);
  firstListed_ = first;
  // A short frame shows all from the top but keeps the position for the next long one.
  if (count > static_cast<std::size_t>(fits)) offset_ = static_cast<long>(first);
  y = stateTop;
  line(&y, "engine state", kHeadColour);
  flowState(y, state, false);
}

}  // namespace frontends
