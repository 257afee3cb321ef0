// Bytes of heap in use by the whole process, from the allocator itself (the
// sanitizer's allocator in the sanitizer build, glibc's otherwise).
#pragma once

#include <cstddef>

namespace reliability {

std::size_t HeapBytesInUse();

}  // namespace reliability
