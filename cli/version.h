// The version every program prints for --version: the project's version
// from CMake and, when the tree was a git checkout at configure time, the
// commit ("1.0.0 (git 25063af)").
#pragma once

#include <string>

namespace cli {

const char* version();
// "vxmtool 1.0.0 (git 25063af)\n"
std::string versionLine(const char* program);

}  // namespace cli
