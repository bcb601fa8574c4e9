/*
 * Inverts the colours of a layer's image in place, within the selection. InvertLayer picks the
 * layer, brackets the pixel work with BeginEdit and FinishEdit when a step can be made, then
 * refreshes the page views. InvertLayerImage does the pixel work and returns the rectangle it
 * covered, which tells InvertLayer what to record or mark.
 */
#include "PKInvertLayer.h"

#include <memory>
#include <vector>

#include "KxString.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxWaitCursor.h"
#include "PKFilterSelection.h"
#include "PKFiltersModule.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKRasterEditRecorder.h"
#include "PKServices.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kInvertName = 15406;  // "阶调翻转"
}  // namespace

// Empty when there is no image or nothing to cover; otherwise the whole narrowed area, even if no
// pixel in it changed.
KxRect InvertLayerImage(PKPageDocument* page, PKLayer* layer) {
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!image) return KxRect();
  PKFilterSelection selection(page, layer);
  const KxRect area = selection.Narrow(KxRect(0, 0, image->GetWidth(), image->GetHeight()));
  if (area.IsRectEmpty()) return KxRect();
  KxWaitCursor wait;
  const int depth = image->GetBitCount();
  KxVOffscreenAutoLock lock(image, 1);
  selection.Prepare(area);
  KxTArray<RECT> pieces;
  image->GetBlockArea(area, pieces, 1);
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    for (int y = piece.top; y < piece.bottom; ++y)
      for (int x = piece.left; x < piece.right; ++x) {
        if (!selection.Selected(x, y)) continue;
        image->MoveCursor(x, y);
        if (depth == 1 || depth == 2) {
          const uint32_t c = image->Get32BitColor();
          // Alpha is kept and fully transparent pixels are skipped: 0xFF102030 becomes 0xFFEFDFCF.
          if (c >> 24) image->Set32BitColor((c & 0xFF000000u) | (~c & 0x00FFFFFFu));
        } else if (depth == 8) {
          // 0 is left alone, so empty pixels stay empty; 10 becomes 245.
          if (const uint8_t v = image->Get8BitColor()) image->Set8BitColor(uint8_t(255 - v));
        }
      }
  }
  return area;
}

int InvertLayer(PKPageDocument* page) {
  if (!page) return 1;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  // The view's current layer takes precedence over the page's.
  PKLayer* layer = view && view->GetCurrentLayer() ? view->GetCurrentLayer() : page->GetCurrentLayer();
  if (!layer || !layer->GetImage()) return 1;
  std::unique_ptr<PKRasterEditRecorder> step;
  if (PKRasterEditRecorder* (*make)(PKPageDocument*, const char*, int) = pkServices().makeFilterStep) {
    KxString name;
    LoadFiltersString(name, kInvertName);
    step.reset(make(page, name.GetStr(), 0));
  }
  // The step keeps the pixels before the change.
  if (step) step->BeginEdit(layer);
  const KxRect area = InvertLayerImage(page, layer);
  // Without a step, the layer is marked here, and only if an area was covered.
  if (step) step->FinishEdit(layer, area);
  else if (!area.IsRectEmpty()) layer->MarkModified();
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
  return 1;
}

}  // namespace PKTOOL
