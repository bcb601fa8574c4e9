// Dropping one block of a tiled image from outside any pixel loop.
#pragma once

class KxVOffscreen;

// Gives the block's memory and swap space back to the pool so that it reads as
// never written, and answers 1. A block that is still locked in the pool (the
// block under the cursor of a lock somebody holds) keeps its memory, because
// its holder keeps addresses into it: it is erased in place instead and the
// answer is 0, as it is for a block that does not exist or an invalid index.
int kxReleaseBlock(KxVOffscreen& image, int index);
