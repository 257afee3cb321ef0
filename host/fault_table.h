// Fault injection: named operations and object creations that must fail,
// once or every time, with a status. Looked up without allocating, since
// the checks sit on per-frame paths.
#pragma once

#include <string>
#include <vector>

#include "host/handset.h"

namespace host {

class FaultTable : public Faults {
 public:
  void failNext(const std::string& operation, int status = 1) override;
  void failAlways(const std::string& operation, int status = 1) override;
  void clear() override;

  // True when operation must fail now (a one-time rule is used up); the
  // rule's status goes to *status when it is given.
  bool shouldFail(const char* operation, int* status = nullptr);
  // "create:0x0100A005" for a class id.
  bool creationFails(unsigned cls, int* status = nullptr);

 private:
  struct Rule {
    std::string operation;
    int status;
    bool always;
  };
  std::vector<Rule> rules_;
};

}  // namespace host
