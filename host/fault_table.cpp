#include "host/fault_table.h"

#include <cstdio>

namespace host {

void FaultTable::failNext(const std::string& operation, int status) {
  rules_.push_back({operation, status, false});
}

void FaultTable::failAlways(const std::string& operation, int status) {
  rules_.push_back({operation, status, true});
}

void FaultTable::clear() { rules_.clear(); }

bool FaultTable::shouldFail(const char* operation, int* status) {
  for (auto it = rules_.begin(); it != rules_.end(); ++it) {
    if (it->operation != operation) continue;
    if (status != nullptr) *status = it->status;
    if (!it->always) rules_.erase(it);
    return true;
  }
  return false;
}

bool FaultTable::creationFails(unsigned cls, int* status) {
  if (rules_.empty()) return false;
  char name[24];
  std::snprintf(name, sizeof name, "create:0x%08X", cls);
  return shouldFail(name, status);
}

}  // namespace host
