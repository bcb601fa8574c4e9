/*
 * Adds an open state and role handling to a bitmap layer, leaving image copying and most
 * serialisation to PKBitmapLayer. The type code and the role kind are looked up in the layer kind
 * table, which decides whether a polygon search is passed on and whether the folder draws its own
 * image. Class data is the bitmap layer's data followed by one section with the open state, so
 * reader and writer must keep the same order.
 */
#include "PKFolderLayer.h"

#include "KxArchive.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKLayerKindTable.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

PKFolderLayer::PKFolderLayer() {
  m_typeCode = kLayerFolder;
  m_classWord = 1;
  m_drawable = 0;
  m_colorDisplayCapable = 0;
  m_thumbnailEnabled = 0;
  m_outputAttribute = 0;
}

PKFolderLayer::~PKFolderLayer() { ReleaseImage(); }

// A role kind of 0 means that none is set; the base kind then answers.
uint32_t PKFolderLayer::GetRoleKind() const { return m_roleKind ? m_roleKind : GetBaseKind(); }

void PKFolderLayer::SetRoleKind(uint32_t kind) {
  m_roleKind = kind;
  m_drawOwnImage = LayerTypeHas(kind, kColDrawingRole) ? 0 : 1;
}

void PKFolderLayer::SetVisible(int visible) {
  if (visible != m_visible) m_visible = visible;
}

void PKFolderLayer::SetLocked(int locked) {
  if (locked != m_locked) PKLayer::SetLocked(locked);
}

int PKFolderLayer::GetKindIconIndex() const { return m_open ? 23 : 24; }

void PKFolderLayer::SetSelected(int selected) {
  if (selected != m_selected) m_selected = selected;
}

int PKFolderLayer::SearchPolygon(const KxPoint* points, int count) {
  return LayerTypeHas(m_typeCode, kColSearchesPixels) ? PKBitmapLayer::SearchPolygon(points, count) : 0;
}

void PKFolderLayer::UpdateExtent() {
  double g = GetBaseResolution();
  double r = m_resolution;
  // Both conversions truncate toward zero and give 0 for an unset resolution. With the layer at
  // 350 and the page at 600, edge 101 becomes 173 and comes back as 100.
  auto toPage = [&](double v) { return r > 0.0 ? static_cast<LONG>(v * g / r) : 0; };
  auto toLayer = [&](double v) { return g > 0.0 ? static_cast<LONG>(v * r / g) : 0; };
  RECT e{0, 0, 0, 0};
  if (m_image) m_image->GetExtentBlock(e);
  // The round trip through page pixels may move an edge by one pixel.
  KxRect page(toPage(e.left) + m_position.x, toPage(e.top) + m_position.y, toPage(e.right) + m_position.x,
              toPage(e.bottom) + m_position.y);
  page.OffsetRect(-m_position.x, -m_position.y);
  // Without an image the extent is empty and sits at the page origin as seen from the layer:
  // position (100, 50) gives (-100, -50) for both corners.
  if (!m_image) page = KxRect(-m_position.x, -m_position.y, -m_position.x, -m_position.y);
  m_extentRect = KxRect(toLayer(page.left), toLayer(page.top), toLayer(page.right), toLayer(page.bottom));
}

PKLayer* PKFolderLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) {
  PKLayer* copy = PKBitmapLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix);
  // The cast also fails for a null copy, which is then returned as it is.
  if (auto* folder = dynamic_cast<PKFolderLayer*>(copy)) {
    folder->m_open = m_open;
    folder->m_classWord = m_classWord;
  }
  return copy;
}

void PKFolderLayer::ReadFolderData(KxArchive& ar) {
  PKBitmapLayer::ReadClassData(ar);
  ar.BeginSection();
  int32_t open = 1;
  ar >> open;
  // Any non-zero stored value becomes 1, so the flag holds only 0 or 1 after loading.
  m_open = open ? 1 : 0;
  ar.EndSection();
}

void PKFolderLayer::WriteFolderData(KxArchive& ar) {
  PKBitmapLayer::WriteClassData(ar);
  ar.BeginSection();
  ar << m_open;
  ar.EndSection();
}

void PKFolderLayer::ReadClassData(KxArchive& ar) { ReadFolderData(ar); }

void PKFolderLayer::WriteClassData(KxArchive& ar) { WriteFolderData(ar); }

void PKFolderLayer::CreateImage(int width, int height, int depth, double resolution, const char* name) {
  m_bitDepth = depth;
  m_width = width;
  m_height = height;
  m_resolution = resolution;
  m_name = name;
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
  if (!image) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  // Cleared before Create, which may throw: the old image is already deleted, and the member must
  // not keep pointing at it. The new image is stored only once it is complete.
  m_image = nullptr;
  try {
    image->Create(pool, width, height, resolution);
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(image);
    throw;
  }
  m_image = image;
}

int PKFolderLayer::ToggleOpen() {
  m_open = m_open ? 0 : 1;
  return 1;
}

}  // namespace PKTOOL
