/*
 * Parses the file and information headers into one Header and refuses what the row loops of the
 * importer could not handle. Checks run in order of need: enough bytes for the fields, then the
 * fields themselves, then the palette and rows against the archive's length. The file's own size
 * field is read only to step over it.
 */
#include "PKBMPFormat.h"

#include "KxArchive.h"
#include "PKFPIResult.h"
#include "kxThrowError.h"

namespace pkbmp {

namespace {

[[noreturn]] void Unsupported() { kxThrowError(kPKFPIFormatNotSupported); }

}  // namespace

Header ReadHeader(KxArchive& ar) {
  const uint64_t length = ar.GetLength();
  if (length < kFileHeaderBytes + kCoreHeaderBytes) Unsupported();
  ar.Seek(0, 0);
  uint16_t type = 0, reserved1 = 0, reserved2 = 0;
  uint32_t fileSize = 0, dataOffset = 0, headerSize = 0;
  ar >> type >> fileSize >> reserved1 >> reserved2 >> dataOffset >> headerSize;
  if (type != kMagic) Unsupported();

  Header h;
  uint32_t compression = 0;
  // This header has unsigned 16-bit sides and no compression or colour count, so its rows are
  // always bottom-up and its palette always full.
  if (headerSize == kCoreHeaderBytes) {
    uint16_t width = 0, height = 0, planes = 0;
    ar >> width >> height >> planes >> h.bitCount;
    h.width = width;
    h.height = height;
    h.core = true;
  } else if (headerSize >= kInfoHeaderBytes && headerSize <= 124) {
    if (length < kFileHeaderBytes + headerSize) Unsupported();
    int32_t width = 0, height = 0, yPixelsPerMetre = 0;
    uint16_t planes = 0;
    uint32_t imageSize = 0, important = 0;
    ar >> width >> height >> planes >> h.bitCount >> compression >> imageSize >> h.xPixelsPerMetre >>
        yPixelsPerMetre >> h.colorCount >> important;
    // This value has no positive counterpart, so the negation below would overflow.
    if (height == INT32_MIN) Unsupported();
    h.width = width;
    h.topDown = height < 0;
    h.height = height < 0 ? -height : height;
  } else {
    Unsupported();
  }
  if (compression != 0) Unsupported();
  if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24 && h.bitCount != 32) Unsupported();
  if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) Unsupported();
  if (h.xPixelsPerMetre < 0) h.xPixelsPerMetre = 0;

  // A palette belongs to the indexed depths only; 0 entries means all that the depth can
  // address, and no more than that are ever used.
  if (h.bitCount <= 8) {
    // At 8 bits a count of 16 stays 16, while 0 or 300 becomes 256, which keeps the importer's
    // 256-entry table in bounds.
    const uint32_t full = 1u << h.bitCount;
    if (h.colorCount == 0 || h.colorCount > full) h.colorCount = full;
  } else {
    h.colorCount = 0;
  }
  h.paletteOffset = kFileHeaderBytes + headerSize;
  // With 256 colours the palette ends at 14 + 40 + 1024 = 1078, or at 14 + 12 + 768 = 794 with the
  // OS/2 header.
  const uint64_t paletteEnd = h.paletteOffset + static_cast<uint64_t>(h.colorCount) * (h.core ? 3 : 4);
  h.rowBytes = RowBytes(h.bitCount, static_cast<uint32_t>(h.width));
  h.dataOffset = dataOffset >= paletteEnd && dataOffset < length ? dataOffset : static_cast<uint32_t>(paletteEnd);
  // The product needs 64 bits: the largest sides at 32 bits give 2^20 bytes times 2^18 rows.
  if (paletteEnd > length || h.dataOffset + h.rowBytes * static_cast<uint64_t>(h.height) > length) Unsupported();
  return h;
}

}  // namespace pkbmp
