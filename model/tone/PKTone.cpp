/*
 * Keeps a screen tone's parameters, pixel images and data blocks consistent as the tone is reset,
 * copied or turned into another kind. One field list drives both the defaults and the copying,
 * while images and data blocks are handled by hand because they need deleting or deep copying. The
 * setters that change a tone's kind first drop or replace the data that the new kind supersedes.
 * The byte orders of embedded tones are shared by the whole process, so changing one affects every
 * embedded tone that consults it afterwards.
 */
#include "PKTone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

// Byte orders of embedded tones (reading, writing); process-wide, user-interface thread only.
uint32_t g_embeddedReadOrder = 4;
uint32_t g_embeddedWriteOrder = 4;

// Taking the pointer by reference lets it be nulled here, so a second call on the same field does
// nothing.
void DeleteImage(KxVOffscreen*& image) {
  if (image) KxVOffscreen::DeleteOffscreen(image);
  image = nullptr;
}

// A new image of the same depth, size and resolution holding the same pixels.
KxVOffscreen* DeepCopy(KxVOffscreen* image) {
  // An absent image copies as null, so Assign need not test which images the other tone has.
  if (!image) return nullptr;
  KxVOffscreen* copy = KxVOffscreen::CreateOffscreen(image->GetBitCount());
  if (!copy) kxThrowError(KXERR_INVALID_PARAMETER);
  try {
    copy->Create(kxGetVirtualMemory(), image->GetWidth(), image->GetHeight(), image->GetResolution());
    copy->CopyAll(image);
  } catch (...) {
    // The half-made copy has no other owner yet, so it is deleted before the exception goes on.
    KxVOffscreen::DeleteOffscreen(copy);
    throw;
  }
  return copy;
}

// Infinities count as whole; NaN does not, since it never equals itself.
bool IsWhole(double v) { return v == std::trunc(v); }

// "60L" or "62.5L".
int FormatLines(char* out, size_t size, double lines) {
  // A whole number printed as one, whatever its size (a file may hold any double).
  if (IsWhole(lines)) return std::snprintf(out, size, "%.0fL", std::trunc(lines) + 0.0);
  // One decimal is kept, so 62.46 gives "62.5L". Output longer than the buffer is cut off by
  // snprintf.
  return std::snprintf(out, size, "%3.1fL", lines);
}

}  // namespace

PKTone::PKTone() : KxDocument(kCreator, kKindCode, kVersion) { SetDefaults(); }

// Assign keeps the target's isEmbedded, resolutionMode and screenResolution, so a copy-constructed
// tone has the defaults 0, 1 and 600 there, whatever the other tone holds.
PKTone::PKTone(const PKTone& other) : KxDocument(kCreator, kKindCode, kVersion) {
  SetDefaults();
  Assign(other);
}

PKTone& PKTone::operator=(const PKTone& other) {
  if (this != &other) Assign(other);
  return *this;
}

// The bound gradation handle belongs to the work data, so it must still exist here unless the
// binding was released earlier.
PKTone::~PKTone() {
  Reset();
  UnlockGradationTable();
}

// The tone's fields that SetDefaults gives their defaults and CopyFields
// copies, one list for both: a field added to the tone is added here once.
// The gradation points, the images and the data blocks are handled apart.
#define PK_TONE_FIELDS(X)                                                                             \
  X(description, KxString()) X(kind, kDotScreen) X(displayMode, kDisplayAuto) X(optimizeOnImport, 0) \
  X(density, 30) X(linesPerInch, 60.0) X(angle, 45) X(angleFollowsPage, 1) X(dotShape, kCircle)     \
  X(color, 0u) X(rotation, 0) X(noiseSize, 100) X(noiseStretch, 0) X(gradationShape, kGradationLinear) \
  X(gradationPointCount, 2) X(gradationLength, 5.0) X(gradationAspect, 100.0)                      \
  X(gradationRepeat, kRepeat) X(gradationReserved, 80) X(contrast, 0) X(brightness, 0)              \
  X(scale, 100.0) X(patternName, KxString()) X(patternDataSize, 0u) X(thumbnailDataSize, 0u)        \
  X(patternWidth, 0) X(patternHeight, 0) X(patternDataOffset, 0u) X(thumbnailDataOffset, 0u)        \
  X(iconOffset, 0u) X(iconSize, 0u) X(tileRect, KxRect()) X(imageRect, KxRect())                    \
  X(storedImage, PKToneStoredImage()) X(storedMask, PKToneStoredImage())                            \
  X(isEmbedded, 0) X(oldFormatVersion, 0u) X(resolutionMode, 1) X(screenResolution, 600.0)

void PKTone::SetDefaults() {
#define PK_TONE_DEFAULT(field, value) field = value;
  PK_TONE_FIELDS(PK_TONE_DEFAULT)
#undef PK_TONE_DEFAULT
  // The curve's two ends; the other points stay as they are.
  gradationPoints[0] = {0, 255};
  // Value 255 means no ink, so the default curve runs from blank at position 0 to full ink at
  // position 255.
  gradationPoints[1] = {255, 0};
  toneImage = nullptr;
  sourceImage = nullptr;
  thumbnailImage = nullptr;
  maskImage = nullptr;
}

// sourceImage is not deleted, only nulled by SetDefaults, because the tone does not own it. The
// deletions must come first, as SetDefaults overwrites the pointers.
void PKTone::Reset() {
  DeleteImage(toneImage);
  DeleteImage(thumbnailImage);
  DeleteImage(maskImage);
  patternData.Free();
  thumbnailData.Free();
  SetDefaults();
}

void PKTone::CopyFields(const PKTone& o) {
#define PK_TONE_COPY(field, value) field = o.field;
  PK_TONE_FIELDS(PK_TONE_COPY)
#undef PK_TONE_COPY
  for (int i = 0; i < kMaxGradationPoints; ++i) gradationPoints[i] = o.gradationPoints[i];
}

#undef PK_TONE_FIELDS

void PKTone::Assign(const PKTone& other) {
  if (this == &other) return;
  // Deep copies are made before anything changes, so a failure leaves this tone as it was.
  KxVOffscreen* newTone = other.kind == kGrey ? nullptr : DeepCopy(other.toneImage);
  KxVOffscreen* newThumbnail = nullptr;
  KxVOffscreen* newMask = nullptr;
  try {
    newThumbnail = DeepCopy(other.thumbnailImage);
    newMask = DeepCopy(other.maskImage);
  } catch (...) {
    DeleteImage(newTone);
    DeleteImage(newThumbnail);
    throw;
  }
  KxDocument::CopyMembers(other);
  // These three describe where and how this tone is used rather than its pattern; CopyFields
  // overwrites them, so they are saved here and put back after it.
  const int32_t keepEmbedded = isEmbedded;
  const int32_t keepResolutionMode = resolutionMode;
  const double keepScreenResolution = screenResolution;
  CopyFields(other);
  isEmbedded = keepEmbedded;
  resolutionMode = keepResolutionMode;
  screenResolution = keepScreenResolution;

  if (other.kind == kGrey) {
    sourceImage = nullptr;
  } else {
    DeleteImage(toneImage);
    toneImage = newTone;
  }
  DeleteImage(thumbnailImage);
  thumbnailImage = newThumbnail;
  DeleteImage(maskImage);
  maskImage = newMask;
  patternData.Free();
  if (!other.patternData.IsEmpty()) patternData = other.patternData;
  thumbnailData.Free();
  if (!other.thumbnailData.IsEmpty()) thumbnailData = other.thumbnailData;
}

// A dot screen of 60 lines and density 30 gives "60L 30%"; with the noise shape and default noise
// values it gives "30% 100% 0". A gradation length of 2.5 prints as "2.50cm", a length of 5 as
// "5cm".
void PKTone::BuildDescription() {
  char text[256];
  char lines[64];
  switch (kind) {
    case kDotScreen:
      if (dotShape == kNoise) {
        std::snprintf(text, sizeof text, "%d%% %d%% %d", density, noiseSize, noiseStretch);
      } else {
        FormatLines(lines, sizeof lines, linesPerInch);
        std::snprintf(text, sizeof text, "%s %d%%", lines, density);
      }
      break;
    case kGradation:
      FormatLines(lines, sizeof lines, linesPerInch);
      if (IsWhole(gradationLength)) {
        std::snprintf(text, sizeof text, "%s %.0fcm", lines, std::trunc(gradationLength) + 0.0);
      } else {
        std::snprintf(text, sizeof text, "%s %3.2fcm", lines, gradationLength);
      }
      break;
    case kGrey:
      if (dotShape == kNoise) {
        std::snprintf(text, sizeof text, "%d%% %d", noiseSize, noiseStretch);
      } else {
        FormatLines(text, sizeof text, linesPerInch);
      }
      break;
    default:
      // The remaining kinds keep the description they already have.
      return;
  }
  description = text;
}

// The major number is the version word's upper half, so 0x40000 gives 4. A tone whose document is
// a .tne file answers 4 even when marked embedded.
uint32_t PKTone::GetEndianMode(int reading) const {
  const uint32_t major = GetOldFormatMajor();
  if (!isEmbedded || (major >= 4 && major <= 8)) return 4;
  KxFilePath path;
  if (GetDocumentFilePath(path) && path.IsExtensionFile("tne")) return 4;
  return reading ? g_embeddedReadOrder : g_embeddedWriteOrder;
}

// The previous value lets a caller restore the order after reading or writing one layer file;
// otherwise the change stays in force.
uint32_t PKTone::SetEmbeddedToneEndianMode(uint32_t mode, int reading) {
  uint32_t& slot = reading ? g_embeddedReadOrder : g_embeddedWriteOrder;
  const uint32_t previous = slot;
  slot = mode;
  return previous;
}

// Nulling both pointers makes a repeated call harmless, which the destructor relies on after an
// explicit release.
void PKTone::UnlockGradationTable() {
  if (m_boundGradation && m_gradationLock) m_boundGradation->Unlock();
  m_boundGradation = nullptr;
  m_gradationLock = nullptr;
}

// The two data sizes are left alone: SetImageData has just set them for its new blocks, and
// ClearPattern zeroes them itself.
void PKTone::ForgetStoredPattern() {
  patternWidth = 0;
  patternHeight = 0;
  patternDataOffset = 0;
  thumbnailDataOffset = 0;
  patternName.Empty();
}

void PKTone::ClearPattern() {
  patternDataSize = 0;
  thumbnailDataSize = 0;
  ForgetStoredPattern();
  patternData.Free();
  thumbnailData.Free();
  DeleteImage(toneImage);
  DeleteImage(thumbnailImage);
  if (kind == kImagePattern) kind = kDotScreen;
}

// Both copies are made before the old blocks are freed, so a copy that throws leaves the old data
// in place.
void PKTone::SetImageData(const KxHandle& pattern, const KxHandle& thumbnail) {
  KxHandle newPattern;
  KxHandle newThumbnail;
  if (!pattern.IsEmpty()) newPattern = pattern;
  if (!thumbnail.IsEmpty()) newThumbnail = thumbnail;
  patternData.Free();
  thumbnailData.Free();
  // The size comes from the caller's block, so it does not matter whether Detach or GetSize is
  // evaluated first.
  if (!newPattern.IsEmpty()) patternData.Attach(newPattern.Detach(), pattern.GetSize(), 1);
  if (!newThumbnail.IsEmpty()) thumbnailData.Attach(newThumbnail.Detach(), thumbnail.GetSize(), 1);
  patternDataSize = patternData.GetSize();
  thumbnailDataSize = thumbnailData.GetSize();
  kind = kImagePattern;
  ForgetStoredPattern();
}

void PKTone::SetImageTemplate(KxVOffscreen* image, KxVOffscreen* mask) {
  // An image or mask the tone already holds may be passed again; it is deleted only when replaced
  // by a different one.
  if (toneImage != image) DeleteImage(toneImage);
  if (maskImage != mask) DeleteImage(maskImage);
  toneImage = image;
  maskImage = mask;
  tileRect = image ? image->GetRect() : KxRect();
  imageRect = tileRect;
  kind = kImageTemplate;
}

void PKTone::SetVectorTemplate(KxVOffscreen* image, KxVOffscreen* mask) {
  SetImageTemplate(image, mask);
  // Must follow SetImageTemplate, which sets kind 5.
  kind = kVectorTemplate;
}

// The image passed must not be this tone's own toneImage or maskImage, as both are deleted before
// the pointer is stored. A null image leaves an empty tileRect.
void PKTone::SetSourceImage(KxVOffscreen* image) {
  DeleteImage(toneImage);
  DeleteImage(maskImage);
  sourceImage = image;
  tileRect = image ? image->GetRect() : KxRect();
  scale = 100.0;
  kind = kGrey;
}

void PKTone::SetPolygonPoints(const int32_t* pairs, int count) {
  // The list has room for 32 points: a longer list keeps its first 32.
  const int n = pairs ? std::clamp(count, 0, kMaxGradationPoints) : 0;
  // Pair i sits at pairs[2i] and pairs[2i + 1], so point 3 reads elements 6 and 7. A null list or
  // negative count stores no points, and entries past the new count keep their old values.
  for (int i = 0; i < n; ++i) gradationPoints[i] = PKToneGradationPoint{pairs[2 * i], pairs[2 * i + 1]};
  gradationPointCount = n;
}

}  // namespace PKTOOL
