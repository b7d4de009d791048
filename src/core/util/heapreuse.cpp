#include "core/util/heapreuse.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace util {

namespace {

constexpr std::size_t kHugePage = 2 << 20;
constexpr std::size_t kHeapReserve = 64 << 20;

}  // namespace

void keepFreedBuffersInHeap() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // Above the reserve of offerHeapForHugePages, so that freeing does not hand it straight back.
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

void offerHeapForHugePages() {
  mallopt(M_TOP_PAD, kHeapReserve);
  // Grows the heap by the reserve now and marks what it grew by, from the next 2 MB boundary.
  // Nothing is marked where the heap did not grow (another allocator, as under the sanitizers).
  const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  void* grow = std::malloc(1 << 20);
  const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t from = (before + kHugePage - 1) & ~(kHugePage - 1);
  if (grow && top > from + kHugePage)
    madvise(reinterpret_cast<void*>(from), (top - from) & ~(kHugePage - 1), MADV_HUGEPAGE);
  std::free(grow);
}

}  // namespace util
