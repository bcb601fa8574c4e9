// The layer record of a layer file: version header, record section, image,
// class data section. Shared by every layer kind and wherever a layer is
// serialised into an archive.
#include "PKLayerFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "KxArchive.h"
#include "KxArchiveFile.h"
#include "KxFile.h"
#include "KxFindFile.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kCacheSize = 512000;
// Layer file numbers stay below this (the digits of a name saturate here).
constexpr int64_t kMaxLayerNumber = 999999999LL;

// Bounds of the layer record's geometry besides its size (kMaxLayerPixels);
// the geometry getters clamp whatever else a ratio of resolutions produces.
constexpr int32_t kMaxLayerPosition = 1 << 20;  // pixels at the base resolution, either sign
constexpr double kMinLayerResolution = 1.0;     // 0 means "none" or "the page's"
constexpr double kMaxLayerResolution = 9600.0;

// Zero is tested on its own because it lies below the minimum yet is a legal value. So 0, 1 and
// 9600 pass, while 0.5 and 9601 are refused.
bool IsResolutionInBounds(double r) {
  return r == 0.0 || (r >= kMinLayerResolution && r <= kMaxLayerResolution);  // false for NaN
}

// Older layout: the 16-bit image of a group layer is stored as 2 bits.
KxVOffscreen* MakeTwoBitCopy(KxVOffscreen* image, double resolution) {
  // The caller owns the returned copy and must give it to DeleteOffscreen. If creating or filling
  // it throws, the copy is released here first, so nothing is left for the caller to free.
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  KxVOffscreen* copy = KxVOffscreen::CreateOffscreen(2);
  if (!copy) kxThrowError(KXERR_OUT_OF_MEMORY, KXALERT_FROM_CODE);
  try {
    copy->Create(pool, image->GetWidth(), image->GetHeight(), resolution);
    copy->CommonCopy(0, 0, image->GetWidth(), image->GetHeight(), image, 0, 0, 0, 0);
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(copy);
    throw;
  }
  return copy;
}

}  // namespace

// ReadRecord takes the fields back in exactly this order and with these widths, so both must
// change together. The first section closes before the image is written, so the reader's
// remaining-size tests count record fields only. A new field belongs at the end of that section,
// where an older record simply runs out before it.
void PKLayer::WriteRecord(KxArchive& ar) {
  WriteVersionInfo(ar);
  uint16_t version = GetSerializeVersion();
  ar.BeginSection();
  ar << m_name << m_typeCode << m_width << m_height << m_resolution;
  ar << m_mainColor << m_subColor << m_paletteColor << m_opacity;
  ar << static_cast<int32_t>(m_position.x) << static_cast<int32_t>(m_position.y);
  m_positionX.WriteArchive(ar);
  m_positionY.WriteArchive(ar);
  // A lock that is not to be saved goes out as 0, so the layer reads back unlocked while m_locked
  // keeps its value in memory.
  ar << static_cast<int32_t>(m_lockNotSaved ? 0 : m_locked);
  ar << m_selected << m_drawable << static_cast<int32_t>(IsVisible()) << m_colorMode << m_outputAttribute;
  // This flag tells the reader whether an image follows the record section. The vector flag
  // further down only makes it create the vector data before the class data is read.
  ar << static_cast<int32_t>(m_image ? 1 : 0);
  ar << static_cast<int32_t>(m_storedRect.left) << static_cast<int32_t>(m_storedRect.top)
     << static_cast<int32_t>(m_storedRect.right) << static_cast<int32_t>(m_storedRect.bottom);
  ar << static_cast<int32_t>(m_vectorData ? 1 : 0);
  ar << m_recordWordA;
  ar << m_partCode << m_recordWordC << m_recordWordD;
  ar << m_recordWordE;
  // Versions 0x200 to 0x3ff store a folder depth of 0 but keep its place. The reader recognises
  // this group by the bytes left in the section, so leaving the value out would shift everything
  // after it.
  bool oldLayout = version >= 0x200 && version < 0x400;
  ar << static_cast<int32_t>(oldLayout ? 0 : GetFolderDepth()) << m_groupImage << m_roleKind << m_drawOwnImage;
  ar << m_toneAreaColor << m_toneAreaOpacity;
  ar << m_baseResolution;
  ar.EndSection();
  if (m_image) {
    // 512 is 0x200, the lowest version of the old layout, and no other version takes this path. A
    // plain group at 16 bits is written from a temporary 2-bit copy, and m_image itself stays as
    // it is.
    if (version == 512 && LayerTypeHas(m_typeCode, kColPlainGroup) && m_bitDepth == 16) {
      KxVOffscreen* temp = MakeTwoBitCopy(m_image, m_resolution);
      try {
        KxVOffscreen::Write(ar, temp, 1);
      } catch (...) {
        KxVOffscreen::DeleteOffscreen(temp);
        throw;
      }
      KxVOffscreen::DeleteOffscreen(temp);
    } else {
      KxVOffscreen::Write(ar, m_image, 1);
    }
  }
  WriteClassData(ar);
}

// Reads what WriteRecord wrote, and also shorter records: the trailing groups are read only while
// the section has bytes left. A value out of bounds throws with the layer half filled, so a caller
// that catches the error must discard the layer, as OpenLayerFile does.
void PKLayer::ReadRecord(KxArchive& ar) {
  ReadVersionInfo(ar);
  ar.BeginSection();
  int32_t px = 0, py = 0, locked = 0, selected = 0, drawable = 0, visible = 0, colorMode = 0;
  uint32_t output = 0;
  int32_t hasImage = 0, hasVector = 0;
  int32_t l = 0, t = 0, r = 0, b = 0;
  ar >> m_name >> m_typeCode >> m_width >> m_height >> m_resolution;
  // The size and resolution are checked before anything further is read, so the image and class
  // data are never handled with an impossible geometry. A side of 262144 pixels passes and 262145
  // does not; 0 is allowed.
  if (m_width < 0 || m_height < 0 || m_width > kMaxLayerPixels || m_height > kMaxLayerPixels ||
      !IsResolutionInBounds(m_resolution))
    kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
  ar >> m_mainColor >> m_subColor >> m_paletteColor >> m_opacity >> px >> py;
  if (px < -kMaxLayerPosition || px > kMaxLayerPosition || py < -kMaxLayerPosition || py > kMaxLayerPosition)
    kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
  m_positionX.ReadArchive(ar);
  m_positionY.ReadArchive(ar);
  ar >> locked >> selected >> drawable >> visible >> colorMode >> output >> hasImage;
  ar >> l >> t >> r >> b >> hasVector;
  m_position = KxPoint(px, py);
  m_locked = locked;
  m_selected = selected;
  m_drawable = drawable;
  SetVisible(visible);
  m_colorMode = colorMode;
  m_outputAttribute = output;
  m_storedRect = KxRect(l, t, r, b);
  // A record that ends before one of these groups leaves the members with the values they had
  // before the read.
  if (ar.GetRemainingSectionSize() > 0) ar >> m_recordWordA;
  if (ar.GetRemainingSectionSize() > 0) ar >> m_partCode >> m_recordWordC >> m_recordWordD;
  if (ar.GetRemainingSectionSize() > 0) ar >> m_recordWordE;
  // The size is taken once, before the group is read, because the choice is needed again after the
  // image. Nothing left means no group was stored, 4 bytes mean a single older value, and anything
  // else is read as the full group of four values.
  uint32_t remaining = ar.GetRemainingSectionSize();
  bool defaults = true;
  if (remaining == 0) {
    m_folderDepth = 0;
  } else if (remaining == 4) {
    int32_t older = 0;
    ar >> older;  // an older form of the group, not used
    m_groupImage = IsGroupLayer() ? 1 : 0;
  } else {
    int32_t depth = 0, groupImage = 0, drawOwn = 0;
    uint32_t role = 0;
    ar >> depth >> groupImage >> role >> drawOwn;
    SetFolderDepth(depth);
    m_groupImage = groupImage;
    m_roleKind = role;
    m_drawOwnImage = drawOwn;
    defaults = false;
  }
  // Without a stored role the type decides. A type of the template family becomes a template that
  // draws its own image; any other takes its base kind as role and draws its own image only when
  // that is not a drawing role.
  if (defaults) {
    if (LayerTypeHas(m_typeCode, kColTemplateRole)) {
      m_roleKind = kLayerTemplate;
      m_drawOwnImage = 1;
    } else {
      m_roleKind = GetBaseKind();
      m_drawOwnImage = LayerTypeHas(m_roleKind, kColDrawingRole) ? 0 : 1;
    }
  }
  if (ar.GetRemainingSectionSize() > 0) ar >> m_toneAreaColor >> m_toneAreaOpacity;
  if (ar.GetRemainingSectionSize() > 0)
    ar >> m_baseResolution;
  else
    m_baseResolution = 1200.0;
  if (!IsResolutionInBounds(m_baseResolution)) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
  ar.EndSection();
  if (hasImage == 1) {
    // An empty section pair steps over the stored image, which leaves the archive at the class
    // data. The layer then has no image and counts as 1 bit deep.
    if (m_skipImage) {
      ar.BeginSection();
      ar.EndSection();
      if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
      m_image = nullptr;
      m_bitDepth = 1;
    } else {
      // The new image is read before the old one is deleted, so an exception from the read leaves
      // m_image pointing at a live image. A null result clears the image but keeps the previous
      // bit depth.
      KxVOffscreen* image = KxVOffscreen::Read(ar);
      if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
      m_image = image;
      m_bitDepth = image ? image->GetBitCount() : m_bitDepth;
    }
  }
  if (hasVector == 1) CreateVectorData();
  // This has to wait until the image is read, since m_bitDepth comes from it. A group from a
  // record without the group fields has a group image only at 16 or 32 bits.
  if (remaining == 0) m_groupImage = (IsGroupLayer() && (m_bitDepth == 16 || m_bitDepth == 32)) ? 1 : 0;
  ReadClassData(ar);
}

// Reads the empty section that WriteClassData writes, so the class data has its place in the file
// even when there is none.
void PKLayer::ReadClassData(KxArchive& ar) {
  ar.BeginSection();
  ar.EndSection();
}

void PKLayer::WriteClassData(KxArchive& ar) {
  ar.BeginSection();
  ar.EndSection();
}

void PKLayer::CreateLayerFile(const std::vector<KxString>* claimed) {
  // Without a page folder the file would land in the working directory.
  if (m_folderPath.IsEmpty()) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  KxFilePath folder = m_folderPath;
  folder += "layer";
  CreateLayerFileIn(folder, claimed);
}

// Each extension is numbered by itself. Numbers 1, 2 and 5 give 3, numbers 3 and 4 give 5, and no
// numbers at all give 1. Claimed names count as taken even though no file of that name need exist
// yet.
void PKLayer::CreateLayerFileIn(const KxFilePath& folder, const std::vector<KxString>* claimed) {
  if (folder.IsEmpty()) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  if (!folder.IsExistence()) KxFilePath(folder).CreateFolder();
  KxString ext;
  GetLayerFileExtension(this, ext);
  // Numbers of this kind's files on disk and of the claimed names; the new
  // file takes the first gap after the lowest, or the number after the last.
  std::vector<int64_t> numbers;
  auto note = [&](const KxString& name) {
    if (!KxFilePath(name).IsExtensionFile(ext.GetStr())) return;
    const char* s = name.GetStr();
    // Only leading digits count: "0012" followed by the extension is 12, and a name that starts
    // with anything else takes no number.
    if (!(s[0] >= '0' && s[0] <= '9')) return;
    int64_t value = 0;
    // The loop stops once the value reaches the limit, so a very long run of digits cannot
    // overflow the 64-bit value.
    for (; *s >= '0' && *s <= '9' && value < kMaxLayerNumber; ++s) value = value * 10 + (*s - '0');
    numbers.push_back(value);
  };
  KxFindFile find;
  for (bool more = find.First(folder); more; more = find.Next()) {
    if (find.IsFolder() || find.IsParentFolder()) continue;
    KxString name;
    find.GetName(name);
    note(name);
  }
  find.Close();
  if (claimed)
    for (const KxString& name : *claimed) note(name);
  // The gap search compares neighbours, so it needs the numbers in rising order. A name found both
  // on disk and among the claimed ones is reduced to one entry.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  int64_t number = numbers.empty() ? 1 : numbers.back() + 1;
  for (size_t k = 0; k + 1 < numbers.size(); ++k) {
    if (numbers[k + 1] > numbers[k] + 1) {
      number = numbers[k] + 1;
      break;
    }
  }
  // The limit is tested before any file is made. A name whose digits saturated ends here too,
  // unless a lower gap was found first.
  if (number >= kMaxLayerNumber) kxThrowError(KXERR_FILE_EXISTS, KXALERT_FROM_CODE);
  char text[32];
  // Four digits are a minimum width: 7 becomes 0007, while 12345 keeps its five digits.
  std::snprintf(text, sizeof text, "%04lld.%s", static_cast<long long>(number), ext.GetStr());
  KxFilePath path = folder;
  path += text;
  // The empty file reserves the number; the layer's path changes only once
  // it exists.
  // Created new: the number was free, and an existing file is never emptied.
  KxFile file;
  file.Create(path, kCreator, kLayerKind, KxFile::kWrite, 0, 1, 0);
  file.Close();
  SetDocumentFilePath(path);
}

// Looks ahead only as far as the type code; the name is read because it is stored first. The
// archive then returns to where it stood, which need not be 0, so that ReadRecord can start again
// at the version header.
PKLayer* CreateLayerFromArchive(KxArchive& ar, PKPageInfo* pageInfo) {
  uint32_t start = ar.GetPosition();
  ReadDocumentVersion(ar, kLayerKind, kLayerVersion);
  ar.BeginSection();
  KxString name;
  uint32_t type = 0;
  ar >> name >> type;
  ar.EndSection();
  ar.Seek(static_cast<int>(start), 0);
  return CreateLayer(type, -1, pageInfo);
}

// The caller owns the layer returned. A type without a class gives null without an exception; any
// exception deletes the partly read layer and also gives null, so the cause of a failure is not
// reported.
PKLayer* OpenLayerFile(const KxFilePath& path, PKPageInfo* pageInfo) {
  PKLayer* layer = nullptr;
  try {
    KxArchiveFile ar(KxArchive::kLittleEndian | KxArchive::kLoading, kCacheSize);
    ar.FileOpen(path, static_cast<int>(KxFile::kRead), 1, 3, 0);
    layer = CreateLayerFromArchive(ar, pageInfo);
    if (!layer) {
      ar.FileClose();
      return nullptr;
    }
    layer->SetDocumentFilePath(path);
    layer->ReadRecord(ar);
    ar.FileClose();
    layer->InitModify();
  } catch (...) {
    delete layer;
    return nullptr;
  }
  return layer;
}

// The count and the template mark build up over calls, so each page needs a fresh state. The
// caller sets skipNestedRulers beforehand and must pick up the substitute before the next call
// clears it.
int IsWritableInOldLayout(PKLayer* layer, PKOldLayoutState& state) {
  state.substitute = nullptr;
  if (!layer) return 0;
  if (LayerTypeHas(layer->GetTypeCode(), kColDroppedInOldLayout)) return 0;
  const uint32_t type = layer->GetTypeCode();
  int answer = 1;
  // A raster V3 layer is written only through its converted substitute, and it is not counted when
  // the conversion yields none.
  if (type == kLayerRasterV3) {
    state.substitute = layer->ConvertForOldLayout();
    answer = state.substitute ? 1 : 0;
  } else if (type == kLayerTemplate) {
    // Only the first template is written: of two, the first answers 1 and the second 0.
    answer = state.templateSeen ? 0 : 1;
    state.templateSeen = 1;
  } else if (LayerTypeHas(type, kColRulerEdits)) {
    // A ruler inside a folder is left out when nested rulers are skipped; otherwise it is written
    // only if it has rulers the old layout can hold.
    answer = state.skipNestedRulers && layer->GetFolderDepth() > 0 ? 0 : layer->HasOldLayoutRulers() ? 1 : 0;
  }
  if (answer) ++state.count;
  return answer;
}

}  // namespace PKTOOL
