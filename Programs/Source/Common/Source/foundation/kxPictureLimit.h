// The most memory a picture from outside (a file to import, a web page's
// picture, a model's texture, the clipboard) may take decoded, checked against
// the size its header announces before a pixel is read: a few hundred bytes
// may announce gigabytes, which the decoders would take and then fill for
// seconds. 1 GiB holds a B4 page at 1200 dpi in colour.
#pragma once

#include <cstdint>

#include "kxErrorCodes.h"
#include "kxThrowError.h"

constexpr uint64_t kxMaxPictureBytes = uint64_t(1) << 30;

// Whether a picture of width x height pixels of bitsPerPixel (1 to 64) fits.
constexpr bool kxPictureFits(int64_t width, int64_t height, unsigned bitsPerPixel) {
  if (width <= 0 || height <= 0 || bitsPerPixel == 0 || bitsPerPixel > 64) return false;
  const uint64_t most = kxMaxPictureBytes * 8 / bitsPerPixel;  // pixels
  return uint64_t(width) <= most && uint64_t(height) <= most / uint64_t(width);
}

// Throws KXERR_PICTURE_TOO_LARGE ("the picture is too large to be read") for
// a picture that does not fit; file (may be empty) leads its message.
inline void kxCheckPictureSize(int64_t width, int64_t height, unsigned bitsPerPixel, const char* file = "") {
  if (width > 0 && height > 0 && !kxPictureFits(width, height, bitsPerPixel))
    kxThrowError(KXERR_PICTURE_TOO_LARGE, KXALERT_FROM_CODE, file ? file : "", "", "", "", "");
}
