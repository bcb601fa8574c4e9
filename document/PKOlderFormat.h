// Reading the files of the program's older version: the version number from
// four words, length blocks that let a reader skip fields of newer writers,
// lengths, and file names relative to the file's own folder. Every size and
// count is checked against what the file holds; a damaged file throws
// KXERR_FILE_FORMAT (or the archive's own error when it is cut short).
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxLength.h"

class KxArchive;
class KxArchiveFile;
class KxString;

namespace PKTOOL {

class PKLayer;

// Receives start (total) once and a step per converted item.
class PKConvertProgress {
 public:
  virtual ~PKConvertProgress() = default;
  virtual void Start(int total) = 0;
  virtual void Step() = 0;
};

namespace older {

// Opens an older file for reading (shared reading, existing files only).
constexpr uint32_t kCacheSize = 512000;
void OpenForReading(KxArchiveFile& ar, const KxFilePath& file);
// Throws the format error of a damaged older file.
[[noreturn]] void BadFile();
// Bytes left after the archive's position.
uint32_t Remaining(const KxArchive& ar);

// w0.w1.w2.w3, the low 16 bits of each word.
uint64_t ReadVersion(KxArchive& ar);
constexpr uint64_t Version(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  return a << 48 | b << 32 | c << 16 | d;
}

// Reads a block's length and answers the position of its end, which must lie
// inside the file.
uint32_t BeginBlock(KxArchive& ar);
// Moves to a block's end; the fields read must not have passed it.
void EndBlock(KxArchive& ar, uint32_t end);
// An i32 length and that many bytes, skipped.
void SkipBlock(KxArchive& ar);
KxLength ReadLength(KxArchive& ar);
// A size in pixels worked out from file values: refused unless 0 to 2^20.
int CheckedPixels(int64_t value);
// A count of items of at least minItemSize bytes each that must fit what is left.
uint32_t ReadCount(KxArchive& ar, uint32_t minItemSize);
// A file name of the older form (':' standing for '\'), as a path inside
// folder. Empty names give an empty path; a name that is not a single path
// component is refused.
KxFilePath ReadFileName(KxArchive& ar, const KxFilePath& folder);

// Reads an older image file (8-bit rows, zlib-compressed from version
// 1.0.7.0) into the layer's image: from x = 0, or from half the layer's width
// for the right half (leftSide 0) of a spread page. A missing or empty file
// leaves the image alone.
void ReadImageFile(PKLayer& layer, const KxFilePath& file, int leftSide);

}  // namespace older
}  // namespace PKTOOL
