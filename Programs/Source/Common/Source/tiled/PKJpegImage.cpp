/*
 * Turns Windows bitmaps, packed DIBs and JPEG data into tiled offscreen images, and turns images
 * and bitmaps back into packed DIBs, JPEG data or JPEG files. Encoding goes through a work buffer,
 * a 40-byte header followed by padded blue-green-red rows from the top down, which
 * EncodeWorkBuffer compresses into a growing handle; the file writers save that handle through a
 * temporary file. Decoding reads the JPEG parameters first, checks the size, sizes the output from
 * them and only then reads the pixels, which JpegPixelsToOffscreen stores in an image.
 * Four-channel rows are kept bottom-up between those two steps and other rows top-down, so every
 * reader of the rows must look at the colour type. Images returned as plain pointers belong to the
 * caller.
 */
#include "PKJpegImage.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <vector>

#include "KxException.h"
#include "KxFile.h"
#include "KxFilePath.h"
#include "KxHandle.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "kxCommitTempFile.h"
#include "kxPictureLimit.h"
#include "kxGrey.h"
#include "kxThrowError.h"
#include "pkjpeg/pkJpeg.h"
#include "qzw/qzLastError.h"
#include "win32/windows.h"

namespace PKTOOL {
namespace {

// Size of a BITMAPINFOHEADER, and so also the offset of the first pixel row in the work buffers.
constexpr uint32_t kHeaderBytes = 40;
constexpr uint32_t kFileTypeJpeg = 0x4A504547;  // 'JPEG'
// Largest edge accepted from a DIB or a JPEG header, in pixels.
constexpr int kMaxEdge = 65500;

// Frees an image through DeleteOffscreen, so that a throw while its pixels are being written does
// not leak it. Functions that succeed call release() to hand the image to the caller.
struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// Creates an image of the given depth with its memory pool, size and resolution set. A depth for
// which CreateOffscreen gives no image ends in KXERR_INVALID_PARAMETER, so callers need not test
// for null.
ImagePtr NewImage(int depth, int width, int height, double resolution) {
  ImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  if (!image) kxThrowError(KXERR_INVALID_PARAMETER);
  image->Create(kxGetVirtualMemory(), width, height, resolution);
  return image;
}

// Rounds a row length up to a multiple of four, as DIB rows require: 5 pixels of 3 bytes are 15
// bytes, (15 + 3) & ~3 gives 16, and one byte is padding.
uint32_t PaddedRow(uint32_t bytes) { return (bytes + 3u) & ~3u; }

// The decoder's output every reader asks for, from the parameters read: blue,
// green, red rows (with alpha for four channels) of the picture's size, each
// padded to four bytes. Returns a row's length in bytes.
uint32_t AskDibOutput(PKJpegProperties& p) {
  // Needs the parameters of a finished PKJPEG_READ_PARAMS pass. Callers check the picture's edges
  // against kMaxEdge first, which keeps the 32-bit products below from wrapping: 65500 * 4 is
  // 262000.
  const bool four = p.jpegChannels == 4;
  p.dibChannels = four ? 4 : 3;
  p.dibColor = four ? PKJPEG_COLOR_RGBA : PKJPEG_COLOR_BGR;
  p.dibWidth = p.jpegWidth;
  p.dibHeight = p.jpegHeight;
  const uint32_t row = PaddedRow(uint32_t(p.dibWidth) * uint32_t(p.dibChannels));
  p.dibPadBytes = static_cast<int32_t>(row - uint32_t(p.dibWidth) * uint32_t(p.dibChannels));
  return row;
}

// Colour word from blue, green, red bytes.
uint32_t FromBgr(const uint8_t* p) {
  // Red ends up in the low byte and blue in the third: the bytes 0x10, 0x20, 0x30 give 0x102030.
  // The loops that store a colour word as bytes undo this with c >> 16, c >> 8, c.
  return uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
}

// Page-allocated work buffer of `bytes`; null when the pool refuses.
uint8_t* AllocBlock(uint64_t bytes) {
  // The cap is 16 GB. The largest picture kMaxEdge admits still fits: 65500 * 4 * 65500 is
  // 17,161,000,000 bytes against 17,179,869,184. A block obtained here has to be given back with
  // ReleaseVirtualBlock, not delete.
  if (bytes == 0 || bytes > (uint64_t(1) << 34)) return nullptr;
  return static_cast<uint8_t*>(VirtualAlloc(nullptr, static_cast<SIZE_T>(bytes), MEM_COMMIT | MEM_RESERVE,
                                            PAGE_READWRITE));
}

// Holds a reference to the caller's pointer, not a copy, so the pointer is null after the release
// and must outlive this object.
struct BlockReleaser {
  uint8_t*& block;
  ~BlockReleaser() { ReleaseVirtualBlock(block); }
};

// Call it directly after the failed allocation, before another call can change the last error. A
// last error of 0 is replaced by KXERR_OUT_OF_MEMORY, so a failure is never reported with code 0.
void ThrowAllocFailure() {
  const int code = qzGetLastError();
  kxThrowError(code ? code : KXERR_OUT_OF_MEMORY);
}

// A negative height marks the rows as top-down and a positive one as bottom-up, by the DIB
// convention. The header is built in a local and copied, so the target needs no alignment.
void WriteHeader(uint8_t* at, int width, int height, int bitCount, uint32_t imageBytes) {
  BITMAPINFOHEADER h{};
  h.biSize = kHeaderBytes;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitCount);
  h.biSizeImage = imageBytes;
  std::memcpy(at, &h, kHeaderBytes);
}

// Codec property block freed on every path.
struct Codec {
  // pkJpegInit fills this block. The flag is set only after it succeeds, so the destructor does
  // not pass a block that was never initialised to pkJpegFree.
  PKJpegProperties props;
  bool ready = false;
  ~Codec() {
    if (ready) pkJpegFree(&props);
  }
};

// Keeps a handle locked for a scope. The byte pointer is good only within that scope, and the
// handle must outlive the lock because it is held by reference.
struct HandleLock {
  const KxHandle& handle;
  uint8_t* bytes;
  explicit HandleLock(const KxHandle& h) : handle(h), bytes(static_cast<uint8_t*>(h.Lock())) {}
  ~HandleLock() { handle.Unlock(); }
};

// Writes the encoded bytes to a temporary file beside the target and puts it in the
// target's place only when it is complete.
void WriteJpegFile(const KxFilePath& path, uint32_t creator, KxHandle& data, int byteCount) {
  // Also catches an encoder that never started: EncodeWorkBuffer then leaves the count untouched,
  // and the file writers start it at 0. The upper bound keeps the write inside the handle's
  // memory.
  if (byteCount <= 0 || static_cast<uint32_t>(byteCount) > data.GetSize()) kxThrowError(kErrJpegEncode);
  kxSaveFile(path, "kxj", [&](const KxFilePath& temp) {
    KxFile file;
    file.Create(temp, creator, kFileTypeJpeg, KxFile::kWrite, 2, 2, 0x80);
    {
      HandleLock lock(data);
      file.Write(lock.bytes, static_cast<uint32_t>(byteCount));
    }
    // Closed inside the callback, so that kxSaveFile gets back a finished file that is no longer
    // open here.
    file.Close();
  });
}

// Encodes the work buffer (header + blue-green-red rows, top-down) into out.
void EncodeWorkBuffer(KxHandle& out, int& byteCount, uint8_t* work, int width, int height, int quality) {
  Codec codec;
  // Returning here leaves both out and byteCount as the caller passed them, so a caller must set
  // the count to 0 beforehand to be able to tell.
  if (pkJpegInit(&codec.props) != PKJPEG_OK) return;
  codec.ready = true;
  const uint32_t row = PaddedRow(uint32_t(width) * 3u);
  const uint32_t imageBytes = row * uint32_t(height);
  // A first guess as large as the uncompressed picture. Small pictures at high quality can need
  // more than that, which the loop below provides for.
  out.Alloc(kHeaderBytes + imageBytes);
  PKJpegProperties& p = codec.props;
  // The header in front of the rows is not read here; size, padding and channel order come from
  // the arguments. The rows must therefore be three-channel and top-down whatever the header says.
  p.dibBytes = work + kHeaderBytes;
  p.dibWidth = width;
  p.dibHeight = height;
  p.dibPadBytes = static_cast<int32_t>(row - uint32_t(width) * 3u);
  p.dibChannels = 3;
  p.dibColor = PKJPEG_COLOR_BGR;
  p.jpegWidth = width;
  p.jpegHeight = height;
  p.jpegChannels = 3;
  p.jpegColor = PKJPEG_COLOR_YCBCR;
  p.jpegSampling = PKJPEG_SAMPLING_411;
  p.quality = quality;
  // Tries again with a larger buffer as long as the codec reports it too small. The lock lives in
  // its own block so that the handle is unlocked before ReAlloc, and address and size are fetched
  // afresh on each pass.
  for (;;) {
    int32_t result;
    {
      HandleLock lock(out);
      p.jpegBytes = lock.bytes;
      p.jpegSize = out.GetSize();
      result = pkJpegWrite(&p, PKJPEG_WRITE_IMAGE);
    }
    if (result == PKJPEG_OK) {
      byteCount = static_cast<int>(p.jpegSizeOut);
      return;
    }
    if (result != PKJPEG_ERR_BUFFER_TOO_SMALL) {
      kxThrowError(result == PKJPEG_ERR_OUT_OF_MEMORY ? KXERR_OUT_OF_MEMORY : kErrJpegEncode);
    }
    // Handle sizes are 32-bit, so the sum is tested in 64 bits first; a wrapped size would shrink
    // the buffer instead of growing it.
    if (uint64_t(out.GetSize()) + imageBytes > 0xFFFFFFFFu) kxThrowError(kErrJpegEncode);
    out.ReAlloc(out.GetSize() + imageBytes);
  }
}

// A top-down 24-bit work buffer of the whole bitmap; null when it cannot be allocated.
uint8_t* HBitmapToJpegDib(HBITMAP bitmap, int& width, int& height) {
  BITMAP bm{};
  if (!GetObject(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) {
    kxThrowError(KXERR_INVALID_PARAMETER);
  }
  width = bm.bmWidth;
  height = bm.bmHeight;
  const uint32_t row = PaddedRow(uint32_t(width) * 3u);
  uint8_t* work = AllocBlock(uint64_t(row) * uint32_t(height) + kHeaderBytes);
  if (!work) return nullptr;
  // The negated height makes GetDIBits deliver the top row first, which is the order
  // EncodeWorkBuffer expects. The same header is then copied into info to describe the request.
  WriteHeader(work, width, -height, 24, row * uint32_t(height));
  BITMAPINFO info{};
  std::memcpy(&info.bmiHeader, work, kHeaderBytes);
  HDC dc = CreateCompatibleDC(nullptr);
  const int lines = GetDIBits(dc, bitmap, 0, UINT(height), work + kHeaderBytes, &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  // GetDIBits returns the number of scan lines copied, so a partial result counts as failure too.
  // No guard owns the buffer yet, hence the release by hand before the throw.
  if (lines != height) {
    ReleaseVirtualBlock(work);
    kxThrowError(KXERR_INVALID_PARAMETER);
  }
  return work;
}

}  // namespace

// Reads the bitmap one scan line at a time, so only one row of 24-bit data is held besides the
// image. The caller owns the result.
KxVOffscreen* HBitmapToOffscreen(HBITMAP bitmap) {
  BITMAP bm{};
  if (!GetObject(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) {
    kxThrowError(KXERR_INVALID_PARAMETER);
  }
  const int width = bm.bmWidth;
  const int height = bm.bmHeight;
  ImagePtr image = NewImage(24, width, height, 600.0);
  std::vector<uint8_t> row(PaddedRow(uint32_t(width) * 3u));
  BITMAPINFO info{};
  info.bmiHeader.biSize = kHeaderBytes;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  HDC dc = CreateCompatibleDC(nullptr);
  // Declared after the image, so if a later step throws, the lock is undone before the image is
  // deleted. The other functions here that fill a new image keep the same order.
  KxVOffscreenAutoLock lock(image.get(), 1);
  for (int y = 0; y < height; ++y) {
    // Scan line height - 1 of a bottom-up DIB is the bitmap's top row.
    if (GetDIBits(dc, bitmap, UINT(height - 1 - y), 1, row.data(), &info, DIB_RGB_COLORS) != 1) {
      // A line that cannot be read becomes black and the conversion goes on, unlike
      // HBitmapToJpegDib, which gives up.
      std::memset(row.data(), 0, row.size());
    }
    for (int x = 0; x < width; ++x) {
      image->MoveCursor(x, y);
      image->Set24BitColor(FromBgr(&row[size_t(x) * 3]));
    }
  }
  DeleteDC(dc);
  return image.release();
}

// Fills out with a header and 24-bit rows, bottom-up as the positive height says. It returns 1 or
// throws; after a throw inside the try block the handle has been freed.
int OffscreenToPackedDib(KxHandle& out, KxVOffscreen* image) {
  const int width = image->GetWidth();
  const int height = image->GetHeight();
  const uint32_t row = (uint32_t(width) * 24u + 31u) / 32u * 4u;
  const uint64_t total = kHeaderBytes + uint64_t(row) * uint32_t(height);
  if (total > 0xFFFFFFFFu) kxThrowError(KXERR_OUT_OF_MEMORY);
  try {
    out.Alloc(static_cast<uint32_t>(total));
    HandleLock locked(out);
    WriteHeader(locked.bytes, width, height, 24, row * uint32_t(height));
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 0; y < height; ++y) {
      // Image row y goes to stored row height - 1 - y: with 4 rows, the top row lands in slot 3.
      // The row is cleared first so that its padding bytes are defined.
      uint8_t* dst = locked.bytes + kHeaderBytes + size_t(height - 1 - y) * row;
      std::memset(dst, 0, row);
      for (int x = 0; x < width; ++x) {
        image->MoveCursor(x, y);
        const uint32_t c = image->Get24BitImage();
        dst[x * 3 + 0] = uint8_t(c >> 16);
        dst[x * 3 + 1] = uint8_t(c >> 8);
        dst[x * 3 + 2] = uint8_t(c);
      }
    }
  } catch (...) {
    // Both locks were declared inside the try block, so unwinding has already released them when
    // the handle is freed.
    out.Free();
    throw;
  }
  return 1;
}

// Reads either header form into a BITMAPINFOHEADER and moves data past the header, to the colour
// table. Returns 0 for compressed data, with data not moved, and throws on a malformed header.
// Checking width, height and the colour count is left to the caller.
int ReadDibHeader(const uint8_t*& data, uint32_t available, int& coreFormat, BITMAPINFOHEADER& header) {
  if (available < 12) kxThrowError(KXERR_FILE_FORMAT);
  uint32_t size;
  std::memcpy(&size, data, 4);
  coreFormat = 0;
  // The 12-byte core header has 16-bit fields and three-byte table entries, which coreFormat
  // reports to the caller. biSize is set to 40 for the filled structure, while data still advances
  // by the 12 bytes really present.
  if (size == 12) {
    uint16_t w, h, planes, bits;
    std::memcpy(&w, data + 4, 2);
    std::memcpy(&h, data + 6, 2);
    std::memcpy(&planes, data + 8, 2);
    std::memcpy(&bits, data + 10, 2);
    header = BITMAPINFOHEADER{};
    header.biSize = kHeaderBytes;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = planes;
    header.biBitCount = bits;
    coreFormat = 1;
  } else {
    if (size < kHeaderBytes || size > available) kxThrowError(KXERR_FILE_FORMAT);
    std::memcpy(&header, data, kHeaderBytes);
    if (header.biCompression != 0) return 0;
  }
  // Advances by the size stated in the data, not by 40, so longer header versions are skipped
  // whole.
  data += size;
  if (header.biSizeImage == 0) {
    header.biSizeImage =
        (uint32_t(header.biBitCount) * uint32_t(header.biWidth) + 31u) / 32u * 4u * uint32_t(header.biHeight);
  }
  // Zero stands for a full table at depths of 8 bits or less, so the real count is filled in here;
  // PackedDibToOffscreen uses it to find where the pixels begin.
  if (header.biClrUsed == 0) {
    switch (header.biBitCount) {
      case 1: header.biClrUsed = 2; break;
      case 4: header.biClrUsed = 16; break;
      case 8: header.biClrUsed = 256; break;
      default: header.biClrUsed = 0; break;
    }
  }
  return 1;
}

// Returns null for compressed DIBs and throws on damaged ones. A non-zero skip passes over four
// extra bytes between the header and the pixels of a 24-bit DIB.
KxVOffscreen* PackedDibToOffscreen(KxHandle& dib, int skip) {
  HandleLock locked(dib);
  const uint8_t* const begin = locked.bytes;
  const uint8_t* const end = begin + dib.GetSize();
  const uint8_t* p = begin;
  int core = 0;
  BITMAPINFOHEADER h{};
  if (!ReadDibHeader(p, dib.GetSize(), core, h)) return nullptr;
  // Top-down DIBs (negative height) and empty ones are not converted.
  if (h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > kMaxEdge || h.biHeight > kMaxEdge) {
    kxThrowError(KXERR_FILE_FORMAT);
  }
  const int bits = h.biBitCount;
  // A colour table larger than the depth can index is refused: it would be read past.
  const uint32_t maxColours = bits <= 8 ? (1u << bits) : 256u;
  if (h.biClrUsed > maxColours) kxThrowError(KXERR_FILE_FORMAT);
  const uint32_t entry = core ? 3u : 4u;
  if (uint64_t(h.biClrUsed) * entry > uint64_t(end - p)) kxThrowError(KXERR_FILE_FORMAT);
  uint32_t table[256] = {};
  // Leaves p just behind the table, at the first pixel row. Entries that the DIB does not supply
  // stay 0, so an index beyond the table gives black and not a stray read.
  for (uint32_t i = 0; i < h.biClrUsed; ++i, p += entry) table[i] = FromBgr(p);
  if (skip && bits == 24) {
    if (end - p < 4) kxThrowError(KXERR_FILE_FORMAT);
    p += 4;
  }
  const int width = h.biWidth;
  const int height = h.biHeight;
  const uint32_t row = (uint32_t(bits) * uint32_t(width) + 31u) / 32u * 4u;
  const bool known = bits == 1 || bits == 4 || bits == 8 || bits == 24;
  // Compared in 64 bits, and only for depths whose rows are read below; once it passes, no row
  // access can run past the end of the handle.
  if (known && uint64_t(row) * uint32_t(height) > uint64_t(end - p)) kxThrowError(KXERR_FILE_FORMAT);
  // A depth of no known rows brings no pixels to bound it: the header's size decides.
  kxCheckPictureSize(width, height, 24);

  ImagePtr image = NewImage(24, width, height, 72.0);
  // For other depths the caller receives an image of the right size into which no pixels have been
  // written.
  if (!known) return image.release();
  KxVOffscreenAutoLock lock(image.get(), 1);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = p + size_t(height - 1 - y) * row;
    for (int x = 0; x < width; ++x) {
      uint32_t c;
      switch (bits) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts it right by 5.
        // With 4 bits, even x takes the high half of the byte and odd x the low half.
        case 1: c = table[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
        case 4: c = table[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
        case 8: c = table[src[x]]; break;
        default: c = FromBgr(src + size_t(x) * 3); break;
      }
      image->MoveCursor(x, y);
      image->Set24BitColor(c);
    }
  }
  return image.release();
}

KxVOffscreen* JpegPixelsToOffscreen(int depth, const uint8_t* rows, int width, int height, int channels,
                                    int libraryColor) {
  const uint32_t row = PaddedRow(uint32_t(width) * uint32_t(channels));
  const bool rgba = libraryColor == PKJPEG_COLOR_RGBA;
  // A depth of -1 lets the data decide: 32 bits when the rows carry alpha, otherwise 24.
  if (depth == -1) depth = rgba ? 32 : 24;
  ImagePtr image = NewImage(depth, width, height, 72.0);
  KxVOffscreenAutoLock lock(image.get(), 1);
  if (depth == 8) {
    // A grey image (a page thumbnail) is written block by block into the block rows, each
    // pixel the grey Set8BitColor would store: the cursor moved for every pixel cost most of
    // a thumbnail's handing over, on the user-interface thread.
    KxTArray<RECT, 0> pieces;
    const int count = image->GetBlockArea(KxRect(0, 0, width, height), pieces, 1);
    const int rowBytes = image->GetBlockRowBytes();
    for (int i = 0; i < count; ++i) {
      const RECT piece = pieces[i];
      image->MoveCursor(piece.left, piece.top);
      KxRect block;
      uint8_t* base = nullptr;
      // A piece without block memory is left out, as there is nowhere to write its pixels.
      if (!image->GetCurrentBlock(block, base) || !base) continue;
      for (int y = piece.top; y < piece.bottom; ++y) {
        // Four-channel rows are stored bottom-up, so y = 0 of a 4-row picture reads row 3; other
        // rows are read in order. The output offset is taken from the block's corner, because a
        // piece may begin inside its block.
        const uint8_t* px = rows + size_t(rgba ? height - 1 - y : y) * row + size_t(piece.left) * channels;
        uint8_t* out = base + ptrdiff_t(y - block.top) * rowBytes + (piece.left - block.left);
        if (channels == 1) {
          std::memcpy(out, px, size_t(piece.right - piece.left));
          continue;
        }
        for (int x = piece.left; x < piece.right; ++x, px += channels) {
          // Red, green, blue: the first three bytes of a four-channel pixel, else the last three.
          *out++ = rgba ? uint8_t(kxGrey(px[0], px[1], px[2])) : uint8_t(kxGrey(px[2], px[1], px[0]));
        }
      }
    }
    return image.release();
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = rows + size_t(rgba ? height - 1 - y : y) * row;
    for (int x = 0; x < width; ++x) {
      const uint8_t* px = src + size_t(x) * channels;
      uint32_t colour;
      uint32_t alpha = 255;
      if (rgba) {
        colour = uint32_t(px[0]) | (uint32_t(px[1]) << 8) | (uint32_t(px[2]) << 16);
        alpha = px[3];
      } else if (channels == 1) {
        // Repeats the grey value in all three colour bytes: 0x80 becomes 0x808080.
        colour = px[0] * 0x010101u;
      } else {
        colour = FromBgr(px);
      }
      image->MoveCursor(x, y);
      switch (depth) {
        case 32: image->Set32BitColor(colour | (alpha << 24)); break;
        case 8: {
          const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
          image->Set8BitColor(uint8_t(kxGrey(int(r), int(g), int(b))));
          break;
        }
        default: image->Set24BitColor(colour); break;
      }
    }
  }
  return image.release();
}

namespace {

// Bytes of the encoder's work buffer for an image: the header and its padded rows.
uint64_t JpegDibBytes(KxVOffscreen* image) {
  return uint64_t(PaddedRow(uint32_t(image->GetWidth()) * 3u)) * uint32_t(image->GetHeight()) + kHeaderBytes;
}

// The header and the rows of the encoder's work buffer for an image, into `work` of
// JpegDibBytes bytes.
void FillJpegDib(KxVOffscreen* image, uint8_t* work) {
  const int width = image->GetWidth();
  const int height = image->GetHeight();
  const uint32_t row = PaddedRow(uint32_t(width) * 3u);
  WriteHeader(work, width, height, image->GetBitCount(), row * uint32_t(height));
  // The encoder's caller passes uninitialised heap memory, so the padding is cleared here to keep
  // old bytes out of the buffer. At a width of 5 this is one byte per row.
  if (const size_t pad = row - size_t(width) * 3)
    for (int y = 0; y < height; ++y) std::memset(work + kHeaderBytes + size_t(y) * row + size_t(width) * 3, 0, pad);
  KxVOffscreenAutoLock lock(image, 0);
  if (image->GetBitCount() == 32) {
    // Block by block along each row: a 32-bit pixel's blue, green and red bytes are the
    // row's three bytes as they stand (its colour word without alpha), and a pixel of a
    // block without memory is white, as Get24BitImage answers.
    for (int y = 0; y < height; ++y) {
      uint8_t* dst = work + kHeaderBytes + size_t(y) * row;
      for (int x = 0; x < width;) {
        image->MoveCursor(x, y);
        KxRect block;
        uint8_t* base = nullptr;
        // Number of pixels up to the end of the block or of the row, whichever comes first. If the
        // block ended at 128 in a picture 200 wide, the first run from x = 0 would be 128 pixels
        // and no run would pass x = 200.
        const int run = image->GetCurrentBlock(block, base) ? std::min(width, int(block.right)) - x : 0;
        if (run <= 0) {  // not expected inside the image: one pixel the general way
          const uint32_t c = image->Get24BitImage();
          dst[0] = uint8_t(c >> 16), dst[1] = uint8_t(c >> 8), dst[2] = uint8_t(c);
          dst += 3, ++x;
          continue;
        }
        if (const uint8_t* src = image->GetCurrentAddress()) {
          for (int i = 0; i < run; ++i, src += 4, dst += 3) dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
        } else {
          std::memset(dst, 0xFF, size_t(run) * 3);
          dst += size_t(run) * 3;
        }
        x += run;
      }
    }
    return;
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* dst = work + kHeaderBytes + size_t(y) * row;
    for (int x = 0; x < width; ++x) {
      image->MoveCursor(x, y);
      const uint32_t c = image->Get24BitImage();
      dst[x * 3 + 0] = uint8_t(c >> 16);
      dst[x * 3 + 1] = uint8_t(c >> 8);
      dst[x * 3 + 2] = uint8_t(c);
    }
  }
}

}  // namespace

// Returns null when the buffer cannot be allocated. The caller owns the block and frees it with
// ReleaseVirtualBlock.
uint8_t* OffscreenToJpegDib(KxVOffscreen* image) {
  uint8_t* work = AllocBlock(JpegDibBytes(image));
  if (!work) return nullptr;
  FillJpegDib(image, work);
  return work;
}

// Returns null only when the codec cannot be initialised; other failures throw. The depth is
// passed on to JpegPixelsToOffscreen, so -1 picks 24 or 32 bits.
KxVOffscreen* DecodeJpegBuffer(KxHandle& jpeg, int depth) {
  Codec codec;
  if (pkJpegInit(&codec.props) != PKJPEG_OK) return nullptr;
  codec.ready = true;
  PKJpegProperties& p = codec.props;
  HandleLock locked(jpeg);
  p.jpegBytes = locked.bytes;
  p.jpegSize = jpeg.GetSize();
  if (pkJpegRead(&p, PKJPEG_READ_PARAMS) != PKJPEG_OK) kxThrowError(kErrJpegDecode);
  // The sizes come from the JPEG data, so they are bounded before any buffer length is computed
  // from them.
  if (p.jpegWidth <= 0 || p.jpegHeight <= 0 || p.jpegWidth > kMaxEdge || p.jpegHeight > kMaxEdge) {
    kxThrowError(kErrJpegDecode);
  }
  const bool four = p.jpegChannels == 4;
  kxCheckPictureSize(p.jpegWidth, p.jpegHeight, four ? 32 : 24);
  const uint32_t row = AskDibOutput(p);
  uint8_t* work = AllocBlock(uint64_t(row) * uint32_t(p.dibHeight) + kHeaderBytes);
  if (!work) ThrowAllocFailure();
  BlockReleaser release{work};
  WriteHeader(work, p.dibWidth, p.dibHeight, p.dibChannels * 8, row * uint32_t(p.dibHeight));
  // The output pointer has to be set between the two reads: the first supplies the dimensions that
  // size the buffer, and the second writes into it.
  p.dibBytes = work + kHeaderBytes;
  const int32_t result = pkJpegRead(&p, PKJPEG_READ_IMAGE);
  if (result != PKJPEG_OK) {
    kxThrowError(result == PKJPEG_ERR_OUT_OF_MEMORY ? KXERR_OUT_OF_MEMORY : kErrJpegDecode);
  }
  if (four) {
    // The codec fills rows top-down; four-channel pixel rows are kept bottom-up.
    std::vector<uint8_t> tmp(row);
    for (int a = 0, b = p.dibHeight - 1; a < b; ++a, --b) {
      uint8_t* ra = p.dibBytes + size_t(a) * row;
      uint8_t* rb = p.dibBytes + size_t(b) * row;
      std::memcpy(tmp.data(), ra, row);
      std::memcpy(ra, rb, row);
      std::memcpy(rb, tmp.data(), row);
    }
  }
  return JpegPixelsToOffscreen(depth, p.dibBytes, p.dibWidth, p.dibHeight, p.dibChannels, p.dibColor);
}

void EncodeOffscreenAsJpeg(KxHandle& out, int& byteCount, KxVOffscreen* image, int quality) {
  // The work buffer lives only for this call: heap memory, which the next picture of the same
  // size takes again, where fresh pages would each be faulted in first.
  const uint64_t bytes = JpegDibBytes(image);
  std::unique_ptr<uint8_t[]> work(bytes <= (uint64_t(1) << 34) ? new (std::nothrow) uint8_t[size_t(bytes)] : nullptr);
  // The nothrow allocation and the size cap both show up as a null pointer, so either one is
  // reported as KXERR_OUT_OF_MEMORY.
  if (!work) kxThrowError(KXERR_OUT_OF_MEMORY);
  FillJpegDib(image, work.get());
  EncodeWorkBuffer(out, byteCount, work.get(), image->GetWidth(), image->GetHeight(), quality);
}

void EncodeHBitmapAsJpeg(KxHandle& out, int& byteCount, HBITMAP bitmap, int quality) {
  int width = 0, height = 0;
  uint8_t* work = HBitmapToJpegDib(bitmap, width, height);
  if (!work) ThrowAllocFailure();
  BlockReleaser release{work};
  EncodeWorkBuffer(out, byteCount, work, width, height, quality);
}

// The inner scope ends the file and the lock before decoding, which takes its own lock on the
// handle. Empty files and those of 2 GB or more are refused, and a null result from the decoder
// becomes an exception.
KxVOffscreen* ReadJpegFileToOffscreen(const KxFilePath& path, int depth) {
  KxHandle data;
  {
    KxFile file;
    file.Open(path, KxFile::kRead, 1, 3);
    const uint64_t length = file.GetLength();
    if (length == 0 || length > 0x7FFFFFFFu) kxThrowError(kErrJpegDecode);
    data.Alloc(static_cast<uint32_t>(length));
    HandleLock locked(data);
    file.Read(locked.bytes, static_cast<uint32_t>(length));
  }
  KxVOffscreen* image = DecodeJpegBuffer(data, depth);
  if (!image) kxThrowError(KXERR_OUT_OF_MEMORY);
  return image;
}

// Decodes into plain rows without creating an offscreen image; JpegPixelsToOffscreen can build one
// from them later. File and codec failures return false with out empty, instead of throwing kx
// errors.
bool DecodeJpegFilePixels(const char* path, PKJpegPixels& out) {
  out = PKJpegPixels();
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length <= 0 || length > 0x7FFFFFFF) return false;
    bytes.resize(size_t(length));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return false;
  }
  Codec codec;
  if (pkJpegInit(&codec.props) != PKJPEG_OK) return false;
  codec.ready = true;
  PKJpegProperties& p = codec.props;
  p.jpegBytes = bytes.data();
  p.jpegSize = uint32_t(bytes.size());
  if (pkJpegRead(&p, PKJPEG_READ_PARAMS) != PKJPEG_OK) return false;
  if (p.jpegWidth <= 0 || p.jpegHeight <= 0 || p.jpegWidth > kMaxEdge || p.jpegHeight > kMaxEdge) return false;
  const bool four = p.jpegChannels == 4;
  const uint32_t row = AskDibOutput(p);
  out.rows.resize(size_t(row) * size_t(p.dibHeight));
  p.dibBytes = out.rows.data();
  if (pkJpegRead(&p, PKJPEG_READ_IMAGE) != PKJPEG_OK) {
    // The failed read may already have written some rows, so they are dropped along with the
    // buffer.
    out = PKJpegPixels();
    return false;
  }
  if (four) {
    // The codec fills rows top-down; four-channel pixel rows are kept bottom-up.
    std::vector<uint8_t> tmp(row);
    for (int a = 0, b = p.dibHeight - 1; a < b; ++a, --b) {
      uint8_t* ra = out.rows.data() + size_t(a) * row;
      uint8_t* rb = out.rows.data() + size_t(b) * row;
      std::memcpy(tmp.data(), ra, row);
      std::memcpy(ra, rb, row);
      std::memcpy(rb, tmp.data(), row);
    }
  }
  out.width = p.dibWidth;
  out.height = p.dibHeight;
  out.channels = p.dibChannels;
  out.color = p.dibColor;
  return true;
}

// Replaces the rows with one grey byte per pixel, dropping any alpha. Empty pixels and pixels that
// are already single-channel are left alone, so a second call changes nothing.
void GreyJpegPixels(PKJpegPixels& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0 || pixels.rows.empty() || pixels.channels == 1) return;
  const int channels = pixels.channels;
  const bool rgba = pixels.color == PKJPEG_COLOR_RGBA;
  // Both row lengths include padding: a three-channel picture 5 pixels wide goes from 16 bytes per
  // row to 8.
  const size_t from = PaddedRow(uint32_t(pixels.width) * uint32_t(channels)), to = PaddedRow(uint32_t(pixels.width));
  std::vector<uint8_t> grey(to * size_t(pixels.height));
  for (int y = 0; y < pixels.height; ++y) {
    const uint8_t* px = pixels.rows.data() + size_t(rgba ? pixels.height - 1 - y : y) * from;
    uint8_t* out = grey.data() + size_t(y) * to;
    for (int x = 0; x < pixels.width; ++x, px += channels)
      out[x] = rgba ? uint8_t(kxGrey(px[0], px[1], px[2])) : uint8_t(kxGrey(px[2], px[1], px[0]));
  }
  // The grey rows are top-down even when the source was bottom-up. The colour type must change
  // with them, or JpegPixelsToOffscreen would flip the picture again.
  pixels.rows.swap(grey);
  pixels.channels = 1;
  pixels.color = PKJPEG_COLOR_GRAY;
}

// Returns null for empty pixels, such as those left by a failed DecodeJpegFilePixels, and
// otherwise leaves the work to the overload that takes raw rows.
KxVOffscreen* JpegPixelsToOffscreen(const PKJpegPixels& pixels, int depth) {
  if (pixels.width <= 0 || pixels.height <= 0 || pixels.rows.empty()) return nullptr;
  return JpegPixelsToOffscreen(depth, pixels.rows.data(), pixels.width, pixels.height, pixels.channels, pixels.color);
}

// The picture is encoded completely in memory before the file is touched, so an encoding error
// leaves an existing target as it was.
void WriteOffscreenAsJpegFile(const KxFilePath& path, uint32_t creator, KxVOffscreen* image, int quality) {
  KxHandle data;
  int bytes = 0;
  EncodeOffscreenAsJpeg(data, bytes, image, quality);
  WriteJpegFile(path, creator, data, bytes);
}

void WriteHBitmapAsJpegFile(const KxFilePath& path, uint32_t creator, HBITMAP bitmap, int quality) {
  KxHandle data;
  int bytes = 0;
  EncodeHBitmapAsJpeg(data, bytes, bitmap, quality);
  WriteJpegFile(path, creator, data, bytes);
}

// Gives up the lock but does not free the handle. Clearing the pointer makes a second call do
// nothing, so the handle is not unlocked twice.
void UnlockHeldHandle(KxHandle*& holder) {
  if (holder) holder->Unlock();
  holder = nullptr;
}

void ReleaseVirtualBlock(uint8_t*& holder) {
  // VirtualFree requires a size of 0 with MEM_RELEASE and the address that VirtualAlloc returned,
  // so the holder must point at the start of the block, not at its rows.
  if (holder) VirtualFree(holder, 0, MEM_RELEASE);
  holder = nullptr;
}

}  // namespace PKTOOL
