// Filling a raster layer's image from the layer data files and grey image
// files of pages that keep their pixels beside the page file.
//
// Every file begins with four i32 version words (low 16 bits each, compared
// as one 64-bit number). Pixel blocks are stored plainly or as a zlib block,
// by version. Stated sizes are untrusted: a block must hold every row the
// header promises, rows that would pass the image's edge are neither written
// nor visited,
// and a plane that fails to read is never used half-filled.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "KxArchive.h"
#include "KxArchiveFile.h"
#include "KxFile.h"
#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxZLib.h"
#include "KxRect.h"
#include "PKBitmapLayer.h"
#include "PKVectorFileConv.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "kxPictureLimit.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kCacheSize = 512000;

uint64_t ReadVersion(KxArchive& ar) {
  uint64_t v = 0;
  for (int i = 0; i < 4; ++i) {
    int32_t w = 0;
    ar >> w;
    v = (v << 16) | (static_cast<uint32_t>(w) & 0xffffu);
  }
  return v;
}

constexpr uint64_t Version(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  return (a << 48) | (b << 32) | (c << 16) | d;
}

void Refuse() { kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE); }

// Reads a block of `size` bytes, plain or compressed; the stated size must
// fit what remains of the file.
std::vector<uint8_t> ReadBlock(KxArchive& ar, int32_t size, bool compressed) {
  if (size < 0) Refuse();
  uint32_t left = ar.GetLength() - ar.GetPosition();
  if (!compressed && static_cast<uint32_t>(size) > left) Refuse();
  // A compressed block inflates at most ~1032:1; a larger claim is damage.
  if (compressed && static_cast<uint64_t>(size) > static_cast<uint64_t>(left) * 1032 + 64) Refuse();
  // Pixels held at once: never more than a picture from outside may take.
  if (static_cast<uint64_t>(size) > kxMaxPictureBytes) kxThrowError(KXERR_PICTURE_TOO_LARGE);
  std::vector<uint8_t> block(static_cast<size_t>(size));
  if (compressed) {
    KxZLib zlib;
    zlib.Decompress(ar, block.data(), static_cast<uint32_t>(size));
  } else if (size > 0) {
    ar.Read(block.data(), static_cast<uint32_t>(size));
  }
  return block;
}

// Row bytes of W pixels at B bits, rows on 4-byte boundaries.
uint64_t RowBytes(int32_t w, int32_t b) { return ((static_cast<uint64_t>(b) * w + 31) / 32 * 32) / 8; }

void CheckGeometry(int32_t w, int32_t h, int32_t b, uint64_t rowBytes, size_t blockSize) {
  if (w < 0 || h < 0 || b <= 0 || b > 32) Refuse();
  if (rowBytes * static_cast<uint64_t>(h) > blockSize) Refuse();
}

// The stated rows (or columns) [first, end) that land inside an image of
// `limit` pixels when the block starts at `origin`. Found before any loop: a
// block of empty rows may state two billion of them.
struct Span {
  int32_t first = 0, end = 0;
};
Span Inside(int origin, int32_t count, int limit) {
  const int64_t first = std::max<int64_t>(0, -static_cast<int64_t>(origin));
  const int64_t end = std::min<int64_t>(count, static_cast<int64_t>(limit) - origin);
  if (end <= first) return Span{};
  return Span{static_cast<int32_t>(first), static_cast<int32_t>(end)};
}

bool OpenData(KxArchiveFile& ar, const KxFilePath& path) {
  if (!path.IsExistence()) return false;
  ar.FileOpen(path, static_cast<int>(KxFile::kRead), 1, 3, 0);
  return ar.GetLength() > 0;
}

// Kind 5: strokes of the older vector form, fitted to the rectangle the four
// lengths give in the image's pixels.
void ImportOlderStrokes(PKBitmapLayer* layer, double res, KxArchive& ar, const KxLength& x, const KxLength& y,
                        const KxLength& width, const KxLength& height) {
  // The vector line engine draws these strokes; without its converter the
  // file cannot be imported.
  std::unique_ptr<PKVectorFileConv> conv(PKVectorFileConv::Create());
  if (!conv) kxThrowError(KXERR_FORMAT_NOT_SUPPORTED, KXALERT_FROM_CODE);
  int32_t reserved1 = 0, reserved2 = 0;
  uint32_t size = 0;
  ar >> reserved1 >> reserved2 >> size;
  if (size > ar.GetLength() - ar.GetPosition()) Refuse();
  std::vector<uint8_t> data(size);
  if (size > 0) ar.Read(data.data(), size);
  const int left = x.GetAsPixel(res);
  const int top = y.GetAsPixel(res);
  KxRect rect(left, top, left + width.GetAsPixel(res), top + height.GetAsPixel(res));
  conv->Initialize();
  conv->Convert(data.data(), size, rect, layer, 0);
}

}  // namespace

void PKBitmapLayer::ImportImageFile(const KxFilePath& path, int kind, const KxLength& x, const KxLength& y,
                                    const KxLength& width, const KxLength& height) {
  KxArchiveFile ar(KxArchive::kLittleEndian | KxArchive::kLoading, kCacheSize);
  if (!OpenData(ar, path)) return;
  uint64_t version = ReadVersion(ar);
  bool compressed = version >= Version(1, 0, 1, 0);
  if (kind != 1 && kind != 2 && kind != 5 && !(kind == 3 && m_typeCode == kLayerTone)) return;
  if (kind == 5) {
    const double res = (m_image && m_image->GetResolution() > 0.0) ? m_image->GetResolution() : m_resolution;
    ImportOlderStrokes(this, res, ar, x, y, width, height);
    return;
  }
  if (!m_image) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  const double res = m_image->GetResolution() > 0.0 ? m_image->GetResolution() : m_resolution;
  const int x0 = x.GetAsPixel(res);
  const int y0 = y.GetAsPixel(res);
  const int iw = m_image->GetWidth();
  const int ih = m_image->GetHeight();
  int32_t w = 0, h = 0, b = 0;
  ar >> w >> h >> b;
  if (kind == 1) {
    int32_t s = 0;
    ar >> s;
    std::vector<uint8_t> block = ReadBlock(ar, s, compressed);
    uint64_t rowBytes = RowBytes(w, b);
    CheckGeometry(w, h, b, rowBytes, block.size());
    if (static_cast<uint64_t>(w) > rowBytes) Refuse();  // one byte per pixel must fit the row
    const Span rows = Inside(y0, h, ih), columns = Inside(x0, w, iw);
    {
      KxVOffscreenAutoLock lock(m_image, 1);
      for (int32_t r = rows.first; r < rows.end; ++r) {
        const uint8_t* row = block.data() + rowBytes * r;
        for (int32_t j = columns.first; j < columns.end; ++j) {
          m_image->MoveCursor(x0 + j, y0 + r);
          m_image->Set8BitColor(row[j]);
        }
      }
    }
    m_image->Optimize();
    return;
  }
  if (kind == 3) {
    // A tone area: 1-bit rows padded to 32 bits, most significant bit first.
    if (m_image->GetBitCount() != 1) Refuse();
    int32_t s = 0;
    ar >> s;
    std::vector<uint8_t> block = ReadBlock(ar, s, compressed);
    const uint64_t rowBytes = RowBytes(w, 1);
    CheckGeometry(w, h, 1, rowBytes, block.size());
    const Span rows = Inside(y0, h, ih), columns = Inside(x0, w, iw);
    {
      KxVOffscreenAutoLock lock(m_image, 1);
      for (int32_t r = rows.first; r < rows.end; ++r) {
        const uint8_t* row = block.data() + rowBytes * r;
        for (int32_t j = columns.first; j < columns.end; ++j) {
          if (!(row[j >> 3] & (0x80 >> (j & 7)))) continue;
          m_image->MoveCursor(x0 + j, y0 + r);
          m_image->Set1BitColor(1);
        }
      }
    }
    m_image->Optimize();
    return;
  }
  // kind 2: colour plane then coverage plane
  int32_t s1 = 0, s2 = 0, reserved = 0;
  std::vector<uint8_t> plane1, plane2;
  bool ok1 = true, ok2 = true;
  ar >> s1;
  try {
    plane1 = ReadBlock(ar, s1, compressed);
  } catch (const KxException&) {
    ok1 = false;
  }
  try {
    ar >> reserved >> s2;
    plane2 = ReadBlock(ar, s2, compressed);
  } catch (const KxException&) {
    ok2 = false;
  }
  if (!ok2 && ok1 && s1 == s2) plane2 = plane1, ok2 = true;
  if (!ok1 && ok2 && s1 == s2) plane1 = plane2, ok1 = true;
  if (!ok1 || !ok2) Refuse();
  uint64_t rowBytes = RowBytes(w, b);
  CheckGeometry(w, h, b, rowBytes, plane1.size());
  CheckGeometry(w, h, b, rowBytes, plane2.size());
  if ((static_cast<uint64_t>(w) + 7) / 8 > rowBytes) Refuse();
  const Span rows = Inside(y0, h, ih), columns = Inside(x0, w, iw);
  {
    KxVOffscreenAutoLock lock(m_image, 1);
    for (int32_t r = rows.first; r < rows.end; ++r) {
      const int py = y0 + r;
      const uint8_t* colour = plane1.data() + rowBytes * r;
      const uint8_t* cover = plane2.data() + rowBytes * r;
      for (int32_t j = columns.first; j < columns.end; ++j) {
        const int px = x0 + j;
        uint8_t bit = static_cast<uint8_t>(0x80 >> (j % 8));
        uint8_t value = 0;
        if (cover[j / 8] & bit) value = (colour[j / 8] & bit) ? 3 : 2;
        m_image->MoveCursor(px, py);
        m_image->Set2BitColor(value);
      }
    }
  }
  m_image->Optimize();
}

void PKBitmapLayer::ReadGreyImageFile(const KxFilePath& path, int atLeft) {
  KxArchiveFile ar(KxArchive::kLittleEndian | KxArchive::kLoading, kCacheSize);
  if (!OpenData(ar, path)) return;
  uint64_t version = ReadVersion(ar);
  int32_t w = 0, h = 0, reserved = 0, s = 0;
  ar >> w >> h >> reserved >> s;
  std::vector<uint8_t> block = ReadBlock(ar, s, version >= Version(1, 0, 7, 0));
  if (w < 0 || h < 0 || static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > block.size()) Refuse();
  if (!m_image) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  const int iw = m_image->GetWidth();
  const int ih = m_image->GetHeight();
  const int start = (w == iw || atLeft) ? 0 : iw / 2;
  {
    KxVOffscreenAutoLock lock(m_image, 1);
    for (int32_t r = 0; r < h && r < ih; ++r) {
      const uint8_t* row = block.data() + static_cast<size_t>(w) * r;
      for (int32_t j = 0; j < w && start + j < iw; ++j) {
        m_image->MoveCursor(start + j, r);
        m_image->Set8BitColor(row[j]);
      }
    }
  }
  m_image->Optimize();
}

}  // namespace PKTOOL
