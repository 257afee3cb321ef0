/*
 * Keeps drawn texts in a pending list that later paints thin out, until updated makes it the shown
 * list; a paint after that leaves the shown texts alone.
 */
#include "host/text_trace.h"

#include <algorithm>

namespace host {

void TextTrace::enable(bool on) {
  enabled_ = on;
  pending_.clear();
  shown_.clear();
}

void TextTrace::drawn(DrawnText text) {
  if (enabled_) pending_.push_back(std::move(text));
}

void TextTrace::painted(const Rect& area) {
  if (!enabled_ || area.empty()) return;
  std::erase_if(pending_, [&](DrawnText& t) {
    const Rect seen = t.ink.intersect(t.clip);
    const Rect under = seen.intersect(area);
    // A text whose ink is wholly clipped away also ends here and stays.
    if (under.empty()) return false;
    if (under.w == seen.w && under.h == seen.h) return true;
    t.partlyCovered = true;
    return false;
  });
}

void TextTrace::updated() {
  if (!enabled_) return;
  shown_.swap(pending_);
  pending_.clear();
}

}  // namespace host
