/*
 * Runs callbacks on a virtual clock that moves only as the queue is run or advanced. Posts and
 * timers share one queue, taken in order of due time, then of posting. It holds bare pointers, so
 * a callback record must stay alive while it is pending.
 */
#include "engine_test_host.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>

namespace enginetest {

bool EngineTestHost::injectFault(const char* operation, int* status) {
  if (faults_.empty()) return false;
  auto it = faults_.find(std::string_view(operation));
  if (it == faults_.end()) return false;
  *status = it->second;
  // A fault fires once; the next call of the same operation goes through.
  faults_.erase(it);
  return true;
}

bool EngineTestHost::readDataFile(const char* name, std::vector<std::uint8_t>* bytes,
                                  std::string* error) {
  std::ifstream in(std::string(QUANDRIX_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  if (!in) {
    *error = "not found";
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void EngineTestHost::schedule(std::int32_t ms, AEECallback* cb) {
  cancel(cb);  // one pending run per record, like the platform's timers
  queue_.push_back(Entry{now_ + static_cast<std::uint32_t>(ms), order_++, cb});
  cb->pfnCancel = &EngineTestHost::cancel;
  cb->pCancelData = this;
}

void EngineTestHost::cancel(AEECallback* cb) {
  // A null pfnCancel marks a record that is not queued, so a new record must start with it null.
  if (cb->pfnCancel == nullptr) return;
  auto* self = static_cast<EngineTestHost*>(cb->pCancelData);
  auto& q = self->queue_;
  q.erase(std::remove_if(q.begin(), q.end(), [cb](const Entry& e) { return e.cb == cb; }), q.end());
  cb->pfnCancel = nullptr;
  cb->pCancelData = nullptr;
}

bool EngineTestHost::runOne(std::uint32_t upTo) {
  auto best = queue_.end();
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (it->due <= upTo && (best == queue_.end() || it->due < best->due ||
                            (it->due == best->due && it->order < best->order))) {
      best = it;
    }
  }
  if (best == queue_.end()) return false;
  const Entry e = *best;
  queue_.erase(best);
  if (e.due > now_) now_ = e.due;
  // The record is unmarked before the call so that the callback can queue it again; clearing it
  // afterwards would leave that new entry impossible to cancel.
  e.cb->pfnCancel = nullptr;
  e.cb->pCancelData = nullptr;
  e.cb->pfnNotify(e.cb->pNotifyData);
  return true;
}

void EngineTestHost::runDue() {
  while (runOne(now_)) {
  }
}

void EngineTestHost::advance(std::uint32_t ms) {
  const std::uint32_t end = now_ + ms;
  while (runOne(end)) {
  }
  // From 1000, advance(10) runs an entry due at 1004 with the clock at 1004, then ends at 1010.
  now_ = end;
}

}  // namespace enginetest
