// Tone files: the document form (read and written) and the older chunked form
// (read), the saving of a tone file, and the data read on demand.
//
// Document form, in the file's byte order:
//   u32 'PKTN', u16 version 512
//   section { i32 block count (2 for kinds 3 and 6, else 1),
//             section { i32 n, n icon bytes }, [section { i32 m, m thumbnail bytes }] }
//   section { string description, i32 kind, i32 optimizeOnImport }
//   kinds 4, 5: section { i32 rotation, f64 scale, tiled image, tiled image (mask) }
//   others:     section { i32 displayMode, density; f64 lines; i32 angle, angleFollowsPage,
//                         dotShape; u32 color; i32 rotation, noiseSize, noiseStretch,
//                         resolutionMode; f64 screenResolution }
//   kind 2:     section { i32 shape; f64 length; i32 repeat, reserved; f64 aspect;
//                         i32 k; k x (i32 position, i32 value) }
//   kinds 3, 6: section { string patternName; i32 contrast, brightness; f64 scale;
//                         u32 p; i32 width, height; p bytes of the JPEG file }
// Chunked form, little-endian: u32 version, [u32 (from major 6)], u32 total length,
// then chunks of u32 id, u32 size and the payload.
#include "PKTone.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "KxArchive.h"
#include "KxCheckedReader.h"
#include "KxArchiveFile.h"
#include "KxFile.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxZLib.h"
#include "PKAppHost.h"
#include "PKJpegImage.h"
#include "PKServices.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzNumber.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

// Chunk ids of the older form. The gradation, pattern and image chunks are used only if the header
// chunk has already set a kind that matches.
constexpr uint32_t kChunkHeader = 1;
constexpr uint32_t kChunkGradation = 2;
constexpr uint32_t kChunkPattern = 4;
constexpr uint32_t kChunkSkipped = 8;
constexpr uint32_t kChunkImage = 22;
// Sides of an image of the chunked form; far beyond any tone image.
constexpr int kMaxChunkedEdge = 1 << 16;

// Never returns, so code after a failed check can rely on the checked condition.
[[noreturn]] void BadFile() { kxThrowError(KXERR_FILE_FORMAT); }

// A section of an int size n and n bytes, passed over: where the bytes start
// and how many there are (read on demand later).
void SkipSizedBlock(KxCheckedReader& in, uint32_t& offset, uint32_t& size) {
  in.Begin();
  const int n = in.Read<int>();
  // Tested before the conversion to unsigned, where -1 would become a size of more than four
  // billion bytes.
  if (n < 0) BadFile();
  offset = in.Archive().GetPosition();
  size = static_cast<uint32_t>(n);
  in.Skip(size);
  in.End();
}

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// Restores an archive's byte order when it goes out of scope.
class EndianGuard {
public:
  // Relies on SetEndianMode answering the order that was set before, which the destructor puts
  // back even when a read throws.
  EndianGuard(KxArchive& ar, uint32_t order) : m_ar(ar), m_previous(ar.SetEndianMode(order)) {}
  ~EndianGuard() { m_ar.SetEndianMode(m_previous); }
  EndianGuard(const EndianGuard&) = delete;
  EndianGuard& operator=(const EndianGuard&) = delete;

private:
  KxArchive& m_ar;
  uint32_t m_previous;
};

// Bytes of a row padded to a multiple of four. 24 bits by 5 pixels is 120 bits, or 15 bytes, and
// gives 16; 1 bit by 100 pixels also gives 16. The product is formed in 64 bits so that wide rows
// do not overflow.
uint32_t RowBytes(int depth, int width) {
  return static_cast<uint32_t>((int64_t{depth} * width + 31) / 32 * 4);
}

uint32_t BlockBytes(const KxHandle& block) { return block.IsEmpty() ? 0 : block.GetSize(); }

// The block's n bytes at the archive's position; answers where they start.
uint32_t WriteBytes(KxArchive& ar, const KxHandle& block, uint32_t n) {
  // The position is taken before writing, and an empty block is never locked.
  const uint32_t at = ar.GetPosition();
  if (n) {
    ar.Write(block.Lock(), n);
    block.Unlock();
  }
  return at;
}

// Writes the form that SkipSizedBlock passes over, and notes where the bytes went so that they can
// be read back on demand.
void WriteBlock(KxArchive& ar, const KxHandle& block, uint32_t& offset, uint32_t& size) {
  ar.BeginSection();
  size = BlockBytes(block);
  ar << static_cast<int>(size);
  offset = WriteBytes(ar, block, size);
  ar.EndSection();
}

}  // namespace

// ---- Reading ----

bool PKTone::IsChunkedToneFile(KxArchive& ar) {
  const uint32_t at = ar.GetPosition();
  EndianGuard order(ar, KxArchive::kLittleEndian);
  uint32_t word = 0;
  try {
    ar >> word;
  } catch (...) {
    ar.Seek(static_cast<int>(at), 0);
    throw;
  }
  ar.Seek(static_cast<int>(at), 0);
  // The upper half is the major version, so 4 to 8 are accepted: 0x60001 is major 6. The four
  // letters that open the document form give a far larger number in either byte order.
  return word >= 0x40000 && word <= 0x8FFFF;
}

void PKTone::Serialize(KxArchive& ar) {
  if (ar.IsLoading()) {
    Read(ar);
  } else {
    Write(ar);
  }
}

void PKTone::Read(KxArchive& ar) {
  // The tone read is built aside and taken over only when the whole read
  // succeeded, so a damaged file leaves this tone as it was.
  PKTone fresh;
  // Set before reading, since fresh must keep the role of this tone when its fields are copied
  // over.
  fresh.isEmbedded = isEmbedded;
  // An embedded tone lies inside another document and is taken to be in the document form, without
  // a look at its first word.
  if (!isEmbedded && IsChunkedToneFile(ar)) {
    fresh.ReadChunked(ar);
  } else {
    fresh.ReadDocumentForm(ar);
  }
  // The old images and blocks belong to the previous content. If they stayed, the loaders would
  // return them instead of reading at the new offsets.
  for (KxVOffscreen** image : {&toneImage, &thumbnailImage, &maskImage}) {
    if (*image) KxVOffscreen::DeleteOffscreen(*image);
    *image = nullptr;
  }
  // The source image is not owned, so the pointer is dropped without deleting anything.
  sourceImage = nullptr;
  patternData.Free();
  thumbnailData.Free();
  CopyFields(fresh);
}

// Takes the settings and notes the offsets of icon, thumbnail, pattern and images, but reads none
// of that data; the loaders fetch it later from the file.
void PKTone::ReadDocumentForm(KxArchive& ar) {
  KxCheckedReader in(ar);
  // The opening tag and version take 4 + 2 bytes, which must be there before ReadVersionInfo reads
  // them.
  in.Need(6);
  ReadVersionInfo(ar);

  in.Begin();
  const int count = in.Read<int>();
  if (count < 1) BadFile();
  SkipSizedBlock(in, iconOffset, iconSize);
  if (count > 1) SkipSizedBlock(in, thumbnailDataOffset, thumbnailDataSize);
  in.End();

  in.Begin();
  in.ReadString(description);
  kind = in.Read<int>();
  // The kind decides which sections follow, so a value out of range is refused before anything is
  // read by it.
  if (kind < kDotScreen || kind > kGrey) BadFile();
  // A trailing field that a shorter section may lack; it then counts as 0.
  optimizeOnImport = in.Remaining() >= 4 ? in.Read<int>() : 0;
  in.End();

  if (kind == kVectorTemplate || kind == kImageTemplate) {
    in.Begin();
    rotation = in.Read<int>();
    scale = in.Read<double>();
    uint32_t start = 0, length = 0;
    in.SkipSection(start, length);
    // Points at the section's length word, four bytes before its content, because that is where
    // KxVOffscreen::Read has to start. An empty section gives 0, which the loaders take as no
    // image.
    storedImage.offset = length ? start - 4 : 0;
    storedMask.offset = 0;
    if (in.Remaining() >= 4) {
      in.SkipSection(start, length);
      storedMask.offset = length ? start - 4 : 0;
    }
    in.End();
    return;
  }

  in.Begin();
  displayMode = in.Read<int>();
  density = in.Read<int>();
  linesPerInch = in.Read<double>();
  angle = in.Read<int>();
  angleFollowsPage = in.Read<int>();
  dotShape = in.Read<int>();
  color = in.Read<uint32_t>();
  rotation = in.Read<int>();
  noiseSize = in.Read<int>();
  noiseStretch = in.Read<int>();
  // The last two fields may be absent. A mode without a resolution is of no use, so mode 1 and 600
  // are set whenever the resolution is not there.
  resolutionMode = in.Remaining() >= 4 ? in.Read<int>() : 1;
  if (in.Remaining() >= 8) {
    screenResolution = in.Read<double>();
  } else {
    resolutionMode = 1;
    screenResolution = 600.0;
  }
  in.End();

  if (kind == kGradation) {
    in.Begin();
    gradationShape = in.Read<int>();
    gradationLength = in.Read<double>();
    gradationRepeat = in.Read<int>();
    gradationReserved = in.Read<int>();
    gradationAspect = in.Read<double>();
    const int points = in.Read<int>();
    // The points go into an array of fixed size, so the count is checked before a single one is
    // stored.
    if (points < 0 || points > kMaxGradationPoints) BadFile();
    // Each point is two ints of four bytes, so 3 points need 24 bytes; they must all be there
    // before the count is taken over.
    in.Need(uint64_t(points) * 8);
    gradationPointCount = points;
    for (int i = 0; i < points; ++i) {
      gradationPoints[i].position = in.Read<int>();
      gradationPoints[i].value = in.Read<int>();
    }
    in.End();
  } else if (kind == kImagePattern || kind == kMosaic) {
    in.Begin();
    in.ReadString(patternName);
    contrast = in.Read<int>();
    brightness = in.Read<int>();
    scale = in.Read<double>();
    patternDataSize = in.Read<uint32_t>();
    patternWidth = in.Read<int>();
    patternHeight = in.Read<int>();
    // The JPEG bytes are passed over and stay in the file; LoadPatternData reads them by this
    // offset and size.
    patternDataOffset = ar.GetPosition();
    in.Skip(patternDataSize);
    in.End();
  }
}

// Goes through the chunks one after the other, each with a reader of its own. Like the document
// form it notes where image data lies and leaves the reading to the loaders.
void PKTone::ReadChunked(KxArchive& ar) {
  EndianGuard order(ar, KxArchive::kLittleEndian);
  KxCheckedReader in(ar);
  oldFormatVersion = in.Read<uint32_t>();
  const uint32_t major = oldFormatVersion >> 16;
  if (major > 8) kxThrowError(KXERR_FILE_VERSION);
  // From major 6 on, a further word stands before the total length; it is read only to get past
  // it.
  if (major >= 6) in.Read<uint32_t>();
  const uint64_t total = in.Read<uint32_t>();

  uint64_t running = 0;
  do {
    const uint32_t id = in.Read<uint32_t>();
    const uint32_t size = in.Read<uint32_t>();
    in.Need(size);
    const uint32_t start = ar.GetPosition();
    // The total counts the 8 bytes of id and size with each payload. With a total of 120, a chunk
    // of 92 brings the sum to 100 and one of 12 brings it to 120, which ends the loop. The sum has
    // 64 bits, so large sizes cannot wrap it.
    running += uint64_t{size} + 8;
    // Each chunk is read inside its own bounds.
    KxCheckedReader chunk(ar);
    // Goes back to the size word, which then serves as the length of a section and gives the chunk
    // its bounds.
    ar.Seek(static_cast<int>(start - 4), 0);
    chunk.Begin();
    switch (id) {
      case kChunkHeader: {
        const int a = chunk.Read<int>();
        const int b = chunk.Read<int>();
        const int icon = chunk.Read<int>();
        if (a < 0 || b < 0 || icon < 0) BadFile();
        // Both texts carry a closing zero that their lengths leave out, hence the extra byte. The
        // first is skipped; for the second, a length of 5 means 6 bytes read.
        chunk.Skip(uint64_t(a) + 1);
        chunk.Need(uint64_t(b) + 1);
        std::vector<char> text(size_t(b) + 1);
        ar.Read(text.data(), static_cast<uint32_t>(text.size()));
        // Ends the text even if the file holds no zero there, so that the assignment cannot run
        // past the buffer.
        text.back() = '\0';
        description = text.data();
        iconOffset = ar.GetPosition();
        iconSize = static_cast<uint32_t>(icon);
        chunk.Skip(iconSize);
        kind = chunk.Read<int>();
        if (kind < kDotScreen || kind > kGrey) BadFile();
        density = chunk.Read<int>();
        linesPerInch = chunk.Read<double>();
        rotation = chunk.Read<int>();
        dotShape = chunk.Read<int>();
        // The older form stores a colour number. It becomes 0x00BBGGRR, so 3 gives 0xFF, which is
        // red; a number not listed leaves the colour as it is.
        switch (chunk.Read<int>()) {
          case 1: color = 0; break;
          case 2: color = 0xFFFFFF; break;
          case 3: color = 0xFF; break;
          case 4: color = 0xFF00; break;
          case 5: color = 0xFF0000; break;
          default: break;
        }
        displayMode = chunk.Read<int>();
        // These two display modes are not carried over and become automatic display.
        if (displayMode == 4 || displayMode == 5) displayMode = kDisplayAuto;
        // Fields were added at the end of the chunk from one major version to the next, so each is
        // read only from the version that has it; otherwise the default stays.
        if (major >= 5) angle = chunk.Read<int>();
        if (major >= 6) angleFollowsPage = chunk.Read<int>();
        if (major >= 7) {
          chunk.Read<int>();
          chunk.Read<int>();
        }
        if (major >= 8) {
          noiseSize = chunk.Read<int>();
          noiseStretch = chunk.Read<int>();
        }
        break;
      }
      case kChunkGradation: {
        // The check needs the header chunk to have come first. A chunk that does not match the
        // kind is passed over by the seek at the end of the loop.
        if (kind != kGradation) break;
        const int points = chunk.Read<int>();
        if (points < 0 || points > kMaxGradationPoints) BadFile();
        gradationPointCount = points;
        // The older form stores all slots of the table, used or not, so the loop runs over the
        // whole array and not just over the point count.
        for (PKToneGradationPoint& p : gradationPoints) {
          p.position = chunk.Read<int>();
          p.value = chunk.Read<int>();
        }
        gradationReserved = chunk.Read<int>();
        angle = chunk.Read<int>();
        gradationShape = chunk.Read<int>();
        gradationRepeat = chunk.Read<int>();
        gradationLength = chunk.Read<double>();
        gradationAspect = chunk.Read<double>();
        break;
      }
      case kChunkPattern: {
        if (kind != kImagePattern && kind != kMosaic) break;
        scale = chunk.Read<double>();
        angle = chunk.Read<int>();
        patternWidth = chunk.Read<int>();
        patternHeight = chunk.Read<int>();
        brightness = chunk.Read<int>();
        contrast = chunk.Read<int>();
        const int pattern = chunk.Read<int>();
        const int thumbnail = chunk.Read<int>();
        if (pattern < 0 || thumbnail < 0) BadFile();
        // Added in 64 bits, as the sum of two large ints would overflow.
        chunk.Need(uint64_t(pattern) + uint64_t(thumbnail));
        patternDataSize = static_cast<uint32_t>(pattern);
        thumbnailDataSize = static_cast<uint32_t>(thumbnail);
        patternDataOffset = ar.GetPosition();
        // The thumbnail follows the pattern directly: a pattern of 5000 bytes at 300 puts the
        // thumbnail at 5300.
        thumbnailDataOffset = patternDataOffset + patternDataSize;
        break;
      }
      case kChunkSkipped:
        break;
      case kChunkImage: {
        if (kind != kImageTemplate) break;
        scale = chunk.Read<double>();
        const int left = chunk.Read<int>();
        const int top = chunk.Read<int>();
        const int right = chunk.Read<int>();
        const int bottom = chunk.Read<int>();
        imageRect = KxRect(left, top, right, bottom);
        storedImage.dataSize = chunk.Read<int>();
        storedMask.dataSize = chunk.Read<int>();
        storedImage.depth = chunk.Read<int>();
        storedMask.depth = chunk.Read<int>();
        // Before major 7 the chunk has no compressed sizes; they keep their defaults, and the two
        // offsets below follow from StoredBytes.
        if (major >= 7) {
          storedImage.compressedSize = chunk.Read<int>();
          storedMask.compressedSize = chunk.Read<int>();
        }
        for (const PKToneStoredImage* stored : {&storedImage, &storedMask})
          if (stored->dataSize < 0 || stored->compressedSize < 0) BadFile();
        const uint64_t imageBytes = storedImage.StoredBytes();
        const uint64_t maskBytes = storedMask.StoredBytes();
        chunk.Need(imageBytes + maskBytes);
        storedImage.offset = ar.GetPosition();
        // The mask's bytes come right after the image's as stored, so the compressed size counts
        // here and not the unpacked one.
        storedMask.offset = static_cast<uint32_t>(storedImage.offset + imageBytes);
        break;
      }
      default:
        // A chunk this reader does not know: its content cannot be trusted.
        BadFile();
    }
    chunk.End();
    // Moves to the next chunk by its declared size, whatever part of the payload was used. Skipped
    // chunks and further fields at a chunk's end are passed over this way.
    ar.Seek(static_cast<int>(start + size), 0);
  } while (running < total);
}

// ---- Writing ----

void PKTone::Write(KxArchive& ar) {
  // Must come first: loading depends on the old offsets and the old form's version, both of which
  // are replaced below.
  EnsureImages();
  // A tone is always written in the current form.
  ClearSerializeVersion();
  WriteVersionInfo(ar);

  const bool pattern = kind == kImagePattern || kind == kMosaic;
  KxHandle icon;
  MakeIconData(icon);
  KxHandle thumbnail;
  if (pattern) {
    // A decoded thumbnail is packed again; the raw block serves only when it cannot be decoded.
    // With neither, the handle stays empty and a block of size 0 is written.
    if (KxVOffscreen* image = GetThumbnailImage()) {
      OffscreenToPackedDib(thumbnail, image);
    } else if (!thumbnailData.IsEmpty()) {
      thumbnail = thumbnailData;
    }
  }
  ar.BeginSection();
  ar << static_cast<int>(pattern ? 2 : 1);
  WriteBlock(ar, icon, iconOffset, iconSize);
  if (pattern) WriteBlock(ar, thumbnail, thumbnailDataOffset, thumbnailDataSize);
  ar.EndSection();

  if (description.IsEmpty()) BuildDescription();
  ar.BeginSection();
  ar << description << static_cast<int>(kind) << static_cast<int>(optimizeOnImport);
  ar.EndSection();

  if (kind == kVectorTemplate || kind == kImageTemplate) {
    ar.BeginSection();
    ar << static_cast<int>(rotation) << scale;
    // A missing image is stored as an empty section.
    storedImage.offset = ar.GetPosition();
    if (toneImage) {
      KxVOffscreen::Write(ar, toneImage, 1);
    } else {
      ar << uint32_t(0);
      storedImage.offset = 0;
    }
    storedMask.offset = ar.GetPosition();
    if (maskImage) {
      KxVOffscreen::Write(ar, maskImage, 1);
    } else {
      ar << uint32_t(0);
      storedMask.offset = 0;
    }
    ar.EndSection();
    // Set once the sections are written. From here the offsets are those of the document form, so
    // later loads must no longer choose the chunked reader.
    oldFormatVersion = 0;
    return;
  }

  ar.BeginSection();
  ar << static_cast<int>(displayMode) << static_cast<int>(density) << linesPerInch << static_cast<int>(angle)
     << static_cast<int>(angleFollowsPage) << static_cast<int>(dotShape) << static_cast<uint32_t>(color)
     << static_cast<int>(rotation) << static_cast<int>(noiseSize) << static_cast<int>(noiseStretch)
     << static_cast<int>(resolutionMode) << screenResolution;
  ar.EndSection();

  if (kind == kGradation) {
    // Clamped to the table's size, so the count written matches the points that follow and stays
    // within what ReadDocumentForm accepts.
    const int points = std::clamp<int>(gradationPointCount, 0, kMaxGradationPoints);
    ar.BeginSection();
    ar << static_cast<int>(gradationShape) << gradationLength << static_cast<int>(gradationRepeat)
       << static_cast<int>(gradationReserved) << gradationAspect << points;
    for (int i = 0; i < points; ++i) {
      ar << static_cast<int>(gradationPoints[i].position) << static_cast<int>(gradationPoints[i].value);
    }
    ar.EndSection();
  } else if (pattern) {
    // The original JPEG bytes are written, not the decoded image, so saving again costs no
    // quality.
    const uint32_t bytes = BlockBytes(patternData);
    ar.BeginSection();
    ar << patternName << static_cast<int>(contrast) << static_cast<int>(brightness) << scale << bytes
       << static_cast<int>(patternWidth) << static_cast<int>(patternHeight);
    const uint32_t at = WriteBytes(ar, patternData, bytes);
    patternDataOffset = bytes ? at : 0;
    patternDataSize = bytes;
    ar.EndSection();
  }
  oldFormatVersion = 0;
}

int PKTone::OnSaveDocument(KxFilePath* newPath) {
  // Everything the new file holds is read from the old one first; a failed save
  // leaves the tone pointing into its old file.
  EnsureImages();
  if (kind == kImagePattern || kind == kMosaic) {
    // EnsureImages can be content with decoded images, but Write needs the raw pattern bytes, so
    // they are brought into memory while the old file is still there.
    LoadPatternData();
    LoadThumbnailData();
  }
  // Write changes these fields while it runs, so they are kept and put back if the save fails part
  // of the way.
  const uint32_t kept[] = {iconOffset, iconSize, thumbnailDataOffset, thumbnailDataSize, patternDataOffset,
                           patternDataSize, storedImage.offset, storedMask.offset, oldFormatVersion};
  try {
    return KxDocument::OnSaveDocument(newPath);
  } catch (...) {
    iconOffset = kept[0];
    iconSize = kept[1];
    thumbnailDataOffset = kept[2];
    thumbnailDataSize = kept[3];
    patternDataOffset = kept[4];
    patternDataSize = kept[5];
    storedImage.offset = kept[6];
    storedMask.offset = kept[7];
    oldFormatVersion = kept[8];
    throw;
  }
}

// ---- Data on demand ----

bool PKTone::ReadFileBlock(KxHandle& out, uint32_t offset, uint32_t size) {
  KxFilePath path;
  if (!GetDocumentFilePath(path) || offset == 0 || size == 0 || !path.IsExistence()) return false;
  KxArchiveFile ar(KxArchive::kLoading | GetEndianMode(1), kFileCache);
  ar.FileOpen(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  // Compared in 64 bits, because an offset near the top of the 32-bit range plus a size would wrap
  // to a small number and pass.
  if (uint64_t{offset} + size > ar.GetLength()) BadFile();
  KxHandle block;
  block.Alloc(size);
  ar.Seek(static_cast<int>(offset), 0);
  ar.Read(block.Lock(), size);
  block.Unlock();
  ar.FileClose();
  // The block is handed over only after the read has succeeded, so a failure leaves out as it was.
  out.Attach(block.Detach(), size, 1);
  return true;
}

bool PKTone::LoadPatternData() {
  if (!patternData.IsEmpty()) return true;
  return ReadFileBlock(patternData, patternDataOffset, patternDataSize);
}

bool PKTone::LoadThumbnailData() {
  if (!thumbnailData.IsEmpty()) return true;
  return ReadFileBlock(thumbnailData, thumbnailDataOffset, thumbnailDataSize);
}

// The tone owns the decoded image and returns the same one on later calls, so callers must not
// delete it. The JPEG bytes stay in patternData, from which Write stores them.
KxVOffscreen* PKTone::GetPatternImage() {
  if (toneImage) return toneImage;
  if (!LoadPatternData()) return nullptr;
  KxVOffscreen* image = DecodeJpegBuffer(patternData, 24);
  if (!image) return nullptr;
  // The size of the decoded image replaces the one given in the file, so that the fields and the
  // tile agree with the real pixels.
  patternWidth = image->GetWidth();
  patternHeight = image->GetHeight();
  toneImage = image;
  tileRect = image->GetRect();
  return toneImage;
}

KxVOffscreen* PKTone::GetThumbnailImage() {
  if (thumbnailImage) return thumbnailImage;
  if (!LoadThumbnailData()) return nullptr;
  const uint32_t major = GetOldFormatMajor();
  // Thumbnails from majors 4 to 8 are unpacked with a different flag from those of the document
  // form.
  thumbnailImage = PackedDibToOffscreen(thumbnailData, major >= 4 && major <= 8 ? 1 : 0);
  return thumbnailImage;
}

// Reads an image of the document form; an offset of 0 stands for an image that was stored empty.
KxVOffscreen* PKTone::ReadStoredImage(uint32_t offset) {
  KxFilePath path;
  if (!GetDocumentFilePath(path) || offset == 0 || !path.IsExistence()) return nullptr;
  KxArchiveFile ar(KxArchive::kLoading | GetEndianMode(1), kFileCache);
  ar.FileOpen(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  if (offset >= ar.GetLength()) BadFile();
  ar.Seek(static_cast<int>(offset), 0);
  KxVOffscreen* image = KxVOffscreen::Read(ar);
  ar.FileClose();
  return image;
}

// Reads an image of the chunked form: checks its measures, loads the stored bytes, unpacks them if
// needed and copies the rows into the blocks of a new image, which the caller then owns.
KxVOffscreen* PKTone::ReadChunkedImage(const PKToneStoredImage& stored) {
  const uint32_t offset = stored.offset;
  const int32_t dataSize = stored.dataSize, compressedSize = stored.compressedSize, depth = stored.depth;
  KxFilePath path;
  if (!GetDocumentFilePath(path) || !path.IsExistence()) return nullptr;
  if (offset == 0 || depth == 0 || imageRect.right == 0 || imageRect.bottom == 0) return nullptr;
  // Computed in 64 bits, since the difference of two ints from a file can overflow.
  const int64_t width = int64_t{imageRect.right} - imageRect.left;
  const int64_t height = int64_t{imageRect.bottom} - imageRect.top;
  if (width <= 0 || height <= 0 || width > kMaxChunkedEdge || height > kMaxChunkedEdge) BadFile();
  if (depth != 1 && depth != 2 && depth != 8 && depth != 16 && depth != 24 && depth != 32) BadFile();
  const uint32_t row = RowBytes(depth, static_cast<int>(width));
  // The rows must fit in the declared size, because the copy below reads row times height bytes.
  // An image of 100 by 50 at 1 bit has rows of 16 bytes and needs 800.
  if (dataSize < 0 || uint64_t{row} * uint64_t(height) > uint64_t(dataSize)) BadFile();

  // The chunked form is little-endian, so the embedded order that ReadStoredImage uses does not
  // apply here.
  KxArchiveFile ar(KxArchive::kLoading | KxArchive::kLittleEndian, kFileCache);
  ar.FileOpen(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  const uint32_t storedBytes = stored.StoredBytes();
  if (uint64_t{offset} + storedBytes > ar.GetLength()) BadFile();
  std::vector<uint8_t> bytes(storedBytes);
  ar.Seek(static_cast<int>(offset), 0);
  ar.Read(bytes.data(), storedBytes);
  ar.FileClose();

  std::vector<uint8_t> rows;
  if (compressedSize > 0) {
    // A compressed block: u32 length N and N bytes of zlib stream.
    if (storedBytes < 4) BadFile();
    uint32_t n = 0;
    std::memcpy(&n, bytes.data(), 4);
    // The length is compared with the bytes really at hand before the stream is unpacked.
    // Decompress is given the buffer from its start, length word included.
    if (uint64_t{n} + 4 > storedBytes) BadFile();
    rows.assign(static_cast<size_t>(dataSize), 0);
    KxZLib zlib;
    zlib.Decompress(bytes.data(), rows.data(), static_cast<uint32_t>(dataSize), 0);
  } else {
    rows.swap(bytes);
  }

  ImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  if (!image) BadFile();
  image->Create(kxGetVirtualMemory(), static_cast<int>(width), static_cast<int>(height), scale);
  KxVOffscreenAutoLock lock(image.get(), 1);
  const int edge = KxVOffscreen::kBlockEdge;
  for (int by = 0; by < height; by += edge) {
    for (int bx = 0; bx < width; bx += edge) {
      // Blocks at the right and bottom edge are cut to what is left: with an edge of 256, a width
      // of 300 gives blocks of 256 and 44 pixels.
      const int bw = static_cast<int>(std::min<int64_t>(edge, width - bx));
      const int bh = static_cast<int>(std::min<int64_t>(edge, height - by));
      image->MoveCursor(bx, by);
      KxRect block;
      uint8_t* base = nullptr;
      if (!image->GetCurrentBlock(block, base) || !base) kxThrowError(KXERR_OUT_OF_MEMORY);
      const uint32_t from = RowBytes(depth, bx);
      // The smaller of the two row lengths is copied, so a padded row cannot run over the end of a
      // block's row.
      const uint32_t count = std::min<uint32_t>(RowBytes(depth, bw), static_cast<uint32_t>(image->GetBlockRowBytes()));
      for (int y = 0; y < bh; ++y) {
        std::memcpy(base + size_t(y) * image->GetBlockRowBytes(), rows.data() + size_t(by + y) * row + from, count);
      }
    }
  }
  // Unlocked while the holder still owns the image, so the caller receives it without a lock.
  lock.Unlock();
  return image.release();
}

KxVOffscreen* PKTone::ReadImage(const PKToneStoredImage& stored) {
  KxFilePath path;
  if (!GetDocumentFilePath(path) || !path.IsExistence()) return nullptr;
  // The two forms mean different things by their offsets: raw rows in the chunked form, a section
  // holding a tiled image in the document form.
  return IsChunkedForm() ? ReadChunkedImage(stored) : ReadStoredImage(stored.offset);
}

bool PKTone::LoadToneImage() {
  if (toneImage) return true;
  toneImage = ReadImage(storedImage);
  // The tile of a template is the whole image; for patterns GetPatternImage sets it instead.
  if (toneImage && (kind == kImageTemplate || kind == kVectorTemplate)) tileRect = toneImage->GetRect();
  return toneImage != nullptr;
}

bool PKTone::LoadMaskImage() {
  if (maskImage) return true;
  maskImage = ReadImage(storedMask);
  return maskImage != nullptr;
}

// The results are not looked at: an image that cannot be found stays null, while a damaged file
// still throws.
void PKTone::EnsureImages() {
  if (kind == kImagePattern || kind == kMosaic) {
    GetPatternImage();
    GetThumbnailImage();
  } else if (kind == kImageTemplate) {
    LoadToneImage();
    LoadMaskImage();
  }
}

// Tells whether a pattern is at hand or can be fetched, without loading it. Image and thumbnail
// must be present together to count as in memory; otherwise a path with a noted offset and size is
// enough.
bool PKTone::HasPatternData() const {
  if (kind != kImagePattern && kind != kMosaic) return false;
  if (toneImage && thumbnailImage) return true;
  if (!patternData.IsEmpty() && !thumbnailData.IsEmpty()) return true;
  KxFilePath path;
  return GetDocumentFilePath(path) && patternDataOffset != 0 && patternDataSize != 0;
}

// Makes this tone an image pattern from a JPEG file. Everything is read, decoded and scaled before
// the first field changes, so a file that fails to decode leaves the tone as it was.
void PKTone::SetPatternFromFile(const KxFilePath& file) {
  if (!file.IsExistence()) return;
  KxHandle bytes;
  {
    KxFile in;
    in.Open(file);
    const uint64_t length = in.GetLength();
    // The size is later stored as an int in places, so it must stay below 2 GB; an empty file is
    // refused as well.
    if (length == 0 || length > 0x7FFFFFFF) BadFile();
    bytes.Alloc(static_cast<uint32_t>(length));
    in.Read(bytes.Lock(), static_cast<uint32_t>(length));
    bytes.Unlock();
  }
  ImagePtr image(DecodeJpegBuffer(bytes, 24));
  if (!image) kxThrowError(kErrJpegDecode);
  ImagePtr thumbnail(KxVOffscreen::CreateOffscreen(24));
  const PKAppHost* app = pkServices().app;
  thumbnail->Create(kxGetVirtualMemory(), kThumbnailWidth, kThumbnailHeight,
                    app ? app->GetPageResolutionStandard() : 600.0);
  const KxRect whole(0, 0, kThumbnailWidth, kThumbnailHeight);
  thumbnail->RectFill(whole, 0, 0);
  int tw = kThumbnailWidth, th = kThumbnailHeight;
  qzCalcThumbSize(image->GetWidth(), image->GetHeight(), &tw, &th);
  // The image keeps its proportions and is centred, with the black fill showing at the sides. In a
  // frame 100 wide, a fitted width of 60 starts at 20.
  thumbnail->ChangeResolution((kThumbnailWidth - tw) / 2, (kThumbnailHeight - th) / 2, tw, th, image.get(), 0, 0,
                              image->GetWidth(), image->GetHeight(), KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);

  KxString name, extension;
  file.GetNameAndExtension(name, extension);
  // The size is read before Detach, after which the handle no longer holds the block.
  const uint32_t fileBytes = bytes.GetSize();
  patternData.Free();
  patternData.Attach(bytes.Detach(), fileBytes, 1);
  thumbnailData.Free();
  if (toneImage) KxVOffscreen::DeleteOffscreen(toneImage);
  if (thumbnailImage) KxVOffscreen::DeleteOffscreen(thumbnailImage);
  toneImage = image.release();
  thumbnailImage = thumbnail.release();
  patternWidth = toneImage->GetWidth();
  patternHeight = toneImage->GetHeight();
  tileRect = toneImage->GetRect();
  patternDataSize = patternData.GetSize();
  kind = kImagePattern;
  thumbnailDataSize = 0;
  // The offsets still belong to the tone's previous file. At 0 they keep ReadFileBlock from
  // fetching that old data in place of the new pattern.
  patternDataOffset = 0;
  thumbnailDataOffset = 0;
  patternName = name;
}

}  // namespace PKTOOL
