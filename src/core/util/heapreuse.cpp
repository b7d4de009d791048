#include "core/util/heapreuse.h"

#include <malloc.h>

namespace util {

void keepFreedBuffersInHeap() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace util
