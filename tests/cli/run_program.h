// Runs a built program as a user does, with or without a display in its
// environment, and keeps its exit status and what it printed.
#pragma once

#include <string>
#include <vector>

namespace cli_test {

struct Output {
  int status = -1;  // -1: killed by a signal or not started
  std::string out, err;
};

enum class Display { kSet, kUnset };

Output runProgram(const std::vector<std::string>& argv, Display display = Display::kUnset);

std::vector<std::string> linesOf(const std::string& text);

}  // namespace cli_test
