// Drawing a group layer: from its composite image outside editing, or child
// by child (mask and reverse layers included) while a view edits it, when it
// does not use its own image or, drawn reduced, when it holds tones; the
// panel frame on the page view; the content rectangle.
//
// Resolutions: R the group's (its image and panel rectangle), G its base
// resolution (positions), P the page's base resolution (page pixels), H the
// page's high resolution (the draw request's origin).
#include <algorithm>
#include <memory>
#include <vector>

#include "KxVOffscreen.h"
#include "PKBitmap.h"
#include "PKDrawRequest.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLockLayerSettings.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKPixelConvert.h"

namespace PKTOOL {

namespace {

// Draws a group either from its composite image or by letting its children draw themselves. The
// drawing entries copy the request, have PrepareDraw reject it or narrow it to the panel, and ask
// DrawsOwnImage for the route; DrawChildren then handles masks, opacity and reverse layers. The
// overlay, content and clipping methods work in page pixels instead. Conversions between
// resolutions go through this truncation step by step, so merging two steps can move an edge by a
// pixel.
int Trunc(double v) { return pkTruncToInt(v); }

// A layer that screens a tone over its area: a tone layer, or an 8-bit raster
// layer shown through its tone.
bool ScreensTone(const PKLayer* layer) {
  constexpr int kToneScreen = 3;  // the raster layer's reduction by its tone
  if (layer->GetTypeCode() == kLayerTone) return true;
  const KxVOffscreen* image = layer->GetImage();
  // The depth is read from the image, so a raster layer without one counts as holding no tone.
  return layer->GetTypeCode() == kLayerRasterV3 && image && image->GetBitCount() == 8 &&
         layer->GetSubtractiveMethod() == kToneScreen;
}

// Deletes the masked drawing's two temporary images on every path.
struct MaskImages {
  KxVOffscreen* a = nullptr;
  KxVOffscreen* b = nullptr;
  ~MaskImages() {
    if (a) KxVOffscreen::DeleteOffscreen(a);
    if (b) KxVOffscreen::DeleteOffscreen(b);
  }
};

}  // namespace

double PKGroupLayer::HighResolution() const {
  // Without a page the group's base resolution stands in. It may be zero, so callers test the
  // answer before dividing by it.
  return m_pageInfo ? m_pageInfo->GetHighResolution() : GetBaseResolution();
}

int PKGroupLayer::PrepareDraw(KxVOffscreen* destination, PKPageViewBase* view, PKDrawRequest& block) const {
  // The frame being edited is drawn even when it is hidden or its opacity is 0.
  const bool editing = view && view->GetOpenedFrame() == this;
  if (!editing && (!IsVisible() || GetOpacity() == 0)) return 0;
  if (m_typeCode != kLayerPanel) return 1;
  if (!destination || m_resolution == 0.0) return 0;
  const double d = destination->GetResolution();
  const double h = HighResolution();
  if (h == 0.0) return 0;
  // Position and request origin are divided by the high resolution, the panel rectangle by the
  // group's own. With d 150, h 600, position 400 and origin 0, px is 100; a left edge of 200 at
  // resolution 300 adds another 100 and lands at 200.
  const int px = Trunc(d * (m_position.x - block.originX) / h);
  const int py = Trunc(d * (m_position.y - block.originY) / h);
  const KxRect panel(Trunc(px + d * m_panelRect.left / m_resolution), Trunc(py + d * m_panelRect.top / m_resolution),
                     Trunc(px + d * m_panelRect.right / m_resolution),
                     Trunc(py + d * m_panelRect.bottom / m_resolution));
  // The request can only shrink here. One that misses the panel ends with equal or crossed edges,
  // and the answer is 0.
  block.left = std::max(block.left, static_cast<int32_t>(panel.left));
  block.top = std::max(block.top, static_cast<int32_t>(panel.top));
  block.right = std::min(block.right, static_cast<int32_t>(panel.right));
  block.bottom = std::min(block.bottom, static_cast<int32_t>(panel.bottom));
  return block.left < block.right && block.top < block.bottom ? 1 : 0;
}

// A nested group is judged by its own children, however deep, and visibility is not asked: a
// hidden tone counts too.
bool PKGroupLayer::HoldsScreenedTone() const {
  for (int i = 0; i < m_children->GetCount(); ++i) {
    const PKLayer* child = m_children->GetLayer(i);
    const auto* group = dynamic_cast<const PKGroupLayer*>(child);
    if (group ? group->HoldsScreenedTone() : ScreensTone(child)) return true;
  }
  return false;
}

// Failing any condition of the first line sends the group to its children. After that only size
// matters: a 600 composite on a 150 destination is reduced, so a single tone inside is enough to
// draw the children, while at equal resolution the composite is used.
bool PKGroupLayer::DrawsOwnImage(const KxVOffscreen* destination, PKPageViewBase* view) const {
  if (!view || view->GetOpenedFrame() == this || view->outputPreviewMode != 0 || m_useOwnImage != 1) return false;
  // The composite holds its tones as dots, which drawn reduced beat against
  // the view's pixels in a checker; a tone drawn itself at that size shows as
  // its grey where its dots are too small to show. Reduced, a group holding
  // tones draws its children.
  const bool reduced = destination && m_image && destination->GetResolution() < m_image->GetResolution();
  return !reduced || !HoldsScreenedTone();
}

void PKGroupLayer::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  DrawIntoOverMask(destination, nullptr, view, request);
}

void PKGroupLayer::DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                    const PKDrawRequest& request) {
  // PrepareDraw narrows this copy, so a panel's children are clipped to the panel while the
  // caller's request stays as it was.
  PKDrawRequest block = request;
  if (!PrepareDraw(destination, view, block)) return;
  if (DrawsOwnImage(destination, view)) {
    PKBitmapLayer::DrawIntoOverMask(destination, mask, view, block);
    return;
  }
  DrawChildren(nullptr, destination, mask, view, block, false);
}

// Takes the same route as DrawIntoOverMask. The work layer matters only when the children are
// drawn; on the composite route it is not used.
void PKGroupLayer::DrawWithWorkLayer(PKLayer* workLayer, KxVOffscreen* destination, KxVOffscreen* mask,
                                     PKPageViewBase* view, const PKDrawRequest& request) {
  PKDrawRequest block = request;
  if (!PrepareDraw(destination, view, block)) return;
  if (DrawsOwnImage(destination, view)) {
    PKBitmapLayer::DrawIntoOverMask(destination, mask, view, block);
    return;
  }
  DrawChildren(workLayer, destination, mask, view, block, true);
}

void PKGroupLayer::DrawChildren(PKLayer* workLayer, KxVOffscreen* destination, KxVOffscreen* mask,
                                PKPageViewBase* view, const PKDrawRequest& block, bool withWork) {
  MaskImages images;
  PKBitmapLayer* maskLayer = nullptr;
  KxTArray<PKLayer*> masks;
  m_children->CollectByType(masks, kLayerMask);
  // Only the first mask layer found counts: when that one is hidden, the children are drawn
  // unmasked.
  if (masks.GetCount() > 0 && masks[0]->IsVisible()) {
    maskLayer = dynamic_cast<PKBitmapLayer*>(masks[0]);
    if (maskLayer) {
      maskLayer->PrepareMaskedDraw(destination, view, block, &images.a, &images.b);
      if (view && view->outputPreviewMode == 0 && images.a) maskLayer->DrawInto(images.a, view, block);
    }
  }

  // Filled from the last position down and later walked backwards, so among the reverse layers the
  // lowest is drawn first.
  std::vector<PKLayer*> reverse;
  PKLayer* current = view ? view->GetCurrentLayer() : nullptr;
  for (int i = m_children->GetCount() - 1; i >= 0; --i) {
    PKLayer* child = m_children->GetLayer(i);
    // With a work layer the children are passed on without opacity scaling or a visibility test,
    // and the reverse list stays empty, so the white pass below does nothing. Just the view's
    // current layer receives the work layer.
    if (withWork) {
      if (child == current)
        child->DrawWithWorkLayer(workLayer, destination, mask, view, block);
      else
        child->DrawIntoOverMask(destination, mask, view, block);
      continue;
    }
    if (!child->IsVisibleEffective()) continue;
    // The guard spans one turn of the loop, around the opacity change below. Were the scaled value
    // to stay on the child, it would shrink with each draw: 128 in a group at 128 gives 64, and
    // the next draw would give 32.
    PKLockLayerSettings guard(child, 0, 0, 0);
    // A reverse layer goes into the mask at its own place in the order, but into the destination
    // only in the second pass.
    if (child->GetTypeCode() == kLayerReverse) {
      if (mask) child->DrawInto(mask, view, block);
      reverse.push_back(child);
      continue;
    }
    child->SetOpacity(child->GetOpacity() * GetOpacity() / 256);
    child->DrawIntoOverMask(destination, mask, view, block);
  }
  // Reverse layers once more, in white, over everything else.
  for (auto it = reverse.rbegin(); it != reverse.rend(); ++it) {
    PKLayer* layer = *it;
    PKLockLayerSettings guard(layer, 0, 0, 0);
    if (layer->KeepsImage()) layer->SetColorMode(1);
    layer->SetMainColor(0xFFFFFFFFu);
    layer->DrawIntoOverMask(destination, mask, view, block);
  }
  // Comes last, when the children and the white pass are already drawn. If either image is
  // missing, nothing is applied.
  if (maskLayer && images.a && images.b) maskLayer->ApplyMaskedDraw(destination, view, block, images.a, images.b);
}

void PKGroupLayer::DrawOverlayOnView(PKPageViewBase* view) {
  if (!view || !IsVisible()) return;
  const bool editing = view->GetOpenedFrame() == this;
  if (editing || m_useOwnImage == 0)
    for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->DrawOverlayOnView(view);
  PKBitmap* bitmap = view->GetDisplayBitmap();
  if (m_3dView && bitmap && m_typeCode == kLayerGroup) m_3dView->DrawForLayer(bitmap, view, 0);
  if (m_typeCode != kLayerPanel || !bitmap || !m_pageInfo || view->outputPreviewMode != 0 || view->frameArea != 1)
    return;
  const double p = m_pageInfo->GetBaseResolution();
  KxRect page = GetContentRect();
  const KxRect clamped(std::max<LONG>(page.left, 0), std::max<LONG>(page.top, 0),
                       std::min<LONG>(page.right, m_pageInfo->GetPageWidth().GetAsPixel(p)),
                       std::min<LONG>(page.bottom, m_pageInfo->GetPageHeight().GetAsPixel(p)));
  // A panel wholly off the page clamps to an empty rectangle; the unclamped one is then kept, so a
  // frame is still worked out.
  if (!clamped.IsRectEmpty()) page = clamped;
  const KxPoint origin = view->GetFrameOrigin(p, 0);
  const KxRect viewRect = view->GetViewRect(0);
  const KxPoint pagePoints[4] = {{page.left, page.top}, {page.right, page.top}, {page.right, page.bottom},
                                 {page.left, page.bottom}};
  POINT corners[4];
  for (int i = 0; i < 4; ++i) {
    // Each corner is converted by itself, because in a rotated view two corners no longer describe
    // the shape.
    KxPoint w = view->PageToWindowPoint(pagePoints[i].x - origin.x, pagePoints[i].y - origin.y);
    corners[i] = POINT{w.x - viewRect.left, w.y - viewRect.top};
  }
  // Opacity runs up to 256 but alpha has one byte: 256 shifted by 24 would fall out of the 32 bits
  // and leave alpha 0, so it becomes 255. Negative values become 0.
  const uint32_t a = static_cast<uint32_t>(GetOpacity() >= 256 ? 255 : std::max(GetOpacity(), 0));
  const int width = IsSelected() ? 2 : 1;
  const uint32_t colour = (a << 24) | (IsSelected() ? 0x000000FFu : 0x00FF0000u);
  for (int i = 0; i < 4; ++i) {
    const POINT& from = corners[i];
    const POINT& to = corners[(i + 1) % 4];
    bitmap->DrawLine(from.x, from.y, to.x, to.y, width, colour, 0);
  }
  // A panel open in a page window of its own is greyed here, half as opaque as its frame.
  if (!view->IsFrameEditedInWindow(this)) return;
  const uint32_t grey = ((a / 2) << 24) | 0x00808080u;
  if (view->GetRotationAngle() != 0) {
    bitmap->FillPolygon(corners, 4, grey, 1);
  } else {
    // Corners 0 and 2 are opposite ones. Normalizing puts the edges in order should the conversion
    // have swapped them.
    KxRect fill(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
    fill.NormalizeRect();
    bitmap->FillRect(fill, grey, 1);
  }
}

KxRect PKGroupLayer::GetContentRect() const {
  if (m_typeCode == kLayerPanel) {
    const double g = GetBaseResolution();
    const double p = m_pageInfo ? m_pageInfo->GetBaseResolution() : g;
    if (m_resolution == 0.0 || g == 0.0) return KxRect();
    // Goes from the group's resolution to the base one, adds the position there, then goes on to
    // page pixels. With v 400, m_resolution 600, g 300, position 100 and p 150: 200 + 100 = 300,
    // which gives 150.
    auto edge = [&](long v, int position) { return Trunc(Trunc(v * g / m_resolution + position) * p / g); };
    return KxRect(edge(m_panelRect.left, m_position.x), edge(m_panelRect.top, m_position.y),
                  edge(m_panelRect.right, m_position.x), edge(m_panelRect.bottom, m_position.y));
  }
  KxRect out;
  bool any = false;
  auto unite = [&](const KxRect& r) {
    // An empty rectangle at the origin would otherwise stretch the union to 0,0.
    if (r.IsRectEmpty()) return;
    if (!any) {
      out = r;
      any = true;
      return;
    }
    out = KxRect(std::min(out.left, r.left), std::min(out.top, r.top), std::max(out.right, r.right),
                 std::max(out.bottom, r.bottom));
  };
  for (int i = 0; i < m_children->GetCount(); ++i) unite(m_children->GetLayer(i)->GetContentRect());
  // A text group's own image may reach beyond its children, so its extent joins the union, moved
  // by the layer position before scaling to page pixels.
  if (m_typeCode == kLayerTextGroup && m_image && m_resolution != 0.0) {
    const double p = m_pageInfo ? m_pageInfo->GetBaseResolution() : m_resolution;
    KxRect e = m_extentRect;
    const KxPoint at = GetPositionInLayerPixels();
    unite(KxRect(Trunc((e.left + at.x) * p / m_resolution), Trunc((e.top + at.y) * p / m_resolution),
                 Trunc((e.right + at.x) * p / m_resolution), Trunc((e.bottom + at.y) * p / m_resolution)));
  }
  return out;
}

int PKGroupLayer::SearchPolygon(const KxPoint* points, int count) {
  if (!LayerTypeHas(m_typeCode, kColPlainGroup) || !m_image) return 0;
  return PKBitmapLayer::SearchPolygon(points, count);
}

int PKGroupLayer::GrowImageToRect(const KxRect& area, KxPoint* shift) {
  const int answer = PKBitmapLayer::GrowImageToRect(area, shift);
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->GrowImageToRect(area, shift);
  // The answer concerns the group's own image; those of the children are not looked at.
  return answer;
}

void PKGroupLayer::ClearOutRect(const KxRect& pageRect) {
  // The group's own image is not touched here, just its children.
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->ClearOutRect(pageRect);
}

void PKGroupLayer::ClipChildrenToPanel() {
  if (m_typeCode != kLayerPanel || !m_image || !m_pageInfo) return;
  const double p = m_pageInfo->GetBaseResolution();
  const double r = m_image->GetResolution();
  const double h = HighResolution();
  if (r == 0.0 || h == 0.0) return;
  // Position and panel edges are truncated apart and then added. With p 150, h 600 and r 400,
  // position 403 gives 100 and a left edge of 101 gives 37, so the clip starts at 137; adding
  // before truncating would give 138.
  const int dx = Trunc(p * m_position.x / h), dy = Trunc(p * m_position.y / h);
  ClearOutRect(KxRect(Trunc(m_panelRect.left * p / r) + dx, Trunc(m_panelRect.top * p / r) + dy,
                          Trunc(m_panelRect.right * p / r) + dx, Trunc(m_panelRect.bottom * p / r) + dy));
}

}  // namespace PKTOOL
