/*
 * Manages a brush pattern document: a thumbnail, a name and an image, each in its own
 * length-prefixed section. Loading reads just the name and notes where the two images lie;
 * LoadThumbnail and LoadImage later reopen the document's file and fetch them from those offsets.
 * GetImage lends the loaded image or makes a resized copy, which is why each reference goes back
 * through ReleaseImage. For settings, a copy of the pattern file is kept beside the settings file
 * and only its bare name is stored.
 */
#include "PKBrushPattern.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "KxArchive.h"
#include "KxArchiveFile.h"
#include "KxFile.h"
#include "KxPreferenceFile.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKLayerFile.h"
#include "PKAppHost.h"
#include "PKPatternStamping.h"
#include "PKServices.h"
#include "PKToolResources.h"
#include "kxCommitTempFile.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kPatternVersion = 0x0100;
constexpr uint32_t kReadCache = 512000;
constexpr uint32_t kUnnamedPatternText = 5303;
constexpr int kThumbnailEdge = 64;
// Paths handed to the platform's fixed path buffers hold at most this many bytes.
constexpr int kMaxPathBytes = 259;
// A pattern image is at most as large as a layer: a pattern is made from one.
// A tiled image may state a size far beyond the blocks it stores (absent
// blocks are blank); that costs nothing here, since resampling a pattern reads
// an absent block once, not pixel by pixel.
bool SizeFitsALayer(const KxVOffscreen& image) {
  return image.GetWidth() <= kMaxLayerPixels && image.GetHeight() <= kMaxLayerPixels;
}

// The section at the archive's position: where its body starts and how long it is.
// The section is skipped, not read; a length past the end of the file is damage.
void SkipSection(KxArchive& ar, uint32_t& offset, uint32_t& size) {
  uint32_t length = 0;
  ar >> length;
  const uint32_t start = ar.GetPosition();
  // The inner minimum stops the unsigned subtraction from wrapping when the position is past the
  // end. With a body starting at 104 in a file of 900 bytes, at most 796 is accepted; checking
  // before the seek also keeps start + length from overflowing.
  if (length > ar.GetLength() - std::min(start, ar.GetLength())) kxThrowError(KXERR_FILE_FORMAT);
  offset = start;
  size = length;
  ar.Seek(static_cast<int>(start + length), 0);
}

// Compares lengths first, then blocks of 64 KB: 100000 bytes are read as 65536 and 34464. A file
// that cannot be opened or read counts as different, so the caller moves on to another name
// instead of reusing or replacing it.
bool SameFileBytes(const KxFilePath& a, const KxFilePath& b) {
  try {
    KxFile fa, fb;
    fa.Open(a);
    fb.Open(b);
    const uint64_t length = fa.GetLength();
    if (length != fb.GetLength()) return false;
    std::vector<char> ba(64 * 1024), bb(64 * 1024);
    for (uint64_t done = 0; done < length;) {
      const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(ba.size(), length - done));
      fa.Read(ba.data(), n);
      fb.Read(bb.data(), n);
      if (!std::equal(ba.begin(), ba.begin() + n, bb.begin())) return false;
      done += n;
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

PKBrushPattern::PKBrushPattern() : KxDocument(0, 0, kPatternVersion) {}

PKBrushPattern::PKBrushPattern(const PKBrushPattern& other) : KxDocument(0, 0, kPatternVersion) {
  CopyMembers(other);
}

PKBrushPattern& PKBrushPattern::operator=(const PKBrushPattern& other) {
  if (this != &other) CopyMembers(other);
  return *this;
}

PKBrushPattern::~PKBrushPattern() { Clear(); }

// The source must be a PKBrushPattern, as the cast is unchecked. Images in memory are not copied:
// the target drops its own and holds none until they are loaded or set, while the offsets come
// along for later loading.
void PKBrushPattern::CopyMembers(const KxDocument& other) {
  const auto& src = static_cast<const PKBrushPattern&>(other);
  Clear();
  m_name = src.m_name;
  m_thumbnailOffset = src.m_thumbnailOffset;
  m_thumbnailSize = src.m_thumbnailSize;
  m_imageOffset = src.m_imageOffset;
  m_imageSize = src.m_imageSize;
  KxDocument::CopyMembers(other);
}

void PKBrushPattern::Clear() {
  m_name.Empty();
  m_thumbnailOffset = m_thumbnailSize = m_imageOffset = m_imageSize = 0;
  UnloadImages();
}

void PKBrushPattern::UnloadImages() {
  KxVOffscreen::DeleteOffscreen(m_thumbnail);
  m_thumbnail = nullptr;
  KxVOffscreen::DeleteOffscreen(m_image);
  m_image = nullptr;
}

// Takes ownership of the image, which must not be the one already held, because that is deleted
// first. The thumbnail goes too, since it showed the old image.
void PKBrushPattern::SetImage(KxVOffscreen* image) {
  UnloadImages();
  m_image = image;
}

void PKBrushPattern::Serialize(KxArchive& ar) {
  if (ar.IsSaving()) {
    WriteVersionInfo(ar);
    // Made before the old thumbnail is deleted, so an exception here leaves the old one in place.
    // The sections must be written in the order the loading branch expects: thumbnail, name,
    // image.
    KxVOffscreen* thumbnail = MakeThumbnail();
    KxVOffscreen::DeleteOffscreen(m_thumbnail);
    m_thumbnail = thumbnail;
    ar.BeginSection();
    KxVOffscreen::Write(ar, m_thumbnail, 1);
    ar.EndSection();
    ar.BeginSection();
    if (m_name.IsEmpty()) {
      KxString unnamed;
      LoadToolString(unnamed, kUnnamedPatternText);
      ar << unnamed;
    } else {
      ar << m_name;
    }
    ar.EndSection();
    ar.BeginSection();
    KxVOffscreen::Write(ar, m_image, 1);
    ar.EndSection();
    return;
  }
  Clear();
  ReadVersionInfo(ar);
  // Only the position and length are kept, so opening a pattern does not read its pixels.
  SkipSection(ar, m_thumbnailOffset, m_thumbnailSize);
  ar.BeginSection();
  ar >> m_name;
  ar.EndSection();
  SkipSection(ar, m_imageOffset, m_imageSize);
}

KxVOffscreen* PKBrushPattern::ReadImageAt(uint32_t offset, uint32_t size, bool openFailureThrows) const {
  KxFilePath path;
  // An offset or size of 0 means that no section has been recorded, as after Clear.
  if (!GetDocumentFilePath(path) || path.IsEmpty() || offset == 0 || size == 0) return nullptr;
  const uint32_t order = GetEndianMode(1);
  const uint32_t flags = order == KxArchive::kLittleEndian ? uint32_t{KxArchive::kLittleEndian} : 0u;
  KxArchiveFile ar(KxArchive::kLoading | flags, kReadCache);
  try {
    ar.FileOpen(path, static_cast<int>(0x80000000u), 1, 3, 0);
  } catch (...) {
    // The flag covers only the opening of the file. Later failures, such as damaged image data,
    // give null for both callers.
    if (openFailureThrows) throw;
    return nullptr;
  }
  try {
    // Added in 64 bits, since the sum of two 32-bit values could wrap and pass the check.
    if (uint64_t{offset} + size > ar.GetLength()) return nullptr;
    ar.Seek(static_cast<int>(offset), 0);
    KxVOffscreen* image = KxVOffscreen::Read(ar);
    ar.FileClose();
    if (image && !SizeFitsALayer(*image)) {
      KxVOffscreen::DeleteOffscreen(image);
      return nullptr;
    }
    return image;
  } catch (...) {
    return nullptr;
  }
}

void PKBrushPattern::LoadImage() {
  KxFilePath path;
  // Without a file or a recorded section, an image given by SetImage stays. Past this point the
  // held image is dropped, and a failed read leaves none.
  if (!GetDocumentFilePath(path) || path.IsEmpty() || m_imageOffset == 0 || m_imageSize == 0) return;
  KxVOffscreen::DeleteOffscreen(m_image);
  m_image = nullptr;
  m_image = ReadImageAt(m_imageOffset, m_imageSize, false);
}

void PKBrushPattern::LoadThumbnail() {
  KxFilePath path;
  if (!GetDocumentFilePath(path) || path.IsEmpty() || m_thumbnailOffset == 0 || m_thumbnailSize == 0) return;
  KxVOffscreen::DeleteOffscreen(m_thumbnail);
  // Nulled before the read because that call may throw when the file cannot be opened; the member
  // must not keep pointing at the deleted thumbnail.
  m_thumbnail = nullptr;
  m_thumbnail = ReadImageAt(m_thumbnailOffset, m_thumbnailSize, true);
}

int PKBrushPattern::GetImage(PKBrushPatternImageRef& ref, int width, int height, int resize) const {
  ref = PKBrushPatternImageRef{};
  if (!m_image) return 0;
  const int w = m_image->GetWidth(), h = m_image->GetHeight();
  // Each axis scales on its own: a 100 x 50 image asked for at 200 x 50 gets factors 2 and 1. If
  // both factors are 1, no copy is made; a result below one pixel on either axis returns 0 with an
  // empty reference.
  if (resize && w > 0 && h > 0) {
    const float fx = static_cast<float>(width) / static_cast<float>(w);
    const float fy = static_cast<float>(height) / static_cast<float>(h);
    if (fx != 1.0f || fy != 1.0f) {
      const int nw = static_cast<int>(w * fx), nh = static_cast<int>(h * fy);
      if (nw <= 0 || nh <= 0) return 0;
      KxVOffscreen* copy = KxVOffscreen::CreateOffscreen(m_image->GetBitCount());
      if (!copy) kxThrowError(KXERR_OUT_OF_MEMORY);
      try {
        copy->Create(kxGetVirtualMemory(), nw, nh, m_image->GetResolution());
        copy->ChangeResolutionLow(0, 0, nw, nh, m_image, 0, 0, w, h, 0);
      } catch (...) {
        KxVOffscreen::DeleteOffscreen(copy);
        throw;
      }
      ref.image = copy;
      ref.owned = 1;
      return 1;
    }
  }
  // Lent, not copied: the reference is valid only while the pattern keeps this image, so not past
  // SetImage, LoadImage or Clear.
  ref.image = m_image;
  return 1;
}

void PKBrushPattern::ReleaseImage(PKBrushPatternImageRef& ref) {
  if (ref.owned) KxVOffscreen::DeleteOffscreen(ref.image);
  ref = PKBrushPatternImageRef{};
}

KxVOffscreen* PKBrushPattern::MakeThumbnail() const {
  PKBrushPatternImageRef ref;
  // Resizing is off, so the sizes are ignored and the full image is lent; the stamp fits it to the
  // 64-pixel edge, centred at 32. The caller owns the returned thumbnail, or gets null when no
  // image is loaded.
  if (!GetImage(ref, 0, 0, 0)) return nullptr;
  KxVOffscreen* thumb = KxVOffscreen::CreateOffscreen(24);
  if (!thumb) kxThrowError(KXERR_OUT_OF_MEMORY);
  try {
    const PKAppHost* app = pkServices().app;
    const double resolution = app ? app->GetPageResolutionStandard() : PKAppHost().GetPageResolutionStandard();
    thumb->Create(kxGetVirtualMemory(), kThumbnailEdge, kThumbnailEdge, resolution);
    PKBrushPatternStamp stamp;
    stamp.image = ref.image;
    stamp.x = stamp.y = kThumbnailEdge / 2;
    stamp.opacity = 255;
    KxRect out;
    StampInto(out, thumb, kThumbnailEdge, stamp, thumb->GetRect());
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(thumb);
    ReleaseImage(ref);
    throw;
  }
  ReleaseImage(ref);
  return thumb;
}

int PKBrushPattern::StampInto(KxRect& out, KxVOffscreen* target, int fitSize, const PKBrushPatternStamp& stamp,
                              const KxRect& clip) const {
  PKBrushPatternStamp s = stamp;
  // A stamp without an image uses the pattern's own; the change is made on a local copy, so the
  // caller's stamp stays as it was.
  if (!s.image) s.image = m_image;
  return DrawPatternStamp(out, target, fitSize, s, clip, nullptr, nullptr, nullptr);
}

int PKBrushPattern::ReadSettingsPath(KxPreferenceFile& file, const char* key, const KxFilePath& settingsPath) {
  KxString stored;
  if (!file.GetPreferenceFile(key, stored) || stored.IsEmpty()) return 0;
  // The copy sits beside the settings file, so the stored value is a bare file
  // name; anything that reaches elsewhere is not followed.
  if (!KxFilePath::IsSingleComponent(stored.GetStr())) return 0;
  KxFilePath folder;
  settingsPath.GetFolderPath(folder);
  KxFilePath path;
  path.RemakePath(stored, folder);
  if (!path.IsExtensionFile("brp")) return 0;
  try {
    // Opening errors become 0, so a missing or damaged pattern does not stop the settings from
    // being read.
    return OnOpenDocument(path);
  } catch (...) {
    return 0;
  }
}

void PKBrushPattern::WriteSettingsPath(KxPreferenceFile& file, const char* key, const KxFilePath& settingsPath) const {
  // With no settings path the key is left untouched. With a path but no existing brp file behind
  // the pattern, an empty value is written, which ReadSettingsPath answers with 0.
  if (settingsPath.IsEmpty()) return;
  KxFilePath own;
  KxString value;
  if (GetDocumentFilePath(own) && own.IsExtensionFile("brp") && own.IsExistence()) {
    KxFilePath folder;
    settingsPath.GetFolderPath(folder);
    KxString name, extension;
    own.GetNameAndExtension(name, extension);
    // The pattern's own name first; a different file already holding that name
    // keeps it, and the copy takes the first free numbered name.
    KxFilePath copy;
    // For a pattern named leaf the candidates are leaf, leaf_2, leaf_3 and so on, up to
    // leaf_10000.
    for (int n = 1;; ++n) {
      KxString candidate = name;
      if (n > 1) {
        char suffix[16];
        snprintf(suffix, sizeof suffix, "_%d", n);
        candidate += suffix;
      }
      copy = folder;
      KxFilePath leaf;
      leaf.SetNameAndExtension(candidate.GetStr(), "brp");
      KxString leafName;
      leaf.GetFileName(leafName);
      copy += leafName;
      if (copy.GetPathString().GetLength() > kMaxPathBytes) kxThrowError(206, KXALERT_FROM_CODE, copy);
      // Three cases end the search: the pattern already lies there, the name is free, or an
      // identical copy exists. Reusing that copy keeps repeated saves from piling up numbered
      // files.
      if (copy == own || !copy.IsExistence() || SameFileBytes(copy, own)) break;
      if (n >= 10000) kxThrowError(KXERR_FILE_EXISTS, KXALERT_FROM_CODE, copy);
    }
    // Of those cases only the free name still needs a file written.
    if (copy != own && !(copy.IsExistence() && SameFileBytes(copy, own))) {
      kxSaveCopy(own, copy, "BRP");
    }
    KxString leafName;
    copy.GetFileName(leafName);
    value = leafName;
  }
  file.SetPreferenceFile(key, value.GetStr());
}

}  // namespace PKTOOL
