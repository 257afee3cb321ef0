// The count of live objects: host objects, engine objects and memory blocks
// handed out through the standard-function table, created and not yet
// released. Back to 0 once the applet and its module are gone.
#pragma once

#include <map>
#include <string>

namespace host {

class LiveObjects {
 public:
  void created(const char* kind) { ++byKind_[kind]; ++total_; }
  void released(const char* kind) {
    auto it = byKind_.find(kind);
    if (it == byKind_.end() || it->second == 0) return;  // unknown: not ours
    --it->second;
    --total_;
  }
  int total() const { return total_; }
  // "IMenuCtl=1 block=3" for messages about leaks.
  std::string describe() const {
    std::string out;
    for (const auto& [kind, n] : byKind_) {
      if (n == 0) continue;
      if (!out.empty()) out += ' ';
      out += kind + "=" + std::to_string(n);
    }
    return out;
  }

 private:
  std::map<std::string, int> byKind_;
  int total_ = 0;
};

}  // namespace host
