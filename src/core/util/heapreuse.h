#pragma once

namespace util {

// Lists and workbooks grow and drop buffers of a few hundred KB by the thousand. By default glibc
// maps and unmaps each on its own, or hands the heap's top back, and every page is faulted in
// anew on the next use; this keeps them in the heap. Call once at the start of a program.
void keepFreedBuffersInHeap();

}  // namespace util
