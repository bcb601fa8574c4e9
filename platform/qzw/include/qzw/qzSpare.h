// Freed large movable blocks kept by the utility library.
//
// Movable blocks of 256 KB and more that are freed stay with the process, up
// to a limit in all (64 MB unless set), and serve the next allocation of the
// same size, cleared like new memory: memory taken from the system again costs
// a page fault per page. Blocks resized by qzReAlloc are not kept.
#pragma once

#include <cstddef>

// Lowering the limit frees the kept blocks above it, the oldest first.
void qzSetSpareLimit(size_t bytes);
size_t qzGetSpareLimit();
size_t qzGetSpareBytes();  // bytes kept now
