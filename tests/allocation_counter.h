// Heap allocations counted in a test program: allocation_counter.cpp
// replaces the global operator new of the program it is built into.
#pragma once

namespace testsupport {

// Every operator new call of the program so far.
long allocationsSoFar();

}  // namespace testsupport
