/*
 * Adapts a page document to the preview window's source interface and owns the one rendered
 * picture. Render replaces the picture, and GetPictureSize and DrawPicture then work from it until
 * the next Render or destruction. DrawPage draws from the page information and needs no picture.
 * Without a document the methods answer zero values or draw nothing.
 */
#include "PKPageDocumentPreview.h"

#include <algorithm>

#include "KxGdi.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "PKBitmap.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageWindowBase.h"

namespace PKTOOL {

PKPageDocumentPreview::~PKPageDocumentPreview() { FreePicture(); }

void PKPageDocumentPreview::FreePicture() {
  if (m_pPicture) KxVOffscreen::DeleteOffscreen(m_pPicture);
  // Cleared so that a second call, or the destructor after a failed Render, does not delete the
  // picture twice.
  m_pPicture = nullptr;
}

double PKPageDocumentPreview::GetBaseResolution() const {
  return m_pDocument ? m_pDocument->GetPageInfo()->GetBaseResolution() : 0.0;
}

SIZE PKPageDocumentPreview::GetPaperSize() const {
  if (!m_pDocument) return SIZE{};
  const PKPageInfo* info = m_pDocument->GetPageInfo();
  return SIZE{info->GetPagePixelWidth(), info->GetPagePixelHeight()};
}

int PKPageDocumentPreview::Render(const PKPagePreviewRender& render) {
  // The old picture goes first, so any failure below leaves no picture rather than an outdated
  // one.
  FreePicture();
  if (!m_pDocument || render.resolution <= 0) return 0;
  KxRect area;
  if (render.area) area = KxRect(render.area->left, render.area->top, render.area->right, render.area->bottom);
  try {
    if (render.mode == 1) {
      // The balloon frames always cover a rectangle: without an area, the paper.
      if (!render.area) {
        const SIZE paper = GetPaperSize();
        area = KxRect(0, 0, paper.cx, paper.cy);
      }
      m_pPicture = m_pDocument->RenderFramePreview(render.resolution, area, render.option, render.frameValue,
                                                   render.frameColours[0], render.frameColours[1]);
    } else {
      // Here a missing area is passed on as null instead of being replaced by the paper, unlike in
      // the frame mode.
      m_pPicture = m_pDocument->RenderPreview(render.resolution, render.area ? &area : nullptr, render.flags,
                                              render.option, 0, 0);
    }
  } catch (...) {
    // An exception from either renderer ends here and is reported as 0.
    m_pPicture = nullptr;
  }
  return m_pPicture ? 1 : 0;
}

SIZE PKPageDocumentPreview::GetPictureSize() const {
  return m_pPicture ? SIZE{m_pPicture->GetWidth(), m_pPicture->GetHeight()} : SIZE{};
}

void PKPageDocumentPreview::DrawPicture(HDC dc, const RECT& to, const RECT& from) {
  if (!m_pPicture) return;
  // Only the part of from inside the picture is drawn, onto the matching part of to.
  const int fw = from.right - from.left, fh = from.bottom - from.top;
  const int tw = to.right - to.left, th = to.bottom - to.top;
  // Empty or reversed rectangles draw nothing; this also keeps fw and fh from being zero divisors
  // below.
  if (fw <= 0 || fh <= 0 || tw <= 0 || th <= 0) return;
  const int left = std::max<int>(from.left, 0), top = std::max<int>(from.top, 0);
  const int right = std::min<int>(from.right, m_pPicture->GetWidth());
  const int bottom = std::min<int>(from.bottom, m_pPicture->GetHeight());
  if (left >= right || top >= bottom) return;
  // Maps a source position to the target, multiplying in 64 bits before dividing. With from
  // running -20 to 80 and to running 0 to 50, the picture's left edge 0 lands at 20 * 50 / 100 =
  // 10.
  auto scaleX = [&](int x) { return to.left + (int)((int64_t)(x - from.left) * tw / fw); };
  auto scaleY = [&](int y) { return to.top + (int)((int64_t)(y - from.top) * th / fh); };
  KxGdi gdi(dc);
  // Sizes are differences of scaled edges, not scaled sizes, so rounding cannot move the right and
  // bottom edges away from where scaleX and scaleY put them.
  PKBitmap::DrawOffscreen(gdi, scaleX(left), scaleY(top), scaleX(right) - scaleX(left), scaleY(bottom) - scaleY(top),
                          m_pPicture, left, top, right - left, bottom - top);
}

void PKPageDocumentPreview::DrawPage(HDC dc, const RECT& rect) {
  if (!m_pDocument) return;
  KxGdi gdi(dc);
  m_pDocument->GetPageInfo()->DrawPreview(gdi, rect.left, rect.top, rect.right, rect.bottom, 0);
}

int PKPageDocumentPreview::GetEnteredFolderRect(RECT* out) const {
  PKPageWindowBase* window = m_pDocument ? PKPageDocument::FindPageWindow(m_pDocument) : nullptr;
  // Answers 0 and leaves out untouched unless the document has a page window with a frame layer
  // set.
  if (!window || !window->frameLayer) return 0;
  const KxRect r = m_pDocument->GetFrameRect();
  *out = RECT{r.left, r.top, r.right, r.bottom};
  return 1;
}

}  // namespace PKTOOL
