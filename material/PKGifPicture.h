// GIF pictures of the material service's web pages: the first picture of a
// GIF file (87a or 89a) as a 24-bit image, its transparent colour laid over
// white. giflib is opened when a GIF is first read (most sessions never see
// one); without it GIF pictures are left out of the page.
#pragma once

#include <cstddef>

class KxVOffscreen;

namespace PKTOOL {

// Whether the bytes start as a GIF file does.
bool IsGifPicture(const void* data, size_t size);

// The picture as a new 24-bit image (the caller's), or null for bytes that are
// not a GIF, a damaged or truncated one, one whose picture reaches outside its
// screen, or one larger than maxSide pixels on a side.
KxVOffscreen* DecodeGifPicture(const void* data, size_t size, int maxSide);

}  // namespace PKTOOL
