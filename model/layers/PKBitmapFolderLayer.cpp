/*
 * Implements a raster layer that also acts as a folder for rulers. Image creation, duplication and
 * folder data go through PKFolderLayer, while drawing calls PKBitmapLayer directly. The ruler
 * members are not stored here: both finders collect them from the PKLayerArray passed in and
 * filter them by visibility and type. SetRulerAsLayer ties the ruler setting to m_open, and
 * FindActiveRuler reads that setting together with m_rulerHidden.
 */
#include "PKBitmapFolderLayer.h"

#include "KxArchive.h"
#include "KxVOffscreen.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"

namespace PKTOOL {

PKBitmapFolderLayer::PKBitmapFolderLayer() {
  m_typeCode = kLayerBitmapFolder;
  m_drawable = 1;
  m_colorDisplayCapable = 1;
  m_thumbnailEnabled = 1;
}

PKBitmapFolderLayer::~PKBitmapFolderLayer() { ReleaseImage(); }

int PKBitmapFolderLayer::GetKindIconIndex() const { return PKLayer::GetKindIconIndex(); }

PKLayer* PKBitmapFolderLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect,
                                        const char* nameSuffix) {
  PKLayer* copy = PKFolderLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix);
  // The cast gives null for a null copy or one of another class, so the ruler settings go only to
  // a layer that has them.
  if (auto* folder = dynamic_cast<PKBitmapFolderLayer*>(copy)) {
    folder->m_rulerAsLayer = m_rulerAsLayer;
    folder->m_rulerHidden = m_rulerHidden;
  }
  return copy;
}

void PKBitmapFolderLayer::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  // A hidden or zero-opacity layer stops here and never reaches the renderer.
  if (IsVisible() && m_opacity != 0) PKBitmapLayer::DrawInto(destination, view, request);
}

void PKBitmapFolderLayer::DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                           const PKDrawRequest& request) {
  if (IsVisible() && m_opacity != 0) PKBitmapLayer::DrawIntoOverMask(destination, mask, view, request);
}

bool PKBitmapFolderLayer::IsOldLayoutVersion() const {
  uint16_t v = GetSerializeVersion();
  // Both ends count: 512 and 1023 are old, 511 and 1024 are not.
  return v >= 512 && v <= 1023;
}

void PKBitmapFolderLayer::ReadClassData(KxArchive& ar) {
  // A plain raster record (type 1) read into this class has only the raster
  // layer's class data.
  if (IsOldLayoutVersion() || m_typeCode == kLayerRaster) {
    PKBitmapLayer::ReadClassData(ar);
    return;
  }
  // Same order as WriteClassData: folder data, then one section with the two ruler values. Both
  // sides must change together or stored layers no longer read back.
  ReadFolderData(ar);
  ar.BeginSection();
  ar >> m_rulerAsLayer >> m_rulerHidden;
  ar.EndSection();
}

void PKBitmapFolderLayer::WriteClassData(KxArchive& ar) {
  if (IsOldLayoutVersion()) {
    PKBitmapLayer::WriteClassData(ar);
    return;
  }
  WriteFolderData(ar);
  ar.BeginSection();
  ar << m_rulerAsLayer << m_rulerHidden;
  ar.EndSection();
}

void PKBitmapFolderLayer::CreateImage(int width, int height, int depth, double resolution, const char* name) {
  PKFolderLayer::CreateImage(width, height, depth, resolution, name);
  // Has to follow the base call, since m_image is used without a null test.
  m_image->SetOffset(KxPoint(0, 0));
  m_storedRect = KxRect(0, 0, width, height);
  CreateVectorData();
}

int PKBitmapFolderLayer::ToggleOpen() {
  m_open = m_open ? 0 : 1;
  return 1;
}

void PKBitmapFolderLayer::SetRulerAsLayer(int value) {
  m_rulerAsLayer = value;
  // Toggles only when the state differs: value 1 on an open folder leaves it open, where a plain
  // toggle would close it.
  if ((value && !m_open) || (!value && m_open)) ToggleOpen();
}

PKLayer* PKBitmapFolderLayer::FindActiveRuler(PKLayerArray* array, int mode) const {
  if (!array) return nullptr;
  if (m_rulerAsLayer == 0 && m_rulerHidden == 1) return nullptr;
  KxTArray<PKLayer*> members;
  array->CollectFolderMembers(const_cast<PKBitmapFolderLayer*>(this), 0, members);
  for (PKLayer* m : members) {
    if (!m->IsVisible()) continue;
    uint32_t t = m->GetTypeCode();
    // Mode 1 accepts every kind whose table row has kColRulerObjects, other modes only
    // kLayerRuler. The first match in the collected order wins.
    if (mode == 1 ? LayerTypeHas(t, kColRulerObjects) : t == kLayerRuler) return m;
  }
  return nullptr;
}

// Ignores the two ruler settings, unlike FindActiveRuler, so a visible frame line is found even
// while rulers are hidden.
PKLayer* PKBitmapFolderLayer::FindFrameLineRuler(PKLayerArray* array) const {
  if (!array) return nullptr;
  KxTArray<PKLayer*> members;
  array->CollectFolderMembers(const_cast<PKBitmapFolderLayer*>(this), 0, members);
  for (PKLayer* m : members)
    if (m->IsVisible() && m->GetTypeCode() == kLayerFrameLine) return m;
  return nullptr;
}

}  // namespace PKTOOL
