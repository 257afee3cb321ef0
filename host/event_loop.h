// The application thread's one ordered queue: armed callback records
// (timers, resumes, engine posts) and posted events, run in order of due
// time and, at equal times, in order of arming.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "applet/platform/aee_types.h"

namespace host {

class EventLoop {
 public:
  using EventSink = std::function<void(uint16 code, uint16 first, uint32 second)>;

  EventLoop();

  void setEventSink(EventSink sink) { sink_ = std::move(sink); }

  // Arms cb to run at dueMs; re-arms it when it is already armed. Sets
  // cb->pfnCancel until it runs or is cancelled. False when out of memory.
  bool arm(AEECallback* cb, std::uint64_t dueMs);
  // Removes cb if armed and clears its cancel function.
  void cancel(AEECallback* cb);
  bool isArmed(const AEECallback* cb) const;
  // Queues an event for the sink, due at nowMs.
  bool postEvent(std::uint64_t nowMs, uint16 code, uint16 first, uint32 second);

  // Runs the first item due at or before limitMs; false when there is none.
  bool runOne(std::uint64_t limitMs, std::uint64_t* dueMs);
  bool nextDue(std::uint64_t* dueMs) const;
  std::size_t pending() const { return items_.size(); }
  // Forgets every item without touching the records (their owners may be
  // gone already).
  void dropAll() { items_.clear(); }

 private:
  struct Item {
    std::uint64_t due;
    std::uint64_t seq;
    AEECallback* cb;  // none: an event
    uint16 code;
    uint16 first;
    uint32 second;
  };
  bool insert(const Item& item);
  static void cancelThunk(AEECallback* cb);

  std::vector<Item> items_;  // sorted by (due, seq)
  std::uint64_t nextSeq_ = 0;
  EventSink sink_;
};

}  // namespace host
