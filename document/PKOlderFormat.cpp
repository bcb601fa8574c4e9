/*
 * Decodes values and 8-bit images from older files, checking sizes before they are used to
 * allocate, seek or copy. The small readers take fields from the archive's current position, so
 * callers must call them in the file's field order. BeginBlock yields an end position that
 * EndBlock later needs, which lets a caller read part of a block and still land on what follows.
 * ReadImageFile builds on the same helpers and ends in the layer's pixels; refused values go
 * through BadFile, which throws.
 */
#include "PKOlderFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "KxArchive.h"
#include "KxArchiveFile.h"
#include "KxException.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxZLib.h"
#include "PKLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {
namespace older {
namespace {

constexpr int kGenericRead = int(0x80000000u);
constexpr int kShareRead = 1;
constexpr int kOpenExisting = 3;
constexpr int kMaxImageSide = 1 << 16;

}  // namespace

void OpenForReading(KxArchiveFile& ar, const KxFilePath& file) {
  ar.FileOpen(file, kGenericRead, kShareRead, kOpenExisting, 0);
}

void BadFile() { kxThrowError(KXERR_FILE_FORMAT); }

uint32_t Remaining(const KxArchive& ar) {
  // A position at or past the end gives 0; the bare subtraction would wrap to a huge unsigned
  // count.
  return ar.GetPosition() < ar.GetLength() ? ar.GetLength() - ar.GetPosition() : 0;
}

uint64_t ReadVersion(KxArchive& ar) {
  uint64_t version = 0;
  for (int i = 0; i < 4; ++i) {
    int w = 0;
    ar >> w;
    // The mask keeps a word's upper bits out of its neighbours. Words 1, 0, 7, 0 give
    // 0x0001000000070000, the same as Version(1, 0, 7, 0), so versions compare as plain integers.
    version = version << 16 | (uint32_t(w) & 0xFFFFu);
  }
  return version;
}

uint32_t BeginBlock(KxArchive& ar) {
  int length = 0;
  ar >> length;
  // Negative lengths are refused before the cast, and the bound by Remaining keeps the returned
  // end inside the file.
  if (length < 0 || uint32_t(length) > Remaining(ar)) BadFile();
  return ar.GetPosition() + uint32_t(length);
}

void EndBlock(KxArchive& ar, uint32_t end) {
  if (ar.GetPosition() > end) BadFile();
  ar.Seek(int(end), 0);
}

void SkipBlock(KxArchive& ar) { EndBlock(ar, BeginBlock(ar)); }

KxLength ReadLength(KxArchive& ar) {
  double value = 0.0;
  int unit = 0;
  unsigned int resolution = 0;
  ar >> value >> unit >> resolution;
  // Lengths of paper stay far below a kilometre; a pixel length needs its resolution.
  if (!std::isfinite(value) || std::fabs(value) > 1.0e6 || unit < KxLength::kUnitPixel || unit > KxLength::kUnitQ ||
      resolution > 100000u || (unit == KxLength::kUnitPixel && resolution == 0))
    BadFile();
  return KxLength(value, unit, double(resolution));
}

int CheckedPixels(int64_t value) {
  // The 64-bit parameter lets a computed size be tested before it is narrowed to int.
  if (value < 0 || value > (int64_t(1) << 20)) BadFile();
  return int(value);
}

uint32_t ReadCount(KxArchive& ar, uint32_t minItemSize) {
  unsigned int count = 0;
  ar >> count;
  if (minItemSize == 0) minItemSize = 1;
  // Dividing avoids the overflow that count * minItemSize could have. With 100 bytes left and
  // 8-byte items, 12 passes and 13 is refused.
  if (count > Remaining(ar) / minItemSize) BadFile();
  return count;
}

KxFilePath ReadFileName(KxArchive& ar, const KxFilePath& folder) {
  KxString name;
  ar.ReadJMString(name);
  std::string text(name.GetStr());
  if (text.empty()) return KxFilePath();
  for (char& c : text) {
    // Changed before the test below, so "a:b" becomes "a\b" and is refused like any other name
    // with a separator.
    if (c == ':') c = '\\';
  }
  // The older version kept its files beside the page: a name that reaches
  // elsewhere is no name of such a file.
  if (text.find('\\') != std::string::npos || !KxFilePath::IsSingleComponent(text.c_str())) BadFile();
  KxFilePath path(folder);
  path += text.c_str();
  return path;
}

void ReadImageFile(PKLayer& layer, const KxFilePath& file, int leftSide) {
  if (file.IsEmpty() || !file.IsExistence()) return;
  KxArchiveFile ar(KxArchive::kLittleEndian, kCacheSize);
  OpenForReading(ar, file);
  if (ar.GetLength() == 0) return;
  const uint64_t version = ReadVersion(ar);
  int width = 0, height = 0, unused = 0;
  unsigned int size = 0;
  ar >> width >> height >> unused >> size;
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) BadFile();
  if (size > Remaining(ar)) BadFile();
  const size_t pixels = size_t(width) * size_t(height);
  std::vector<uint8_t> rows(pixels);
  if (version < Version(1, 0, 7, 0)) {
    // Uncompressed rows have no padding, so the stored size must be exactly width times height.
    if (size != pixels) BadFile();
    ar.Read(rows.data(), size);
  } else {
    // The stored stream as a length-prefixed block for the inflater.
    std::vector<uint8_t> block(size_t(size) + 4);
    block[0] = uint8_t(size);
    block[1] = uint8_t(size >> 8);
    block[2] = uint8_t(size >> 16);
    block[3] = uint8_t(size >> 24);
    ar.Read(block.data() + 4, size);
    // A failure in the inflater becomes the same format error as other damage.
    try {
      KxZLib().Decompress(block.data(), rows.data(), uint32_t(pixels), 0);
    } catch (const KxException&) {
      BadFile();
    }
  }
  ar.FileClose();
  // The layer is touched only from here on, after all reading and inflating, so a damaged file
  // throws with the image unchanged.
  KxVOffscreen* image = layer.GetImage();
  if (!image) return;
  // With a layer 2000 wide and a right half 1000 wide, x0 is 1000 and w is 1000. An image as wide
  // as the layer starts at 0 on either side; whatever exceeds the layer is cropped.
  const int x0 = (!leftSide && width != layer.GetWidth()) ? layer.GetWidth() / 2 : 0;
  const int w = std::min(width, layer.GetWidth() - x0);
  const int h = std::min(height, layer.GetHeight());
  {
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = rows.data() + size_t(y) * size_t(width);
      for (int x = 0; x < w; ++x) {
        image->MoveCursor(x0 + x, y);
        image->Set8BitColor(row[x]);
      }
    }
  }
  image->Optimize();
}

}  // namespace older
}  // namespace PKTOOL
