/*
 * Implements what every kind of layer shares: kind queries, position, resolution conversions,
 * opacity, property exchange, copying and the owned image, vector data and thumbnail. Much of the
 * behaviour depends on looking up m_typeCode in the layer type table, so the code must be set
 * before these methods are called. Position is held twice, as base-resolution pixels and as
 * lengths, and the setters here keep the two in step. Both CloneForDocument overloads lead to
 * Duplicate, which creates a layer of the same type and lets CopyBaseInto fill it.
 */
#include "PKLayer.h"

#include <cmath>
#include <memory>

#include "KxArchive.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKAppHost.h"
#include "PKCloneTarget.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLayerProperties.h"
#include "PKLayerThumbnail.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKPixelConvert.h"
#include "PKToneLayer.h"
#include "PKVectorData.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

PKLayer::PKLayer() : PKDocument(kCreator, kLayerKind, kLayerVersion) {}

PKLayer::~PKLayer() {
  delete m_thumbnail;
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  delete m_vectorData;
}

// A layer counts as new while it has no path or its file still lies in the temporary folder;
// GetLayerFilePath leaves such layers alone.
bool PKLayer::IsNewDocument() const {
  KxFilePath path;
  if (!GetDocumentFilePath(path) || path.IsEmpty()) return true;
  return pkGetAppHost()->IsInTemporaryFolder(path);
}

void PKLayer::Serialize(KxArchive& ar) {
  if (ar.IsLoading())
    ReadRecord(ar);
  else
    WriteRecord(ar);
}

uint32_t PKLayer::GetBaseKind() const {
  const PKLayerTypeRow* row = FindLayerType(m_typeCode);
  // A type code missing from the table is treated as a raster layer.
  return row ? row->base : kLayerRaster;
}

bool PKLayer::KeepsImage() const { return LayerTypeHas(m_typeCode, kColKeepsImage); }

bool PKLayer::IsRulerLayer() const { return LayerTypeHas(m_typeCode, kColRuler); }

bool PKLayer::IsGroupLayer() const { return LayerTypeHas(m_typeCode, kColGroup); }

bool PKLayer::CanHoldMembers() const { return LayerTypeHas(m_typeCode, kColHoldsMembers); }

bool PKLayer::CanHoldRulers() const { return LayerTypeHas(m_typeCode, kColHoldsRulers); }

// True only when the role differs from the base kind. GetRoleKind answers the base kind unless
// overridden, so a ruler kind needs its own role storage to be recognised as attached.
bool PKLayer::IsAttachedRuler() const { return GetBaseKind() == kLayerRuler && GetRoleKind() != kLayerRuler; }

void PKLayer::SetLocked(int locked) {
  m_locked = locked;
  // Unlocking also clears the not-saved mark; locking leaves it as it was.
  if (!locked) m_lockNotSaved = 0;
}

int PKLayer::IsSelectedEffective() const {
  // At depth 0 there is no enclosing folder, so the inherited flag is ignored, whatever value it
  // still holds.
  if (GetFolderDepth() == 0) return IsSelected();
  return (IsSelected() == 1 || GetInheritedSelected() == 1) ? 1 : 0;
}

int PKLayer::IsVisibleEffective() const {
  if (GetFolderDepth() == 0) return IsVisible();
  // Visibility needs both flags, whereas selection and lock need either: a visible layer in a
  // hidden folder is hidden, and an unlocked layer in a locked folder is locked.
  return (IsVisible() && GetInheritedVisible()) ? 1 : 0;
}

int PKLayer::IsLockedEffective() const {
  if (GetFolderDepth() == 0) return IsLocked();
  return (IsLocked() == 1 || GetInheritedLock() == 1) ? 1 : 0;
}

int PKLayer::GetKindIconIndex() const { return GetKindIconIndexForType(m_typeCode); }

double PKLayer::GetBaseResolution() const {
  // With neither a stored value nor a page the result is 0.0, so callers that divide by it must
  // test for that.
  if (m_baseResolution == 0.0 && m_pageInfo) return m_pageInfo->GetHighResolution();
  return m_baseResolution;
}

void PKLayer::RefreshPositionLengths() {
  double res = GetBaseResolution();
  m_positionX.Set(m_position.x, KxLength::kUnitPixel, res);
  m_positionY.Set(m_position.y, KxLength::kUnitPixel, res);
}

void PKLayer::SetPositionLengths(const KxLength& x, const KxLength& y) {
  m_positionX = x;
  m_positionY = y;
  double res = GetBaseResolution();
  // The lengths stay exactly as given and only the pixels are derived. Calling
  // RefreshPositionLengths here would overwrite them with values rebuilt from the pixel position.
  m_position = KxPoint(x.GetAsPixel(res), y.GetAsPixel(res));
}

void PKLayer::SetPosition(int x, int y) {
  m_position = KxPoint(x, y);
  RefreshPositionLengths();
}

void PKLayer::MoveBy(KxPoint offset) {
  m_position.x += offset.x;
  m_position.y += offset.y;
  RefreshPositionLengths();
}

void PKLayer::SetPageInfo(PKPageInfo* pageInfo) {
  m_pageInfo = pageInfo;
  // The first page given fixes an unset base resolution; a later page does not change it, so the
  // stored position keeps its scale.
  if (m_baseResolution == 0.0 && pageInfo) m_baseResolution = pageInfo->GetHighResolution();
}

KxPoint PKLayer::GetPositionInLayerPixels() const {
  double base = GetBaseResolution();
  if (base == 0.0) return KxPoint();
  // Position 1200 at base resolution 600 becomes 600 in a layer of resolution 300.
  return KxPoint(pkTruncToInt(m_position.x * m_resolution / base), pkTruncToInt(m_position.y * m_resolution / base));
}

KxRect PKLayer::GetBounds() const {
  return KxRect(m_position.x, m_position.y, pkAddClamped(m_position.x, m_width), pkAddClamped(m_position.y, m_height));
}

double PKLayer::GetOutputResolution(int forOutput) const {
  if (forOutput && LayerTypeHas(m_typeCode, kColDrawnAtOutput)) return 0.0;
  return m_resolution;
}

void PKLayer::CollectIfVisible(KxTArray<PKLayer*>& out, int effective) {
  if (effective ? IsVisibleEffective() : IsVisible()) out.Add(this);
}

void PKLayer::UpdateExtent() {
  // Without an image the previous extent is kept, not emptied.
  if (!m_image) return;
  RECT r{};
  m_image->GetExtentBlock(r);
  m_extentRect = r;
}

void PKLayer::DropGeneratedImage() {
  if (!LayerTypeHas(m_typeCode, kColPageMark)) return;
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  // The pointer must be cleared, because the destructor would otherwise free the image again.
  m_image = nullptr;
}

void PKLayer::UnloadImageIfLowMemory(int force, uint64_t threshold) {
  if (!m_image) return;
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  // A threshold of 0 selects the default, 20 * 1024 * 1024; force skips the memory test only when
  // it is exactly 1.
  if (threshold == 0) threshold = 0x1400000;
  if (force == 1 || pool->GetFreePhysicalMemorySize() < threshold) {
    m_image->UnloadAllBlock();
    // A tone layer's tone pages out its own images too.
    if (auto* tone = dynamic_cast<PKToneLayer*>(this)) tone->GetLayerTone().UnloadImages();
  }
}

int PKLayer::GetResolutionStep(double other) const {
  double r = m_resolution;
  if (r == other) return 0;
  if (r > other) {
    // A negative step means this layer is finer: 600 against 150 gives -2, since 150 * 4 = 600.
    // Ratios up to 32 are recognised, and only exact powers of two match.
    for (int k = 1; k <= 5; ++k)
      if (r == other * (1 << k)) return -k;
    return -99;
  }
  // Upwards the search ends at a ratio of 8: 150 against 1200 gives 3, while 150 against 2400
  // gives 99, the answer for no usable step.
  for (int k = 1; k <= 3; ++k)
    if (other == r * (1 << k)) return k;
  return 99;
}

int PKLayer::GetOpacity(int asPercent) const {
  return asPercent ? qzMulDiv(m_opacity, 100, 256) : m_opacity;
}

int PKLayer::GetToneAreaOpacity(int asPercent) const {
  return asPercent ? qzMulDiv(m_toneAreaOpacity, 100, 256) : m_toneAreaOpacity;
}

// 50 percent is stored as 128. Percentages are coarser than the 1/256 units, so reading a value as
// a percentage and writing it back can change it slightly.
void PKLayer::SetOpacity(int value, int asPercent) { m_opacity = asPercent ? qzMulDiv(value, 256, 100) : value; }

void PKLayer::SetToneAreaOpacity(int value, int asPercent) {
  m_toneAreaOpacity = asPercent ? qzMulDiv(value, 256, 100) : value;
}

int PKLayer::InchToPixel(double inches) const { return pkTruncToInt(inches * m_resolution); }

double PKLayer::PixelToInch(int pixels) const { return m_resolution != 0.0 ? pixels / m_resolution : 0.0; }

KxRect PKLayer::ScaleRectToResolution(const KxRect& rect, double resolution) const {
  if (m_resolution == 0.0) return rect;
  double c = resolution / m_resolution;
  // Rounds outwards so that the result covers the whole source: edges 5 and 7 at a quarter of the
  // resolution are 1.25 and 1.75, and become 1 and 2.
  return KxRect(pkFloorToInt(rect.left * c), pkFloorToInt(rect.top * c), pkCeilToInt(rect.right * c),
                pkCeilToInt(rect.bottom * c));
}

// Resolution, size, bit depth, lock and selection are not copied, so an override of Duplicate that
// needs them must set them itself.
void PKLayer::CopyBaseInto(PKLayer* copy) const {
  copy->m_name = m_name;
  copy->m_mainColor = m_mainColor;
  copy->m_subColor = m_subColor;
  copy->m_opacity = m_opacity;
  copy->SetVisible(IsVisible());
  copy->m_outputAttribute = m_outputAttribute;
  // Must precede SetPosition, which computes the copy's lengths from its base resolution.
  copy->m_baseResolution = m_baseResolution;
  copy->SetPosition(m_position.x, m_position.y);
  copy->m_active = m_active;
  if (LayerTypeHas(m_typeCode, kColKeepsImage)) copy->m_colorMode = m_colorMode;
  copy->m_paletteColor = m_paletteColor;
  copy->SetFolderDepth(GetFolderDepth());
  copy->m_groupImage = m_groupImage;
  copy->m_drawOwnImage = m_drawOwnImage;
  copy->m_toneAreaColor = m_toneAreaColor;
  copy->m_toneAreaOpacity = m_toneAreaOpacity;
  // Part code 7 is not passed on; the copy gets 0 instead.
  copy->m_partCode = m_partCode == 7 ? 0 : m_partCode;
  copy->m_recordWordC = m_recordWordC;
  copy->m_recordWordD = m_recordWordD;
  copy->m_recordWordE = m_recordWordE;
  copy->m_typeCode = m_typeCode;
  copy->SetRoleKind(GetRoleKind());
}

PKLayer* PKLayer::Duplicate(int, double, const KxRect*, const char*) {
  PKLayer* copy = CreateLayer(m_typeCode, -1, m_pageInfo);
  if (!copy) return nullptr;
  CopyBaseInto(copy);
  return copy;
}

PKLayer* PKLayer::CloneForDocument(int withImage, double resolution, const KxRect* whiteRect,
                                   const char* nameSuffix) {
  return Duplicate(withImage, resolution, whiteRect, nameSuffix);
}

PKLayer* PKLayer::CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteRect,
                                   const char* nameSuffix) {
  const PKPageInfo* page = target.GetPageInfo();
  // Without a target page the copy keeps this layer's own resolution.
  return Duplicate(withImage, page ? page->GetBaseResolution() : m_resolution, whiteRect, nameSuffix);
}

void PKLayer::CopyLayerNames(PKLayer* target, const PKLayer* source) {
  if (!target || !source) return;
  target->m_name = source->m_name;
  PKLayerArray* t = target->GetChildArray();
  PKLayerArray* s = source->GetChildArray();
  if (!t || !s) return;
  // Children are paired by index up to the shorter array, so surplus layers in the target keep
  // their names.
  int n = t->GetCount() < s->GetCount() ? t->GetCount() : s->GetCount();
  for (int i = 0; i < n; ++i) CopyLayerNames(t->GetLayer(i), s->GetLayer(i));
}

PKLayer* PKLayer::CreateAttachedRuler(uint32_t type) {
  if (!CanHoldRulers()) return nullptr;
  // Freed here when a later step fails.
  std::unique_ptr<PKLayer> ruler(CreateLayer(type, -1, m_pageInfo));
  if (!ruler) return nullptr;
  KxString name;
  LoadLayerString(name, type == kLayerFrameLine ? 3148 : 3147);
  ruler->SetName(name);
  // Made new as a document: a ruler layer takes its empty ruler set here.
  ruler->OnNewDocument();
  if (type == kLayerFrameLine) ruler->SetOpacity(256);
  // The top byte is forced to 0xff whatever the host's default colour holds there.
  ruler->SetMainColor(pkGetAppHost()->GetDefaultRulerColor() | 0xff000000u);
  ruler->SetFolderDepth(GetFolderDepth() + 1);
  // Taking the holder's role is what lets IsAttachedRuler tell this ruler from a free-standing
  // one.
  ruler->SetRoleKind(GetRoleKind());
  return ruler.release();
}

void PKLayer::GetLayerFilePath(const KxFilePath& pageFolder) {
  if (IsNewDocument()) return;
  KxFilePath path;
  GetDocumentFilePath(path);
  KxString name;
  path.GetFileName(name);
  KxFilePath folder = pageFolder;
  folder += "layer";
  if (!folder.IsExistence()) folder.CreateFolder();
  folder += name;
  SetDocumentFilePath(folder);
}

int PKLayer::IsSameFile(const KxFilePath& path) const {
  KxFilePath own;
  // A layer without a path matches nothing, not even an empty path.
  if (!GetDocumentFilePath(own) || own.IsEmpty()) return 0;
  return own == path ? 1 : 0;
}

double PKLayer::PageLevelFor(double resolution, const PKPageInfo* page) {
  if (!page) return resolution;
  // Only these four exact values are replaced; 350, for example, passes through unchanged.
  if (resolution == 150.0) return page->GetDraftLevel();
  if (resolution == 300.0) return page->GetLowLevel();
  if (resolution == 600.0) return page->GetStandardLevel();
  if (resolution == 1200.0) return page->GetBaseResolution();
  return resolution;
}

void PKLayer::GetProperties(PKLayerProperties& out) const {
  // Resetting first leaves the ruler fields at their defaults for kinds that hold no rulers.
  out = PKLayerProperties();
  out.name = m_name;
  out.resolution = static_cast<int32_t>(m_resolution);
  out.bitDepth = m_bitDepth;
  out.colorMode = m_colorMode;
  out.mainColor = m_mainColor;
  out.subColor = m_subColor;
  out.toneAreaColor = m_toneAreaColor;
  out.paletteColor = m_paletteColor;
  out.opacity = GetOpacity(1);
  out.toneAreaOpacity = GetToneAreaOpacity(1);
  out.lock = m_locked;
  out.outputAttribute = m_outputAttribute;
  out.toneType = LayerTypeHas(m_typeCode, kColToneSettings) ? GetToneType() : 0;
  if (CanHoldRulers()) {
    out.rulerAsLayer = GetRulerAsLayer();
    out.rulerHidden = GetRulerHidden();
  }
  // Other kinds, and bit depths 1 and 2, report fixed values instead; 127 is also what the base
  // GetThreshold answers.
  if (m_typeCode == kLayerRasterV3 && m_bitDepth != 1 && m_bitDepth != 2) {
    out.subtractiveMethod = GetSubtractiveMethod();
    out.threshold = GetThreshold();
  } else {
    out.subtractiveMethod = 0;
    out.threshold = 127;
  }
}

void PKLayer::ApplyProperties(const PKLayerProperties& p, uint32_t mask) {
  if (mask & 0x1) m_name = p.name;
  if (mask & 0x2) m_resolution = PageLevelFor(static_cast<double>(static_cast<uint32_t>(p.resolution)), m_pageInfo);
  if (mask & 0x4) m_bitDepth = p.bitDepth;
  if (mask & 0x8) SetOpacity(p.opacity, 1);
  // The kind has a say as well as the mask: this bit is ignored for layers that keep no image, as
  // 0x200 is for those without tone settings.
  if ((mask & 0x10) && LayerTypeHas(m_typeCode, kColKeepsImage)) m_colorMode = p.colorMode;
  if (mask & 0x20) m_mainColor = p.mainColor;
  if (mask & 0x40) m_subColor = p.subColor;
  if (mask & 0x80) m_paletteColor = p.paletteColor;
  if (mask & 0x100) SetLocked(p.lock);
  if ((mask & 0x200) && LayerTypeHas(m_typeCode, kColToneSettings)) SetToneType(p.toneType);
  if (mask & 0x400) m_outputAttribute = p.outputAttribute;
  if (mask & 0x800) {
    m_toneAreaColor = p.toneAreaColor;
    SetToneAreaOpacity(p.toneAreaOpacity, 1);
  }
  // Ruler settings have no mask bit. They are applied on every call for kinds that can hold
  // rulers, so p must carry the wanted values even when the mask is narrow.
  if (CanHoldRulers()) {
    SetRulerAsLayer(p.rulerAsLayer);
    SetRulerHidden(p.rulerHidden);
  }
}

void PKLayer::ApplyDefaultProperties(uint32_t mask) {
  PKLayerProperties p;
  pkGetAppHost()->CopyLayerKindSettings(p, GetLayerUiKind(this));
  ApplyProperties(p, mask);
}

// Vector coordinates are in 4800ths of an inch; an extent that does not fit
// in int is refused rather than wrapped.
void PKLayer::CreateVectorData() {
  KxRect extent;
  bool sized = m_typeCode == kLayerVector && m_resolution > 0.0;
  if (sized) {
    // A width of 600 pixels at resolution 300 gives 9600 units.
    const double w = m_width * 4800.0 / m_resolution;
    const double h = m_height * 4800.0 / m_resolution;
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // Throwing here, before anything is created, leaves the existing vector data in place.
    if (!(w >= 0.0 && w <= INT_MAX && h >= 0.0 && h <= INT_MAX)) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
    extent = KxRect(0, 0, static_cast<LONG>(w), static_cast<LONG>(h));
  }
  PKVectorData* data = PKVectorData::Create(this);
  if (sized) data->SetExtent(extent);
  // The old data goes only once its replacement has been created and sized.
  delete m_vectorData;
  m_vectorData = data;
}

void PKLayer::DeleteVectorData() {
  delete m_vectorData;
  m_vectorData = nullptr;
}

void PKLayer::CreateThumbnail(int width, int height) {
  // When thumbnails are disabled, an existing one is left untouched.
  if (!m_thumbnailEnabled) return;
  PKLayerThumbnail* t = new PKLayerThumbnail();
  try {
    t->Resize(width, height);
  } catch (...) {
    delete t;
    throw;
  }
  // Reached only after Resize succeeded, so a failure keeps the previous thumbnail.
  delete m_thumbnail;
  m_thumbnail = t;
}

void PKLayer::UpdateThumbnail() {
  if (m_thumbnail) m_thumbnail->Update(this);
}

void PKLayer::DeleteThumbnail() {
  delete m_thumbnail;
  m_thumbnail = nullptr;
}

}  // namespace PKTOOL
