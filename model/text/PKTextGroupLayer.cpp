// The balloon layer itself: document operations passed to the children and
// the template, queries, moving and copying, drawing, the composition of the
// frame image and the class data.
#include "PKTextGroupLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "KxArchive.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKAppHost.h"
#include "PKBitmap.h"
#include "PKCloneTarget.h"
#include "PKDoItem.h"
#include "PKDrawRequest.h"
#include "PKLayerArray.h"
#include "PKLayerChildren.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLockLayerSettings.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKPixelConvert.h"
#include "PKRulerLayer.h"
#include "PKServices.h"
#include "PKTextLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

// Manages a balloon made of frame and text children, an image composed from the frame and an
// optional template balloon. The frame kind picks the composition path: raster frames go to the
// inherited composition, while ruler frames are rendered here into a new image. The text is left
// out of that image and drawn separately, so drawing and bounds both look up the text layer.
// Positions are in high-resolution pixels, the image and text area in pixels of the layer's own
// resolution, and the corner points in millimetres, so most geometry starts with a conversion.
// Class data is read back in the order it was written, because later steps use the fields read
// before them.
int Trunc(double v) { return pkTruncToInt(v); }

bool IsRasterFrame(const PKLayer* layer) { return LayerTypeHas(layer->GetTypeCode(), kColBalloonImage); }

// The corners count as unset only when all eight coordinates are smaller than this in magnitude.
// Writing and reading class data then compute them from the layer's rectangle.
constexpr double kUnsetCorner = 1e-8;

}  // namespace

PKBalloonHost* pkBalloonHost() { return pkServices().balloonHost; }

PKTextGroupLayer::PKTextGroupLayer() {
  m_typeCode = kLayerTextGroup;
  m_drawable = 0;
  m_visible = 1;
  m_outputAttribute = 0;
  m_image = nullptr;
  m_bitDepth = 0;
  m_partCode = 3;
  m_recordWordC = m_recordWordD = m_recordWordE = 0;
  m_colorDisplayCapable = 0;
  m_classFlag = 1;
  SetUseOwnImage(1);
  m_active = 1;
  PKAppHost* app = pkGetAppHost();
  const double r = app ? app->GetPageResolutionStandard() : 600.0;
  m_lineWidth.Set(1.0, KxLength::kUnitMillimeter, r);
  m_tailWidth.Set(1.0, KxLength::kUnitMillimeter, r);
}

// In a destructor this call runs this class's own ReleaseImage, so the template and the pending
// item are freed along with the image.
PKTextGroupLayer::~PKTextGroupLayer() { ReleaseImage(); }

// The fallback is not checked, so the result can be zero or less; callers test it before dividing
// by it.
double PKTextGroupLayer::HighRes() const {
  return m_pageInfo && m_pageInfo->GetHighResolution() > 0.0 ? m_pageInfo->GetHighResolution() : GetBaseResolution();
}

// Unlike HighRes this ends in a fixed value, so the result is positive.
double PKTextGroupLayer::BaseRes() const {
  return m_pageInfo && m_pageInfo->GetBaseResolution() > 0.0 ? m_pageInfo->GetBaseResolution() : 600.0;
}

// ---- Document operations ----

void PKTextGroupLayer::SetSerializeVersion(uint16_t version) {
  // The template is held apart from the child array, so this and the following document operations
  // have to pass it on themselves.
  if (m_template) m_template->SetSerializeVersion(version);
  PKGroupLayer::SetSerializeVersion(version);
}

void PKTextGroupLayer::ClearSerializeVersion() {
  if (m_template) m_template->ClearSerializeVersion();
  PKGroupLayer::ClearSerializeVersion();
}

void PKTextGroupLayer::SetSaveMode(uint16_t mode) {
  if (m_template) m_template->SetSaveMode(mode);
  PKGroupLayer::SetSaveMode(mode);
}

void PKTextGroupLayer::PushBackup() {
  if (m_template) m_template->PushBackup();
  PKGroupLayer::PushBackup();
}

void PKTextGroupLayer::PopBackup() {
  if (m_template) m_template->PopBackup();
  PKGroupLayer::PopBackup();
}

// A child group marks its own children in turn through MarkModified; a plain child only gets
// PushModify.
void PKTextGroupLayer::MarkModified() {
  PushModify();
  PKLayerArray* children = GetChildArray();
  for (int i = 0; i < children->GetCount(); ++i) {
    PKLayer* child = children->GetLayer(i);
    if (child->IsGroupLayer()) child->MarkModified();
    else child->PushModify();
  }
  if (m_template) m_template->MarkModified();
}

void PKTextGroupLayer::SetPageInfo(PKPageInfo* pageInfo) {
  PKGroupLayer::SetPageInfo(pageInfo);
  if (m_template) m_template->SetPageInfo(pageInfo);
}

void PKTextGroupLayer::GetLayerFilePath(const KxFilePath& pageFolder) {
  PKGroupLayer::GetLayerFilePath(pageFolder);
  if (m_template) m_template->GetLayerFilePath(pageFolder);
}

int PKTextGroupLayer::IsSameFile(const KxFilePath& path) const {
  if (PKGroupLayer::IsSameFile(path) == 1) return 1;
  return m_template ? m_template->IsSameFile(path) : 0;
}

// Only the children are asked; the balloon's own state and its template do not count here.
int PKTextGroupLayer::ChildrenNeedSaving() const {
  const PKLayerArray* children = GetChildArray();
  for (int i = 0; i < children->GetCount(); ++i) {
    const PKLayer* c = children->GetLayer(i);
    if (c->IsModified() || c->IsNewDocument()) return 1;
  }
  return 0;
}

// ---- Queries ----

int PKTextGroupLayer::GetKindIconIndex() const { return FindLastTextLayer() ? 8 : 35; }

// The high bit of GetKeyState is set while the key is down. The result is 2 only with a text layer
// present and Shift held, otherwise 3.
int PKTextGroupLayer::GetEditorKind() const {
  return FindLastTextLayer() && (GetKeyState(VK_SHIFT) & 0x8000) ? 2 : 3;
}

int PKTextGroupLayer::SearchPolygon(const KxPoint* points, int count) {
  const int own = m_image ? m_image->SearchPolygon(points, count) : 0;
  PKTextLayer* text = FindLastTextLayer();
  if (!text) return own > 0 ? own : 0;
  return std::max(own, text->SearchPolygon(points, count));
}

// Unites the layer's rectangle with the text's frame, in pixels of this layer's resolution and
// relative to its position. If there is no text or a resolution is unusable, the layer's rectangle
// is returned alone.
KxRect PKTextGroupLayer::GetBalloonRect() const {
  KxRect rect = GetLayerRect();
  PKTextLayer* text = FindLastTextLayer();
  const double tres = text ? text->GetResolution() : 0.0;
  const double high = HighRes();
  if (!text || tres <= 0.0 || high <= 0.0 || m_resolution <= 0.0) return rect;
  KxRect t;
  text->GetFrameRect(t);
  // The text frame is measured from the page's origin, so the balloon's position is taken off
  // after scaling. With a layer at 300, text and position at 600, a position of 200 gives 100 and
  // a frame left of 400 gives 200, so the result is 100.
  const int px = Trunc(m_position.x * m_resolution / high), py = Trunc(m_position.y * m_resolution / high);
  const KxRect mapped(Trunc(t.left * m_resolution / tres) - px, Trunc(t.top * m_resolution / tres) - py,
                      Trunc(t.right * m_resolution / tres) - px, Trunc(t.bottom * m_resolution / tres) - py);
  // An empty rectangle is not united with the other, because its coordinates would still stretch
  // the result.
  if (rect.IsRectEmpty()) return mapped;
  if (mapped.IsRectEmpty()) return rect;
  return KxRect(std::min(rect.left, mapped.left), std::min(rect.top, mapped.top), std::max(rect.right, mapped.right),
                std::max(rect.bottom, mapped.bottom));
}

// One raster frame decides the kind at once, even after a ruler has been seen; the ruler kind
// needs a list without any raster frame.
uint32_t PKTextGroupLayer::FrameKindOf(const PKLayerArray* children) {
  if (!children) return 0;
  bool ruler = false;
  for (int i = 0; i < children->GetCount(); ++i) {
    const PKLayer* c = children->GetLayer(i);
    if (IsRasterFrame(c)) return 1;
    if (c->GetBaseKind() == kRulerFrame) ruler = true;
  }
  return ruler ? kRulerFrame : 0;
}

uint32_t PKTextGroupLayer::GetFrameKind() const { return FrameKindOf(GetChildArray()); }

// For a ruler frame n is ignored and the first child is returned, so the ruler is expected at
// index 0. Otherwise n counts raster frames only, from 0, skipping other children.
PKLayer* PKTextGroupLayer::GetFrameLayer(int n) const {
  const PKLayerArray* children = GetChildArray();
  if (FrameKindOf(children) == kRulerFrame) return children->GetCount() > 0 ? children->GetLayer(0) : nullptr;
  int seen = 0;
  for (int i = 0; i < children->GetCount(); ++i) {
    PKLayer* c = children->GetLayer(i);
    if (IsRasterFrame(c) && seen++ == n) return c;
  }
  return nullptr;
}

// Agrees with GetFrameLayer: a ruler frame counts as one, however many children there are.
int PKTextGroupLayer::CountFrameLayers() const {
  const PKLayerArray* children = GetChildArray();
  if (FrameKindOf(children) == kRulerFrame) return children->GetCount() > 0 ? 1 : 0;
  int n = 0;
  for (int i = 0; i < children->GetCount(); ++i) n += IsRasterFrame(children->GetLayer(i)) ? 1 : 0;
  return n;
}

// Null when there is no text child, and also when the child found is of another class.
PKTextLayer* PKTextGroupLayer::FindLastTextLayer() const {
  return dynamic_cast<PKTextLayer*>(FindTopChildOfType(this, kLayerText));
}

// ---- Fields ----

void PKTextGroupLayer::SetTails(const KxTArray<_TAILINFO>& tails) {
  // The old tails go before the new ones are read, so the argument must not be this layer's own
  // array.
  m_tails.RemoveAll();
  for (int i = 0; i < tails.GetCount(); ++i) m_tails.Add(tails[i]);
}

KxPointD* PKTextGroupLayer::GetCornerPoints(KxPointD out[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = m_corners[i];
  return out;
}

void PKTextGroupLayer::SetCornerPoints(const KxPointD corners[4]) {
  for (int i = 0; i < 4; ++i) m_corners[i] = corners[i];
}

void PKTextGroupLayer::ComputeCornerPoints() {
  const double base = GetBaseResolution();
  const double r = m_resolution;
  if (base <= 0.0 || r <= 0.0) return;
  // The position is brought to the layer's resolution before it is added to the rectangle: at a
  // base of 600 and a resolution of 300, 1200 becomes 600. The sums are then converted to
  // millimetres from the page's origin.
  const int dx = Trunc(m_position.x * r / base), dy = Trunc(m_position.y * r / base);
  const KxRect g = GetLayerRect();
  auto mm = [r](int pixels) { return KxLength(pixels, KxLength::kUnitPixel, r).GetAs(KxLength::kUnitMillimeter); };
  const double left = mm(g.left + dx), top = mm(g.top + dy), right = mm(g.right + dx), bottom = mm(g.bottom + dy);
  // The order is top left, bottom left, bottom right, top right.
  m_corners[0] = KxPointD(left, top);
  m_corners[1] = KxPointD(left, bottom);
  m_corners[2] = KxPointD(right, bottom);
  m_corners[3] = KxPointD(right, top);
}

void PKTextGroupLayer::SetTemplate(PKTextGroupLayer* frameTemplate) {
  // Takes ownership. Resetting to the pointer already held would delete the template and keep its
  // address, so that case returns early.
  if (m_template.get() == frameTemplate) return;
  m_template.reset(frameTemplate);
}

// ---- Layer operations ----

void PKTextGroupLayer::RemoveTextLayers() {
  PKLayerArray* children = GetChildArray();
  // Runs backwards because removing a child shifts the ones after it.
  for (int i = children->GetCount() - 1; i >= 0; --i)
    if (children->GetLayer(i)->GetTypeCode() == kLayerText) children->RemoveAt(i, 1);
}

void PKTextGroupLayer::MoveBy(KxPoint offset) {
  // The composition places the balloon's own image at the composed origin;
  // the frame and the text stay where they are.
  if (m_composing) {
    SetOwnPosition(KxPoint(m_position.x + offset.x, m_position.y + offset.y));
    return;
  }
  PKLayerArray* children = GetChildArray();
  if (children->GetCount() > 0) {
    for (int i = 0; i < children->GetCount(); ++i) children->GetLayer(i)->MoveBy(offset);
    if (GetFrameKind() == kRulerFrame) {
      if (PKLayer* frame = GetFrameLayer(0); frame && frame->GetImage()) {
        // The ruler's picture is discarded after the move. The pointer must be cleared too, or the
        // frame would keep the address of a deleted image.
        KxVOffscreen::DeleteOffscreen(frame->GetImage());
        frame->SetImage(nullptr);
      }
    }
  }
  // The balloon's own image moves with it as it is (a plain group's grows to
  // keep covering the page, which would move its origin), and its rectangle
  // becomes the whole image: the text area, kept relative to that rectangle,
  // follows, so that a text typed after the move still lands in the frame.
  PKLayer::MoveBy(offset);
  // Must run before the stored rectangle is replaced, since it needs the old origin: an area at 10
  // in a rectangle starting at 50 becomes 60 in the whole image.
  m_textArea.OffsetRect(m_storedRect.left, m_storedRect.top);
  m_storedRect = KxRect(0, 0, m_width, m_height);
  const double high = HighRes();
  if (high <= 0.0) return;
  // The offset is in high-resolution pixels but the corners are in millimetres. If that resolution
  // is unusable, everything else has already moved and only the corners stay.
  const double mx = KxLength(offset.x, KxLength::kUnitPixel, high).GetAs(KxLength::kUnitMillimeter);
  const double my = KxLength(offset.y, KxLength::kUnitPixel, high).GetAs(KxLength::kUnitMillimeter);
  for (KxPointD& p : m_corners) {
    p.x += mx;
    p.y += my;
  }
}

void PKTextGroupLayer::CopyBalloonInto(PKTextGroupLayer* copy, PKLayer* templateCopy) const {
  // A template copy of another class is not a frame template: it is dropped.
  std::unique_ptr<PKLayer> madeTemplate(templateCopy);
  // The copy may already hold a template. Clearing it first means that a null or rejected template
  // copy leaves the copy with none.
  copy->SetTemplate(nullptr);
  if (auto* t = dynamic_cast<PKTextGroupLayer*>(madeTemplate.get())) {
    madeTemplate.release();
    KxFilePath path;
    GetDocumentFilePath(path);
    // The template copy receives the path of this layer's document, not that of the copy.
    t->SetDocumentFilePath(path);
    copy->SetTemplate(t);
  }
  // From here on the balloon's own fields are copied one by one, so a new field has to be added
  // here to survive duplication. The pending item and its array and document are not passed on.
  copy->m_fitMode = m_fitMode;
  copy->m_keepAspect = m_keepAspect;
  copy->m_scaleX = m_scaleX;
  copy->m_scaleY = m_scaleY;
  copy->m_appliedScaleX = m_appliedScaleX;
  copy->m_appliedScaleY = m_appliedScaleY;
  copy->m_textArea = m_textArea;
  copy->m_textOffset = m_textOffset;
  copy->m_tails.RemoveAll();
  for (int i = 0; i < m_tails.GetCount(); ++i) copy->m_tails.Add(m_tails[i]);
  copy->m_lineWidth = m_lineWidth;
  copy->m_tailWidth = m_tailWidth;
  copy->m_outlineColour = m_outlineColour;
  copy->m_fillColour = m_fillColour;
  for (int i = 0; i < 4; ++i) copy->m_corners[i] = m_corners[i];
  copy->m_linkId = m_linkId;
  copy->m_linkFlag = m_linkFlag;
}

PKLayer* PKTextGroupLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect,
                                     const char* nameSuffix) {
  // Held by a smart pointer so that the copy is freed if duplicating the template throws.
  std::unique_ptr<PKLayer> made(PKGroupLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix));
  auto* copy = dynamic_cast<PKTextGroupLayer*>(made.get());
  if (!copy) return made.release();
  CopyBalloonInto(copy, m_template ? m_template->Duplicate(withImage, resolution, whiteRect, nullptr) : nullptr);
  return made.release();
}

PKLayer* PKTextGroupLayer::CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteRect,
                                            const char* nameSuffix) {
  std::unique_ptr<PKLayer> made(PKGroupLayer::CloneForDocument(withImage, target, whiteRect, nameSuffix));
  auto* copy = dynamic_cast<PKTextGroupLayer*>(made.get());
  if (!copy) return made.release();
  CopyBalloonInto(copy, m_template ? m_template->CloneForDocument(withImage, target, whiteRect, nullptr) : nullptr);
  const double rs = m_resolution, rc = copy->GetResolution();
  if ((rs != rc || GetBaseResolution() != copy->GetBaseResolution()) && rs > 0.0) {
    // The text area and offset are in pixels of the layer's resolution, so they are scaled: from
    // 300 to 600, 150 becomes 300. The corners need no scaling, being in millimetres. The test on
    // rs above keeps the division valid.
    auto scale = [rs, rc](int v) { return Trunc(rc * (v / rs)); };
    copy->m_textArea = KxRect(scale(m_textArea.left), scale(m_textArea.top), scale(m_textArea.right),
                              scale(m_textArea.bottom));
    copy->m_textOffset = KxPoint(scale(m_textOffset.x), scale(m_textOffset.y));
    copy->SetBaseResolution(copy->GetBaseResolution());
  }
  return made.release();
}

void PKTextGroupLayer::ReleaseImage() {
  // Releases more than pixels: the template is destroyed as well and cannot be used afterwards.
  // The pending item is owned and deleted, while its array and document are only forgotten.
  PKGroupLayer::ReleaseImage();
  m_template.reset();
  delete m_pendingItem;
  m_pendingItem = nullptr;
  m_pendingArray = nullptr;
  m_pendingDocument = nullptr;
}

// ---- Drawing ----

void PKTextGroupLayer::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  DrawIntoOverMask(destination, nullptr, view, request);
}

void PKTextGroupLayer::DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                        const PKDrawRequest& request) {
  if (!IsVisible() || GetOpacity() == 0) return;
  // The composed image leaves the text out, so it is drawn here, before the base class draws the
  // rest. It uses the balloon's opacity instead of its own, and the guard object spans both that
  // change and the drawing.
  if (PKTextLayer* text = FindLastTextLayer()) {
    PKLockLayerSettings guard(text, 0, 0, 0);
    text->SetOpacity(GetOpacity(), 0);
    if (mask) text->DrawIntoOverMask(destination, mask, view, request);
    else text->DrawInto(destination, view, request);
  }
  PKGroupLayer::DrawIntoOverMask(destination, mask, view, request);
}

void PKTextGroupLayer::DrawWithWorkLayer(PKLayer*, KxVOffscreen* destination, KxVOffscreen* mask,
                                         PKPageViewBase* view, const PKDrawRequest& request) {
  DrawIntoOverMask(destination, mask, view, request);
}

// The balloon's rectangle in page pixels at the base resolution, or an empty one if a resolution
// is unusable.
KxRect PKTextGroupLayer::GetBalloonPageRect() const {
  const double base = m_pageInfo ? m_pageInfo->GetBaseResolution() : 0.0;
  const double high = HighRes();
  if (base <= 0.0 || high <= 0.0 || m_resolution <= 0.0) return KxRect();
  const KxRect b = GetBalloonRect();
  // Position and rectangle are in different units and are converted separately. With a base of 300
  // and both others at 600, a position of 1000 and a left of 40 give 500 + 20 = 520.
  const int px = Trunc(m_position.x * base / high), py = Trunc(m_position.y * base / high);
  return KxRect(px + Trunc(b.left * base / m_resolution), py + Trunc(b.top * base / m_resolution),
                px + Trunc(b.right * base / m_resolution), py + Trunc(b.bottom * base / m_resolution));
}

void PKTextGroupLayer::DrawOverlayOnView(PKPageViewBase* view) {
  if (!view || !IsVisible()) return;
  PKLayerArray* children = GetChildArray();
  // The children's overlays appear only while this balloon is the opened frame or does not use its
  // own image. They come before the preview test, which therefore suppresses only the balloon's
  // box.
  if (view->GetOpenedFrame() == this || GetUseOwnImage() == 0)
    for (int i = 0; i < children->GetCount(); ++i) children->GetLayer(i)->DrawOverlayOnView(view);
  if (view->outputPreviewMode != 0) return;
  PKBitmap* bitmap = view->GetDisplayBitmap();
  const double base = m_pageInfo ? m_pageInfo->GetBaseResolution() : 0.0;
  const double high = HighRes();
  KxRect r = GetBalloonPageRect();
  if (!bitmap || r.IsRectEmpty()) return;
  const KxPoint origin = view->GetFrameOriginPx(0);
  r.OffsetRect(-Trunc(origin.x * base / high), -Trunc(origin.y * base / high));
  const double zoom = view->GetZoomScale();
  // One window pixel expressed in page pixels, used to widen the box: 4 at a zoom of 0.25, and 0
  // once the zoom exceeds 1.
  const int e = zoom > 0.0 ? Trunc(1.0 / zoom) : 0;
  const KxRect viewRect = view->GetViewRect(0);
  const KxPoint corners[4] = {view->PageToWindowPoint(r.left - e, r.top - e),
                              view->PageToWindowPoint(r.right + e, r.top - e),
                              view->PageToWindowPoint(r.right + e, r.bottom + e),
                              view->PageToWindowPoint(r.left - e, r.bottom + e)};
  // Opacity can be 256, which shifted by 24 bits would drop out of the 32-bit value and leave an
  // alpha of 0; hence the limit of 255.
  const uint32_t alpha = uint32_t(std::min(GetOpacity(), 255)) << 24;
  const bool selected = IsSelected() != 0;
  const uint32_t colour = (selected ? 0x0000FFu : 0xFF0000u) | alpha;
  const int width = selected ? 2 : 1;
  for (int i = 0; i < 4; ++i) {
    const KxPoint& a = corners[i];
    const KxPoint& c = corners[(i + 1) % 4];
    bitmap->DrawLine(a.x - viewRect.left, a.y - viewRect.top, c.x - viewRect.left, c.y - viewRect.top, width, colour, 0);
  }
}

void PKTextGroupLayer::DrawThumbnailInto(KxVOffscreen* thumbnail) {
  // Calls the bitmap layer's version directly, so the thumbnail starts from the balloon's own
  // image; the text is added after it.
  PKBitmapLayer::DrawThumbnailInto(thumbnail);
  if (PKTextLayer* text = FindLastTextLayer()) text->DrawThumbnailInto(thumbnail);
}

// ---- Composition ----

void PKTextGroupLayer::ComposeFromRange(PKLayerArray* children, int first, int count, int force) {
  if (!children) return;
  if (FrameKindOf(children) == kRulerFrame) {
    KxVirtualMemory* pool = kxGetVirtualMemory();
    if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(m_bitDepth > 0 ? m_bitDepth : 2);
    if (!image) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
    try {
      // The ruler path renders into a fresh image and swaps it in at the end, so an exception
      // leaves the old image in place.
      image->Create(pool, m_width, m_height, m_resolution);
      // Bounded by the array as well as by the range, so a count that reaches too far is harmless;
      // children that are not rulers are skipped.
      for (int i = first; i < first + count && i < children->GetCount(); ++i) {
        auto* ruler = dynamic_cast<PKRulerLayer*>(children->GetLayer(i));
        if (!ruler) continue;
        if (IsFilled())
          ruler->RenderFilledInto(image, m_position.x, m_position.y, m_lineWidth, m_outlineColour, m_fillColour, 0);
        else
          ruler->RenderOutlinesInto(image, m_position.x, m_position.y, m_lineWidth, m_outlineColour, 0);
      }
    } catch (...) {
      KxVOffscreen::DeleteOffscreen(image);
      throw;
    }
    if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
    m_image = image;
    return;
  }
  // Leaves the text out by shortening the range by one, which relies on the text being its last
  // layer: two frames and a text give 2. Another array keeps its full count.
  const int n = FindTopChildOfType(this, kLayerText) && children == GetChildArray() ? count - 1 : count;
  ComposeImageFromRange(children, first, n, force);
}

void PKTextGroupLayer::ComposeFromList(PKLayerArray* array, const std::vector<int32_t>& ids, int force) {
  if (!array) return;
  std::vector<PKRulerLayer*> rulers;
  bool ruler = false, raster = false;
  for (int32_t id : ids) {
    // An id that is not in the array is skipped without an error.
    PKLayer* layer = array->FindById(id);
    if (!layer) continue;
    if (IsRasterFrame(layer)) raster = true;
    if (layer->GetBaseKind() == kRulerFrame) {
      ruler = true;
      if (auto* r = dynamic_cast<PKRulerLayer*>(layer)) rulers.push_back(r);
    }
  }
  // A single raster frame sends the whole list to the image composition, as does a list with no
  // ruler at all.
  if (raster || !ruler) {
    ComposeImageFromList(array, ids, force);
    return;
  }
  // The ruler image covers the whole page, so its size cannot be worked out without page data and
  // a resolution.
  if (!m_pageInfo || m_resolution <= 0.0) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(m_bitDepth > 0 ? m_bitDepth : 2);
  if (!image) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  const int w = m_pageInfo->GetPageWidth().GetAsPixel(m_resolution);
  const int h = m_pageInfo->GetPageHeight().GetAsPixel(m_resolution);
  try {
    image->Create(pool, w, h, m_resolution);
    for (PKRulerLayer* r : rulers) {
      // The origin is 0, 0 because this image starts at the page's corner; ComposeFromRange passes
      // the layer's position instead.
      if (IsFilled()) r->RenderFilledInto(image, 0, 0, m_lineWidth, m_outlineColour, m_fillColour, 0);
      else r->RenderOutlinesInto(image, 0, 0, m_lineWidth, m_outlineColour, 0);
    }
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(image);
    throw;
  }
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  m_image = image;
  m_width = w;
  m_height = h;
}

int PKTextGroupLayer::ComposeFromLayers(PKLayerArray* array, const std::vector<int32_t>& ids, int depth,
                                        double resolution, const char* name) {
  // Resolution and depth must be set before composing, which reads both to create the image.
  m_name = name ? name : "";
  m_resolution = resolution;
  m_bitDepth = depth;
  if (depth == 16 || depth == 32) m_groupImage = 1;
  try {
    ComposeFromList(array, ids, 1);
  } catch (...) {
    if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
    m_image = nullptr;
    throw;
  }
  // An empty picture returns 0 before the layers are adopted. The fields set above and an image
  // already made are kept in that case.
  RECT extent{0, 0, 0, 0};
  if (!m_image || !m_image->GetExtentRect(extent) || extent.right <= extent.left || extent.bottom <= extent.top)
    return 0;
  m_storedRect = KxRect(extent.left, extent.top, extent.right, extent.bottom);
  // Takes the size from the image only if composing left the width at 0.
  if (m_width == 0) {
    m_width = m_image->GetWidth();
    m_height = m_image->GetHeight();
  }
  m_typeCode = kLayerTextGroup;
  AdoptLayers(array, ids, name);
  return 1;
}

void PKTextGroupLayer::RecomposeToExtent() {
  RebuildImage();
  RECT extent{0, 0, 0, 0};
  // When the image has no extent, the previous stored rectangle stays.
  if (m_image && m_image->GetExtentRect(extent)) m_storedRect = KxRect(extent.left, extent.top, extent.right, extent.bottom);
}

int PKTextGroupLayer::RebuildImage() {
  PKLayerArray* children = GetChildArray();
  if (children->GetCount() == 0) {
    if (m_image) m_image->DestroyAllBlock();
    return 1;
  }
  // Sets the flag on construction and clears it on every way out, exceptions included. While it is
  // set, MoveBy shifts only the balloon's own position; a flag left set would stop later moves
  // from reaching the children.
  struct Composing {
    int32_t& flag;
    ~Composing() { flag = 0; }
  } composing{m_composing = 1};
  ComposeFromRange(children, 0, children->GetCount(), 0);
  return 1;
}

// ---- Class data ----

void PKTextGroupLayer::WriteClassData(KxArchive& ar) {
  // Done before anything is written, so that corners never set go into the record with computed
  // values.
  bool unset = true;
  for (const KxPointD& p : m_corners)
    unset = unset && std::fabs(p.x) < kUnsetCorner && std::fabs(p.y) < kUnsetCorner;
  if (unset) ComputeCornerPoints();

  PKGroupLayer::WriteClassData(ar);

  ar.BeginSection();
  ar << m_fitMode << m_keepAspect << m_scaleX << m_scaleY;
  ar << static_cast<int32_t>(m_textArea.left) << static_cast<int32_t>(m_textArea.top)
     << static_cast<int32_t>(m_textArea.right) << static_cast<int32_t>(m_textArea.bottom);
  ar << static_cast<int32_t>(m_textOffset.x) << static_cast<int32_t>(m_textOffset.y);
  // The count precedes the points because the reader needs it to know how many to expect. Each
  // tail is three points of two doubles, 48 bytes.
  ar << static_cast<int32_t>(m_tails.GetCount());
  for (int i = 0; i < m_tails.GetCount(); ++i)
    for (const KxPointD& p : m_tails[i].point) ar << p.x << p.y;
  m_lineWidth.WriteArchive(ar);
  m_tailWidth.WriteArchive(ar);
  ar << m_outlineColour << m_fillColour;
  for (const KxPointD& p : m_corners) ar << p.x << p.y;
  ar.EndSection();

  // This section is written even without a template; the reader takes an empty one to mean that
  // there is none.
  ar.BeginSection();
  if (m_template) {
    KxFilePath path;
    GetDocumentFilePath(path);
    m_template->SetDocumentFilePath(path);
    m_template->WriteRecord(ar);
  }
  ar.EndSection();
}

void PKTextGroupLayer::ReadClassData(KxArchive& ar) {
  PKGroupLayer::ReadClassData(ar);

  ar.BeginSection();
  int32_t l = 0, t = 0, r = 0, b = 0, ox = 0, oy = 0, tails = 0;
  ar >> m_fitMode >> m_keepAspect >> m_scaleX >> m_scaleY;
  // Read into 32-bit locals to match the casts used in writing, whatever the member types are.
  ar >> l >> t >> r >> b >> ox >> oy >> tails;
  m_textArea = KxRect(l, t, r, b);
  m_textOffset = KxPoint(ox, oy);
  // Each tail takes 48 bytes: a count the section cannot hold is damage.
  if (tails < 0 || static_cast<uint64_t>(tails) * 48u > ar.GetRemainingSectionSize())
    kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
  m_tails.RemoveAll();
  for (int i = 0; i < tails; ++i) {
    _TAILINFO tail;
    for (KxPointD& p : tail.point) ar >> p.x >> p.y;
    m_tails.Add(tail);
  }
  m_lineWidth.ReadArchive(ar);
  m_tailWidth.ReadArchive(ar);
  ar >> m_outlineColour >> m_fillColour;
  // Four corners of two doubles take 64 bytes. A section with less left has no corners; they are
  // zeroed here and computed further down.
  if (ar.GetRemainingSectionSize() >= 64) {
    for (KxPointD& p : m_corners) ar >> p.x >> p.y;
  } else {
    for (KxPointD& p : m_corners) p = KxPointD(0.0, 0.0);
  }
  ar.EndSection();

  ar.BeginSection();
  m_template.reset();
  if (ar.GetRemainingSectionSize() > 0) {
    // The new template stays in this pointer until its record has been read in full, so an
    // exception on the way frees it and leaves the balloon without a template.
    std::unique_ptr<PKLayer> made(CreateLayer(kLayerTextGroup, -1, m_pageInfo));
    auto* frameTemplate = dynamic_cast<PKTextGroupLayer*>(made.get());
    if (!frameTemplate) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
    KxFilePath path;
    GetDocumentFilePath(path);
    frameTemplate->SetDocumentFilePath(path);
    frameTemplate->ReadRecord(ar);
    made.release();
    m_template.reset(frameTemplate);
  }
  ar.EndSection();

  // Waits until the base class data has been read, because the corners are computed from the
  // position, resolution and rectangle.
  bool unset = true;
  for (const KxPointD& p : m_corners)
    unset = unset && std::fabs(p.x) < kUnsetCorner && std::fabs(p.y) < kUnsetCorner;
  if (unset) ComputeCornerPoints();

  // The ruler's picture is rendered again from the line width and colours just read, so this has
  // to come after them. Nothing happens if the first child is not a ruler layer.
  if (GetChildArray()->GetCount() > 0 && GetFrameKind() == kRulerFrame) {
    if (auto* ruler = dynamic_cast<PKRulerLayer*>(GetFrameLayer(0))) {
      ruler->SetOutputAttribute(1);
      ruler->SetOpacity(256, 0);
      if (ruler->KeepsImage()) ruler->SetColorMode(1);
      ruler->RenderImageWith(0, 0, m_lineWidth, m_outlineColour, m_fillColour, 0);
    }
  }
}

}  // namespace PKTOOL
