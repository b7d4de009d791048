#pragma once

namespace util {

// Lists and workbooks grow and drop buffers of a few hundred KB by the thousand. By default glibc
// maps and unmaps each on its own, or hands the heap's top back, and every page is faulted in
// anew on the next use; this keeps them in the heap. Call once at the start of a program.
void keepFreedBuffersInHeap();

// For batch work on whole years: the heap grows by 64 MB at once and that stretch is offered to
// the kernel for huge pages, so a workbook or a long list takes a page fault per 2 MB instead of
// per 4 KB (workbook and balance 1.2-1.3x faster). Only touched pages are backed, but in 2 MB
// steps: peak memory grows by up to about 15 MB. Call once, after keepFreedBuffersInHeap.
void offerHeapForHugePages();

}  // namespace util
