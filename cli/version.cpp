/*
 * Picks the version text from build macros at compile time; versionLine puts the program's name
 * before it.
 */
#include "cli/version.h"

#ifndef QUANDRIX_VERSION
#error "QUANDRIX_VERSION comes from the CMake project version"
#endif
#ifndef QUANDRIX_COMMIT
#define QUANDRIX_COMMIT ""
#endif

namespace cli {

const char* version() {
  // sizeof counts the terminating NUL, so a size of 1 means no commit text.
  return sizeof(QUANDRIX_COMMIT) > 1 ? QUANDRIX_VERSION " (git " QUANDRIX_COMMIT ")"
                                     : QUANDRIX_VERSION;
}

std::string versionLine(const char* program) {
  return std::string(program) + " " + version() + "\n";
}

}  // namespace cli
