// Conversions between tiled images, Windows bitmaps, packed DIBs and JPEG data:
// page thumbnails, material icons and the previews of the document dialogs.
//
// Colour words are 0xAABBGGRR. Images answered are new and the caller's
// (KxVOffscreen::DeleteOffscreen). Failures throw KxException: a codec failure
// its own code (kErrJpegDecode / kErrJpegEncode), a buffer that cannot be
// allocated 8, a damaged DIB 0x2001000B, file errors the platform's code.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/base.h"

class KxFilePath;
class KxHandle;
class KxVOffscreen;
struct BITMAPINFOHEADER;

namespace PKTOOL {

// Error codes of the JPEG helpers.
constexpr int kErrJpegDecode = 0x60011390;  // the data is not a JPEG image the codec can read
constexpr int kErrJpegEncode = 0x60011391;  // the codec could not encode the image


KxVOffscreen* HBitmapToOffscreen(HBITMAP bitmap);
// The handle holds a bottom-up 24-bit packed DIB; answers 1.
int OffscreenToPackedDib(KxHandle& out, KxVOffscreen* image);
// Reads the header at `data` (at least `available` bytes), advancing past it.
// 0 for a compressed DIB, else 1. A header that does not fit throws 0x2001000B.
int ReadDibHeader(const uint8_t*& data, uint32_t available, int& coreFormat, BITMAPINFOHEADER& header);
// A new 24-bit image at 72 dpi, or null for a compressed DIB.
KxVOffscreen* PackedDibToOffscreen(KxHandle& dib, int skip);
// libraryColor 2 (blue, green, red; rows top-down) or 5 (red, green, blue, alpha;
// rows bottom-up). depth -1: 24 for colour 2, 32 for colour 5.
KxVOffscreen* JpegPixelsToOffscreen(int depth, const uint8_t* rows, int width, int height, int channels,
                                    int libraryColor);
// Null when the buffer cannot be allocated.
uint8_t* OffscreenToJpegDib(KxVOffscreen* image);
KxVOffscreen* DecodeJpegBuffer(KxHandle& jpeg, int depth);
void EncodeOffscreenAsJpeg(KxHandle& out, int& byteCount, KxVOffscreen* image, int quality);
void EncodeHBitmapAsJpeg(KxHandle& out, int& byteCount, HBITMAP bitmap, int quality);
KxVOffscreen* ReadJpegFileToOffscreen(const KxFilePath& path, int depth);

// A JPEG file decoded into plain memory: the rows JpegPixelsToOffscreen takes (padded to four
// bytes; blue, green, red top-down, or red, green, blue, alpha bottom-up; after GreyJpegPixels
// one grey byte a pixel top-down).
struct PKJpegPixels {
  int width = 0, height = 0, channels = 0, color = 0;
  std::vector<uint8_t> rows;
};
// Decodes the file at `path` (a file-system path) as ReadJpegFileToOffscreen does, into plain
// memory: it touches no image, pool, window or error state of the program, so a worker thread
// may call it. False when the file cannot be read or is not a JPEG image the codec reads.
bool DecodeJpegFilePixels(const char* path, PKJpegPixels& out);
// Turns the decoded colour rows into grey rows, each pixel the grey an 8-bit image stores for
// its colour (plain memory: a worker thread may call it). Grey rows give the same 8-bit image
// as the colour rows did, with only their copying left for the user-interface thread.
void GreyJpegPixels(PKJpegPixels& pixels);
// The image ReadJpegFileToOffscreen gives for the file those pixels came from (UI thread).
KxVOffscreen* JpegPixelsToOffscreen(const PKJpegPixels& pixels, int depth);
// The target is replaced only by a complete file; a failed encoding leaves it as it was.
void WriteOffscreenAsJpegFile(const KxFilePath& path, uint32_t creator, KxVOffscreen* image, int quality);
void WriteHBitmapAsJpegFile(const KxFilePath& path, uint32_t creator, HBITMAP bitmap, int quality);
void UnlockHeldHandle(KxHandle*& holder);
void ReleaseVirtualBlock(uint8_t*& holder);

}  // namespace PKTOOL
