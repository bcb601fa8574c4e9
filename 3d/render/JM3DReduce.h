#pragma once
// Area-averaging reductions of a rendered image into a smaller image of the same depth:
// every target pixel is the average of the source area it covers, source pixels cut by
// the area's border weighing by the part inside. Both images must be unlocked.
class KxVOffscreen;

// 8-bit images: the target pixel is the rounded weighted mean of the source values.
// False (nothing written) when either image is missing or not 8 bits deep, or the target
// is larger than the source in either direction or empty.
bool ReduceGrayImage(KxVOffscreen* source, KxVOffscreen* target);

// 2-bit line images (0 transparent, 2 white paper, 3 black ink): the target pixel is ink
// when ink covers at least half of its area, else paper when ink and paper together
// cover at least half, else transparent. False under the same conditions as above, for
// 2-bit images.
bool Reduce2BitImage(KxVOffscreen* source, KxVOffscreen* target);
