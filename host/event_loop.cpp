/*
 * Keeps armed callbacks and posted events in one list sorted by due time, then by sequence number.
 * Both enter through insert, and runOne takes the front item and either notifies its callback or
 * passes the event to the sink.
 */
#include "host/event_loop.h"

#include <algorithm>
#include <new>

namespace host {

EventLoop::EventLoop() {
  // Room for every timer and event of a busy frame, so that arming in
  // steady state never allocates.
  items_.reserve(256);
}

bool EventLoop::insert(const Item& item) {
  // Equal due times run in the order they were added: 100 with seq 5 goes behind 100 with seq 4.
  auto at = std::upper_bound(items_.begin(), items_.end(), item, [](const Item& a, const Item& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  try {
    items_.insert(at, item);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void EventLoop::cancelThunk(AEECallback* cb) {
  static_cast<EventLoop*>(cb->pmc)->cancel(cb);
}

bool EventLoop::arm(AEECallback* cb, std::uint64_t dueMs) {
  // Arming again moves the callback, so it is never queued twice; if the insert fails it stays
  // disarmed.
  cancel(cb);
  Item item{dueMs, nextSeq_++, cb, 0, 0, 0};
  if (!insert(item)) return false;
  cb->pmc = this;
  cb->pfnCancel = &EventLoop::cancelThunk;
  return true;
}

void EventLoop::cancel(AEECallback* cb) {
  auto it = std::find_if(items_.begin(), items_.end(), [cb](const Item& i) { return i.cb == cb; });
  if (it != items_.end()) items_.erase(it);
  // A cancel function set by some other owner is left alone.
  if (cb->pfnCancel == &EventLoop::cancelThunk) cb->pfnCancel = nullptr;
}

bool EventLoop::isArmed(const AEECallback* cb) const {
  return std::any_of(items_.begin(), items_.end(), [cb](const Item& i) { return i.cb == cb; });
}

bool EventLoop::postEvent(std::uint64_t nowMs, uint16 code, uint16 first, uint32 second) {
  return insert(Item{nowMs, nextSeq_++, nullptr, code, first, second});
}

bool EventLoop::nextDue(std::uint64_t* dueMs) const {
  if (items_.empty()) return false;
  *dueMs = items_.front().due;
  return true;
}

bool EventLoop::runOne(std::uint64_t limitMs, std::uint64_t* dueMs) {
  if (items_.empty() || items_.front().due > limitMs) return false;
  // Copied out first, since the callback may arm or cancel items and shift the list.
  const Item item = items_.front();
  items_.erase(items_.begin());
  *dueMs = item.due;
  if (item.cb != nullptr) {
    // Disarmed before the call, so the notify function may arm it again.
    item.cb->pfnCancel = nullptr;
    if (item.cb->pfnNotify != nullptr) item.cb->pfnNotify(item.cb->pNotifyData);
  } else if (sink_) {
    sink_(item.code, item.first, item.second);
  }
  return true;
}

}  // namespace host
