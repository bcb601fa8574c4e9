// The BMP file layout as the reader and the writer of pkwBMP use it, apart from the plug-in
// object so that a test or a fuzz target can drive the header reader on bytes.
#pragma once

#include <cstdint>

class KxArchive;

namespace pkbmp {

constexpr uint16_t kMagic = 0x4D42;  // "BM"
constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kCoreHeaderBytes = 12;
// The largest side the reader takes; larger files are refused as unsupported.
constexpr int32_t kMaxSide = 1 << 18;

struct Header {
  int32_t width = 0;
  int32_t height = 0;        // always positive; topDown tells the row order
  bool topDown = false;      // rows stored from the top (a negative height in the file)
  uint16_t bitCount = 0;
  uint32_t colorCount = 0;   // palette entries in the file
  bool core = false;         // OS/2 header: 3-byte palette entries
  int32_t xPixelsPerMetre = 0;
  uint32_t paletteOffset = 0;
  uint32_t dataOffset = 0;   // where the rows start
  uint64_t rowBytes = 0;     // one row with its padding to 4 bytes
};

inline uint64_t RowBytes(uint32_t bitCount, uint32_t width) {
  return ((static_cast<uint64_t>(bitCount) * width + 31) / 32) * 4;
}

// Reads and checks the headers of the archive (little-endian, loading) whose length is the
// file's: the "BM" type, an information header of 12, 40 or a later size (52, 56, 108,
// 124: their first 40 bytes are read), no compression, 1, 4, 8, 24 or 32 bits, sides
// from 1 to kMaxSide, a palette that fits its bit count, and palette and rows inside the
// file. The rows start at the file header's data offset when that lies at or after the
// palette's end, else right after the palette. Anything else throws 0x6001138A.
Header ReadHeader(KxArchive& ar);

}  // namespace pkbmp
