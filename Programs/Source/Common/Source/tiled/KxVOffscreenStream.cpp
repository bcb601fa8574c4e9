// The image stream: how a tiled image is stored inside the program's files.
//
// Outer section { header section, [extent section, blocks section] }:
//   header:  u16 version 0x0100, i32 width, i32 height, i32 depth,
//            f64 resolution, i32 block count n, u8 pixel form
//   extent:  i32 left, top, right, bottom (the union of the existing blocks,
//            clipped to the image), u8 compressed
//   blocks:  for each of the n blocks of the extent, row by row:
//            u8 present, and when present i32 size (256 x row bytes) and the
//            block's memory, raw or as a KxZLib block
// The extent and blocks sections exist only when n > 0.
//
// Reading treats the stream as untrusted: every field is checked against what
// remains of its section (and of the stream) before it is read, sizes and
// counts against the image, and a contradiction is error 0x2001000B; the
// partly read image is deleted, so a failed read returns nothing.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "KxArchive.h"
#include "KxCheckedReader.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxZLib.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace {

constexpr uint16_t kStreamVersion = 0x0100;
// Pixel forms: what the current writer stores, and the older forms whose
// pixels have their bytes in reverse order.
constexpr uint8_t kForm32 = 3;
constexpr uint8_t kForm24 = 4;
constexpr uint8_t kReversed32 = 1;
constexpr uint8_t kReversed24 = 2;
// A stored image may have at most this many blocks (for example 512 x 512
// blocks, 131072 pixels square): far beyond any page, and it bounds the block
// table that a damaged header can make the reader build.
constexpr int64_t kMaxBlocks = int64_t{1} << 18;

[[noreturn]] void BadStream() { kxThrowError(KXERR_FILE_FORMAT); }

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};

// Reverses the bytes of every pixel of a block stored by an older writer.
void ReversePixels(uint8_t* data, size_t bytes, int pixelBytes) {
  for (size_t i = 0; i + pixelBytes <= bytes; i += pixelBytes) {
    uint8_t* p = data + i;
    for (int a = 0, b = pixelBytes - 1; a < b; ++a, --b) {
      const uint8_t t = p[a];
      p[a] = p[b];
      p[b] = t;
    }
  }
}

// Reads one block's data (raw or compressed) into `buffer` of `size` bytes,
// every byte of it written. `staging` holds a compressed block on its way from
// the archive to the decompressor, kept from one block to the next.
void ReadBlockData(KxCheckedReader& in, KxZLib& zlib, std::vector<uint8_t>& staging, bool compressed,
                   uint8_t* buffer, uint32_t size) {
  KxArchive& ar = in.Archive();
  if (!compressed) {
    in.Need(size);
    ar.Read(buffer, size);
    return;
  }
  // A KxZLib block: u32 length N and N bytes of zlib stream. N is checked
  // before anything is allocated for it, and the block is handed to KxZLib
  // whole, with its length word in this archive's byte order.
  const uint32_t streamBytes = in.Read<uint32_t>();
  in.Need(streamBytes);
  staging.resize(size_t{streamBytes} + 4);
  uint8_t* const block = staging.data();
  const bool bigEndian = ar.GetEndianMode() == KxArchive::kBigEndian;
  for (int i = 0; i < 4; ++i) {
    const int shift = bigEndian ? 24 - 8 * i : 8 * i;
    block[i] = static_cast<uint8_t>(streamBytes >> shift);
  }
  if (streamBytes) ar.Read(block + 4, streamBytes);
  zlib.Decompress(block, buffer, size, bigEndian ? 1 : 0);
  // A stream that inflates to less than a block leaves the rest zero rather
  // than whatever the memory held.
  const uint32_t written = zlib.GetDecompressedSize();
  if (written < size) std::memset(buffer + written, 0, size - written);
}

// Turns an image's clearing of new blocks off while every block made is
// written whole, and back to what it was afterwards.
class NoClearing {
public:
  explicit NoClearing(KxVOffscreen& image) : m_image(image), m_was(image.IsEnableClear()) { image.EnableClear(0); }
  ~NoClearing() { m_image.EnableClear(m_was); }
  NoClearing(const NoClearing&) = delete;
  NoClearing& operator=(const NoClearing&) = delete;

private:
  KxVOffscreen& m_image;
  int m_was;
};

}  // namespace

void KxVOffscreen::Write(KxArchive& ar, KxVOffscreen* image, int compress) {
  if (!image) kxThrowError(KXERR_INVALID_PARAMETER);
  RECT extent = {0, 0, 0, 0};
  KxTArray<RECT> blocks;
  int count = 0;
  if (image->GetExtentBlock(extent)) count = image->GetBlockArea(KxRect(extent), blocks, 1);
  const int depth = image->GetBitCount();

  ar.BeginSection();
  ar.BeginSection();
  ar << static_cast<unsigned short>(kStreamVersion);
  ar << static_cast<int>(image->GetWidth()) << static_cast<int>(image->GetHeight()) << depth;
  ar << image->GetResolution() << count;
  ar << static_cast<unsigned char>(depth == 32 ? kForm32 : depth == 24 ? kForm24 : 0);
  ar.EndSection();
  if (count == 0) {
    ar.EndSection();
    return;
  }

  ar.BeginSection();
  ar << static_cast<int>(extent.left) << static_cast<int>(extent.top)
     << static_cast<int>(extent.right) << static_cast<int>(extent.bottom);
  ar << static_cast<unsigned char>(compress ? 1 : 0);
  ar.EndSection();

  const uint32_t size = static_cast<uint32_t>(image->GetBlockBytes());
  KxZLib zlib;
  {
    KxVOffscreenAutoLock lock(image, 0);
    ar.BeginSection();
    for (int i = 0; i < count; ++i) {
      image->MoveCursor(blocks[i].left, blocks[i].top);
      uint8_t* base = image->GetBaseAddress();
      ar << static_cast<unsigned char>(base ? 1 : 0);
      if (!base) continue;
      ar << static_cast<int>(size);
      if (compress)
        zlib.Compress(ar, base, size, nullptr);
      else
        ar.Write(base, size);
    }
    ar.EndSection();
  }
  ar.EndSection();
}

KxVOffscreen* KxVOffscreen::Read(KxArchive& ar) {
  KxCheckedReader in(ar);
  in.Begin();
  in.Begin();
  const uint16_t version = in.Read<unsigned short>();
  const int width = in.Read<int>();
  const int height = in.Read<int>();
  const int depth = in.Read<int>();
  const double resolution = in.Read<double>();
  const int count = in.Read<int>();
  const uint8_t form = in.Read<unsigned char>();
  in.End();

  if ((version >> 8) > 1) kxThrowError(KXERR_FILE_VERSION);
  if (width < 0 || height < 0 || count < 0 || !std::isfinite(resolution)) BadStream();
  const int64_t across = (int64_t{width} + 255) / 256;
  const int64_t down = (int64_t{height} + 255) / 256;
  if (across * down > kMaxBlocks) BadStream();

  std::unique_ptr<KxVOffscreen, ImageDeleter> image(CreateOffscreen(depth));
  if (!image) BadStream();  // no image class for this depth
  image->Create(kxGetVirtualMemory(), width, height, resolution);

  if (count > 0) {
    in.Begin();
    RECT extent;
    extent.left = in.Read<int>();
    extent.top = in.Read<int>();
    extent.right = in.Read<int>();
    extent.bottom = in.Read<int>();
    const bool compressed = in.Read<unsigned char>() != 0;
    in.End();
    // The writer's extent is a union of blocks clipped to the image.
    if (extent.left < 0 || extent.top < 0 || extent.right > width || extent.bottom > height ||
        extent.left >= extent.right || extent.top >= extent.bottom)
      BadStream();

    KxTArray<RECT> blocks;
    const int listed = image->GetBlockArea(KxRect(extent), blocks, 1);
    if (count > listed) BadStream();

    const uint32_t size = static_cast<uint32_t>(image->GetBlockBytes());
    const int pixelBytes = (depth == 32 && form == kReversed32)   ? 4
                           : (depth == 24 && form == kReversed24) ? 3
                                                                  : 0;
    KxZLib zlib;
    std::vector<uint8_t> staging;
    in.Begin();
    {
      // Each block is read straight into its memory, which the read writes
      // whole: clearing it first would only be overwritten. A failed read
      // throws and the image, half read, is deleted.
      NoClearing whole(*image);
      KxVOffscreenAutoLock lock(image.get(), 1);
      for (int i = 0; i < count; ++i) {
        if (in.Read<unsigned char>() == 0) continue;
        if (in.Read<uint32_t>() != size) BadStream();
        image->MoveCursor(blocks[i].left, blocks[i].top);
        uint8_t* base = image->GetBaseAddress();
        if (!base) kxThrowError(KXERR_OUT_OF_MEMORY);
        ReadBlockData(in, zlib, staging, compressed, base, size);
        if (pixelBytes) ReversePixels(base, size, pixelBytes);
      }
    }
    in.End();
  }
  in.End();
  return image.release();
}
