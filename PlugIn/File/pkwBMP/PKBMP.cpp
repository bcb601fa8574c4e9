/*
 * Converts between bitmap files and the image of a block's layer, one row at a time. ImportGetInfo
 * and Read each open the file and parse its header afresh, so neither depends on state left by the
 * other. Read turns indexed rows into 24-bit pixels through the palette and copies 24-bit and
 * 32-bit rows. Write sends everything through the base's temporary output, so a failure or an
 * abort before the final Close leaves the old target in place.
 */
#include "PKBMP.h"

#include <cstring>
#include <vector>

#include "IKxAbort.h"
#include "IKxApp.h"
#include "IKxProgressBar.h"
#include "KxArchiveFile.h"
#include "KxString.h"
#include "PKBMPFormat.h"
#include "PKFPIPixelAccess.h"
#include "PKFPIPlugIn.h"
#include "kxPictureLimit.h"
#include "qzw/qzNumber.h"
#include "win32/resources.h"

PKFPI_DEFINE_CREATE_INSTANCE(PKBMP)
PK_DECLARE_RESOURCES(pkwBMP);

namespace {

constexpr PKFPIFormat kFormat = {kPKFPICanImport | kPKFPICanExport, "BMP", "bmp;dib", PKFourCC("BMP ")};
constexpr int kProgressTextId = 19;
// pixels per metre for one dot per inch
constexpr double kMetrePerInch = 39.37007874015747;

// Packs blue highest, the order putColour unpacks: entry bytes 10, 20, 30 become 0x0A141E and come
// out again as 10, 20, 30.
uint32_t Colour(uint8_t blue, uint8_t green, uint8_t red) {
  return (static_cast<uint32_t>(blue) << 16) | (static_cast<uint32_t>(green) << 8) | red;
}

}  // namespace

PKBMP::PKBMP() : PKFPIObjectBase(kFormat) {}

int32_t PKBMP::ImportGetInfo(PKFPIParam* p) {
  return Guard([&] {
    ArchiveScope scope(*this);
    OpenArchive(scope.archive, p, 1);
    const pkbmp::Header h = pkbmp::ReadHeader(scope.archive);
    // Checked as 32-bit whatever the file's depth, the same test Read makes, so a size accepted
    // here is not refused there for its depth.
    kxCheckPictureSize(h.width, h.height, 32);
    p->width = h.width;
    p->height = h.height;
    p->depth = h.bitCount;
    p->fileResolution = ResolutionFromPerMetre(h.xPixelsPerMetre);
    p->layerCount = 1;
    scope.Close();
    return 0;
  });
}

int32_t PKBMP::ImportRead(PKFPIParam* p) {
  return Guard([&] {
    Read(p);
    return 0;
  });
}

void PKBMP::Read(PKFPIParam* p) {
  ArchiveScope scope(*this);
  KxArchiveFile& ar = scope.archive;
  OpenArchive(ar, p, 1);
  const pkbmp::Header h = pkbmp::ReadHeader(ar);
  kxCheckPictureSize(h.width, h.height, 32);

  // Palette as colour words; an index past the file's entries reads as black.
  uint32_t palette[256] = {};
  ar.Seek(static_cast<int>(h.paletteOffset), 0);
  for (uint32_t i = 0; i < h.colorCount; ++i) {
    uint8_t entry[4] = {};
    // OS/2 entries have no fourth byte; reading four would shift every entry after the first.
    ar.Read(entry, h.core ? 3 : 4);
    palette[i] = Colour(entry[0], entry[1], entry[2]);
  }

  PKFPIPixelAccess image(p, 1);
  // The image may be smaller than the file, so pixels are clipped to the smaller of the two sizes,
  // while file rows are still read at their full length.
  const int width = image->GetWidth() < h.width ? image->GetWidth() : h.width;
  const int height = image->GetHeight() < h.height ? image->GetHeight() : h.height;
  std::vector<uint8_t> row(static_cast<size_t>(h.rowBytes));

  // A 32-bit file whose fourth bytes are all zero leaves them unused (the common form of
  // such files): its pixels are opaque.
  bool alphaUsed = false;
  // This pass reads rows only until the first non-zero fourth byte. It must finish before any
  // pixel is written, since one such byte in the last row decides the alpha of all rows.
  if (h.bitCount == 32) {
    ar.Seek(static_cast<int>(h.dataOffset), 0);
    for (int r = 0; r < h.height && !alphaUsed; ++r) {
      ar.Read(row.data(), static_cast<uint32_t>(h.rowBytes));
      for (int x = 0; x < h.width; ++x)
        if (row[static_cast<size_t>(x) * 4 + 3]) {
          alphaUsed = true;
          break;
        }
    }
  }

  // Each file row becomes blue-green-red(-alpha) pixels and goes into its image row whole.
  const int outBytes = h.bitCount == 32 ? 4 : 3;
  std::vector<uint8_t> pixels(static_cast<size_t>(h.width) * outBytes);
  auto putColour = [&](uint8_t* d, uint32_t c) {
    d[0] = static_cast<uint8_t>(c >> 16);
    d[1] = static_cast<uint8_t>(c >> 8);
    d[2] = static_cast<uint8_t>(c);
  };
  // Back to the first row, as the alpha pass may have moved the position.
  ar.Seek(static_cast<int>(h.dataOffset), 0);
  for (int r = 0; r < h.height; ++r) {
    ar.Read(row.data(), static_cast<uint32_t>(h.rowBytes));
    // In a bottom-up file of height 100, file row 0 is image row 99. Rows below a shorter image
    // are skipped after reading, which keeps the file position in step.
    const int y = h.topDown ? r : h.height - 1 - r;
    if (y >= height) continue;
    const uint8_t* s = row.data();
    uint8_t* d = pixels.data();
    switch (h.bitCount) {
      case 1:
        // The leftmost pixel is the highest bit: x = 10 takes byte 1 shifted right by 5.
        for (int x = 0; x < width; ++x, d += 3) putColour(d, palette[(s[x >> 3] >> (7 - (x & 7))) & 1]);
        break;
      case 4:
        // Even pixels sit in the high half of the byte: x = 5 takes the low half of byte 2.
        for (int x = 0; x < width; ++x, d += 3) putColour(d, palette[(s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F]);
        break;
      case 8:
        for (int x = 0; x < width; ++x, d += 3) putColour(d, palette[s[x]]);
        break;
      case 24:
        std::memcpy(d, s, static_cast<size_t>(width) * 3);
        break;
      case 32:
        std::memcpy(d, s, static_cast<size_t>(width) * 4);
        if (!alphaUsed)
          for (int x = 0; x < width; ++x) d[x * 4 + 3] = 255;
        break;
    }
    image->WritePixels(0, y, width, outBytes == 4 ? kPKPixels32Bit : kPKPixels24Bit, pixels.data());
  }
  scope.Close();
}

int32_t PKBMP::ExportWrite(PKFPIParam* p) {
  return Guard([&] {
    Write(p);
    return 0;
  });
}

// Sizes are settled before the archive is opened, so a refused image creates no temporary file.
// For 100 by 50 pixels in 24-bit colour, a row takes 300 bytes, the data starts at 54 and the file
// has 15054 bytes.
void PKBMP::Write(PKFPIParam* p) {
  PKFPIPixelAccess image(p, 0);
  const int depth = image->GetDepth();
  // 1 and 8 bits keep their form; everything else is written as 24-bit colour (2-bit ink
  // as black on white, 32-bit without its alpha).
  const int bitCount = depth == 1 || depth == 8 ? depth : 24;
  const int width = image->GetWidth();
  const int height = image->GetHeight();
  const uint32_t colours = bitCount == 1 ? 2 : bitCount == 8 ? 256 : 0;
  const uint64_t rowBytes = pkbmp::RowBytes(static_cast<uint32_t>(bitCount), static_cast<uint32_t>(width));
  const uint64_t dataOffset = pkbmp::kFileHeaderBytes + pkbmp::kInfoHeaderBytes + 4ull * colours;
  const uint64_t fileSize = dataOffset + rowBytes * static_cast<uint64_t>(height);
  if (width <= 0 || height <= 0 || fileSize > 0xFFFFFFFFull) kxThrowError(kPKFPIFormatNotSupported);

  ArchiveScope scope(*this);
  KxArchiveFile& ar = scope.archive;
  OpenArchive(ar, p, 0);

  // Declared after the archive scope, so on every exit the bar is destroyed before the archive is
  // abandoned.
  ProgressScope progress{p->progress};
  if (progress.bar) {
    KxString text;
    text.LoadStringA(kProgressTextId, 0, pkResourceModule(pk_resources_pkwBMP()));
    progress.bar->Create(height, text.GetStr());
  }

  // The cast truncates: 72 dots per inch give 2834, which ResolutionFromPerMetre turns back into
  // 72.
  const int32_t perMetre = static_cast<int32_t>(qzDouble2Int(p->resolution) * kMetrePerInch);
  // The casts fix the width of each field; together they must make up the 14 bytes counted in
  // dataOffset.
  ar << static_cast<uint16_t>(pkbmp::kMagic) << static_cast<uint32_t>(fileSize) << static_cast<uint16_t>(0)
     << static_cast<uint16_t>(0) << static_cast<uint32_t>(dataOffset);
  // The positive height marks the rows as bottom-up, which the loop below must match.
  ar << pkbmp::kInfoHeaderBytes << static_cast<int32_t>(width) << static_cast<int32_t>(height)
     << static_cast<uint16_t>(1) << static_cast<uint16_t>(bitCount) << 0u << 0u << perMetre << perMetre << colours
     << 0u;
  if (bitCount == 1) {
    // Entry 0 is white and entry 1 black, so a set bit is ink.
    const uint8_t entries[8] = {255, 255, 255, 0, 0, 0, 0, 0};
    ar.Write(entries, sizeof entries);
  } else if (bitCount == 8) {
    for (int i = 0; i < 256; ++i) {
      // Entry 0 is white and entry 255 black, so a higher density is darker.
      const uint8_t grey = static_cast<uint8_t>(255 - i);
      const uint8_t entry[4] = {grey, grey, grey, 0};
      ar.Write(entry, 4);
    }
  }

  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  std::vector<uint8_t> bits(bitCount == 1 ? static_cast<size_t>(width) : depth == 32 ? static_cast<size_t>(width) * 4 : 0);
  for (int r = 0; r < height; ++r) {
    // Cleared for each row because the 1-bit case only sets bits, and so that the padding is
    // written as zeros.
    std::memset(row.data(), 0, row.size());
    const int y = height - 1 - r;
    // Tested before bitCount, which is 24 for these images too.
    if (depth == 32) {
      // The colour without its alpha.
      image->ReadPixels(0, y, width, kPKPixels32Bit, bits.data());
      for (int x = 0; x < width; ++x) std::memcpy(&row[static_cast<size_t>(x) * 3], &bits[static_cast<size_t>(x) * 4], 3);
    } else if (bitCount == 24) {
      image->ReadPixels(0, y, width, kPKPixels24Bit, row.data());
    } else if (bitCount == 8) {
      image->ReadPixels(0, y, width, kPKPixels8Bit, row.data());  // the density is the palette index
    } else {
      image->ReadPixels(0, y, width, kPKPixels1Bit, bits.data());
      // Pixels arrive one per byte and are packed from the highest bit: x = 10 sets 0x20 in byte
      // 1.
      for (int x = 0; x < width; ++x)
        if (bits[static_cast<size_t>(x)] == 1) row[static_cast<size_t>(x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
    ar.Write(row.data(), static_cast<uint32_t>(rowBytes));
    if (progress.bar) progress.bar->Step();
    // The throw unwinds through the scopes, which close the bar and remove the temporary file.
    if (p->abort && p->abort->CheckAbort()) kxThrowError(kPKFPICancelled);
  }
  scope.Close();
}
