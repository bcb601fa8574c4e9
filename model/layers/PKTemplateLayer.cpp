/*
 * Keeps a source picture, its four corners in millimetres and its transform steps together with
 * the displayed image through moves, copies, saving and loading. Pixel input passes through ToMm,
 * so the corners do not depend on an image resolution. The layer owns m_source, and replacing it
 * goes through SetSource, which deletes the old one. When loading brings no source, one is made
 * from the image; BeginTransform makes one if there is still none, and then hands the layer to the
 * application host for placement.
 */
#include "PKTemplateLayer.h"

#include <cmath>

#include "KxArchive.h"
#include "KxVOffscreen.h"
#include "PKAppHost.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

// Lowest serialize version that carries the template section. Writer and reader both test it, so
// they agree on whether the section is there.
constexpr uint16_t kTemplateVersion = 1024;
constexpr double kMmPerInch = 25.4;
constexpr int kEmptySourceSize = 256;
// Corners this close to 0 were never set: the template was never placed.
constexpr double kUnsetCorner = 1e-8;

// 600 pixels at 300 per inch are 600 * 25.4 / 300 = 50.8 mm. A resolution of 0 or less gives 0 and
// no division.
double ToMm(double pixels, double resolution) { return resolution > 0 ? pixels * kMmPerInch / resolution : 0.0; }

}  // namespace

PKTemplateLayer::PKTemplateLayer() {
  m_typeCode = kLayerTemplate;
  m_roleKind = kLayerTemplate;
  m_visible = 1;
  m_active = 1;
  m_drawOwnImage = 1;
  m_drawable = 0;
  m_outputAttribute = 2;
}

PKTemplateLayer::~PKTemplateLayer() {
  if (m_source) KxVOffscreen::DeleteOffscreen(m_source);
}

void PKTemplateLayer::SetSource(KxVOffscreen* source) {
  // Setting the image already held must not delete it, hence the comparison.
  if (m_source && m_source != source) KxVOffscreen::DeleteOffscreen(m_source);
  m_source = source;
}

void PKTemplateLayer::SetCorners(const KxPointD corners[4], int32_t option) {
  for (int i = 0; i < 4; ++i) m_corners[i] = corners[i];
  m_option = option;
}

void PKTemplateLayer::SetPlacement(const KxPoint corners[4], double resolution, int32_t option) {
  KxPointD mm[4];
  for (int i = 0; i < 4; ++i) mm[i] = KxPointD(ToMm(corners[i].x, resolution), ToMm(corners[i].y, resolution));
  SetCorners(mm, option);
}

void PKTemplateLayer::GetCorners(KxPointD corners[4]) const {
  for (int i = 0; i < 4; ++i) corners[i] = m_corners[i];
}

void PKTemplateLayer::GetStepParams(int index, int32_t& mode, PKLineToneStep& record) const {
  // An index out of range leaves mode and record as the caller had them, so callers should
  // initialise both.
  if (index < 0 || index >= kLineToneStepCount) return;
  mode = m_stepModes[index];
  record = m_steps[index];
}

void PKTemplateLayer::SetStepParams(int index, int32_t mode, const PKLineToneStep& record) {
  if (index < 0 || index >= kLineToneStepCount) return;
  m_stepModes[index] = mode;
  m_steps[index] = record;
}

void PKTemplateLayer::MoveBy(KxPoint offset) {
  PKBitmapLayer::MoveBy(offset);
  // The offset is in pixels of the page's high resolution: 60 pixels at 600 per inch shift each
  // corner by 2.54 mm. The source picture itself is not touched by a move.
  const double high = m_pageInfo ? m_pageInfo->GetHighResolution() : GetBaseResolution();
  const double dx = ToMm(offset.x, high), dy = ToMm(offset.y, high);
  for (KxPointD& c : m_corners) {
    c.x += dx;
    c.y += dy;
  }
}

void PKTemplateLayer::CopyTemplateTo(PKTemplateLayer& copy) const {
  copy.SetCorners(m_corners, m_option);
  // The copy gets its own image, since each layer deletes its source in the destructor; a shared
  // pointer would be deleted twice.
  copy.SetSource(m_source ? m_source->CreateAndCopyAll() : nullptr);
  for (int k = 0; k < kLineToneStepCount; ++k) copy.SetStepParams(k, m_stepModes[k], m_steps[k]);
}

PKLayer* PKTemplateLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect,
                                    const char* nameSuffix) {
  PKLayer* copy = PKBitmapLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix);
  // The type code is tested before the static_cast, so a copy of another type is returned without
  // template data. If copying the source throws, the half-filled copy is deleted here, because the
  // caller never receives it.
  if (copy && copy->GetTypeCode() == kLayerTemplate) {
    try {
      CopyTemplateTo(static_cast<PKTemplateLayer&>(*copy));
    } catch (...) {
      delete copy;
      throw;
    }
  }
  return copy;
}

PKLayer* PKTemplateLayer::CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteArea,
                                           const char* nameSuffix) {
  PKLayer* copy = PKBitmapLayer::CloneForDocument(withImage, target, whiteArea, nameSuffix);
  if (copy && copy->GetTypeCode() == kLayerTemplate) {
    try {
      CopyTemplateTo(static_cast<PKTemplateLayer&>(*copy));
    } catch (...) {
      delete copy;
      throw;
    }
  }
  return copy;
}

PKLayer* PKTemplateLayer::CopySelectedArea(PKSelectAreaBase*) {
  return Duplicate(1, m_resolution, nullptr, nullptr);
}

bool PKTemplateLayer::ShownIn(PKPageViewBase* view) const {
  // Normal drawing (no view, or preview mode 0) shows the template; in an output preview only
  // colour mode 2 does.
  if (!view || view->outputPreviewMode == 0) return true;
  PKPreviewOutputOptions options;
  view->GetPreviewOutputOptions(options);
  return options.colorMode == 2;
}

void PKTemplateLayer::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  if (ShownIn(view)) PKBitmapLayer::DrawInto(destination, view, request);
}

void PKTemplateLayer::DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                       const PKDrawRequest& request) {
  if (ShownIn(view)) PKBitmapLayer::DrawIntoOverMask(destination, mask, view, request);
}

void PKTemplateLayer::WriteClassData(KxArchive& ar) {
  PKBitmapLayer::WriteClassData(ar);
  if (GetSerializeVersion() < kTemplateVersion) return;
  ar.BeginSection();
  // The flag tells the reader whether anything follows. Without a source the section holds the
  // flag alone, and corners and steps are not saved.
  ar << static_cast<int32_t>(m_source ? 1 : 0);
  if (m_source) {
    ar.BeginSection();
    for (const KxPointD& c : m_corners) ar << c.x << c.y;
    ar << m_option;
    ar.EndSection();
    KxVOffscreen::Write(ar, m_source, 1);
    WriteLineToneSteps(ar, m_stepModes, m_steps);
  }
  ar.EndSection();
}

void PKTemplateLayer::ReadClassData(KxArchive& ar) {
  PKBitmapLayer::ReadClassData(ar);
  // Dropped first, so that m_source at the end tells whether this archive brought a source.
  SetSource(nullptr);
  if (GetSerializeVersion() >= kTemplateVersion) {
    ar.BeginSection();
    int32_t hasSource = 0;
    ar >> hasSource;
    if (hasSource == 1) {
      ar.BeginSection();
      for (KxPointD& c : m_corners) ar >> c.x >> c.y;
      // The option is read only if the inner section still holds data after the corners; otherwise
      // m_option keeps its value.
      if (ar.GetRemainingSectionSize() > 0) ar >> m_option;
      ar.EndSection();
      SetSource(KxVOffscreen::Read(ar));
      ReadLineToneSteps(ar, m_stepModes, m_steps);
    }
    ar.EndSection();
  }
  if (!m_source) MakeSourceFromImage();
}

void PKTemplateLayer::MakeSourceFromImage() {
  if (!m_image) return;
  // Without an image or a used area the layer stays without a source, and the corners are not
  // changed.
  RECT used{};
  if (!m_image->GetExtentRect(used)) return;
  const KxRect area(used);
  if (area.IsRectEmpty()) return;
  KxVOffscreen* source = KxVOffscreen::CreateOffscreen(m_image->GetBitCount());
  // Until SetSource takes the new image over, this method has to delete it when Create or Copy
  // throws.
  try {
    source->Create(m_image->GetVirtualMemory(), area.Width(), area.Height(), m_image->GetResolution());
    source->Copy(0, 0, area.Width(), area.Height(), m_image, area.left, area.top, 0);
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(source);
    throw;
  }
  SetSource(source);
  SetCornersFromRect(area, m_image->GetResolution());
}

void PKTemplateLayer::SetCornersFromRect(const KxRect& rect, double r) {
  const double l = ToMm(rect.left, r), t = ToMm(rect.top, r), rt = ToMm(rect.right, r), b = ToMm(rect.bottom, r);
  m_corners[0] = KxPointD(l, t);
  m_corners[1] = KxPointD(l, b);
  m_corners[2] = KxPointD(rt, b);
  m_corners[3] = KxPointD(rt, t);
}

int PKTemplateLayer::BeginTransform() {
  if (!m_source) {
    if (!m_image) return 0;
    RECT used{};
    // The result is not tested: used starts as zeros, and an empty rectangle leads to the blank
    // 256 x 256 source below.
    m_image->GetExtentRect(used);
    KxRect area(used);
    const bool empty = area.IsRectEmpty();
    const int width = empty ? kEmptySourceSize : area.Width(), height = empty ? kEmptySourceSize : area.Height();
    const double r = m_image->GetResolution();
    KxVOffscreen* source = KxVOffscreen::CreateOffscreen(32);
    if (!source) kxThrowError(KXERR_INVALID_PARAMETER);
    try {
      source->Create(m_image->GetVirtualMemory(), width, height, r);
      if (!empty) source->CommonCopy(0, 0, width, height, m_image, area.left, area.top, 0, 0);
    } catch (...) {
      KxVOffscreen::DeleteOffscreen(source);
      throw;
    }
    SetSource(source);
    if (empty) {
      area = KxRect(0, 0, kEmptySourceSize, kEmptySourceSize);
    } else {
      // The layer's position is in pixels of the page's high resolution.
      const double high = m_pageInfo ? m_pageInfo->GetHighResolution() : r;
      const KxPoint at = GetPosition();
      // Brings the position from high-resolution pixels to image pixels: x = 1200 with r = 150 and
      // high = 600 moves the area by 300. Only the corners need this; the copy above reads the
      // image in its own coordinates.
      area.OffsetRect(int(at.x * r / high), int(at.y * r / high));
    }
    SetCornersFromRect(area, r);
  }
  // Only when all four corners lie at the origin is the placement taken as unset; a single corner
  // at (0, 0) is a valid place, as for a template at the page's top left.
  bool unset = true;
  for (const KxPointD& c : m_corners) unset = unset && std::fabs(c.x) < kUnsetCorner && std::fabs(c.y) < kUnsetCorner;
  if (unset) {
    RECT used{};
    m_source->GetExtentRect(used);
    SetCornersFromRect(KxRect(used), m_source->GetResolution());
  }
  return pkGetAppHost()->BeginTemplateTransform(this);
}

}  // namespace PKTOOL
