// Panels made from the selection, and the start of a panel's resize by the
// free transform.
#include <algorithm>
#include <memory>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "PKBitmapLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKSelectArea.h"
#include "PKToolHost.h"

namespace PKTOOL {

namespace {

// Moves pixels of the current raster layer into the one other selected layer and reports their
// outline, and hands a panel layer to the tool host for a frame edit. The split makes its checks
// before its first write, so a refusal answers 0 with both layers unchanged and the outline empty.
// It then copies into the target and only afterwards erases the source, because without a usable
// selection the source's own image is what gets copied. The picture the target held before is
// dropped.
PKBitmapLayer* RasterWithImage(PKLayer* layer) {
  if (!layer || !layer->IsBitmapLayerClass()) return nullptr;
  if (!LayerTypeHas(layer->GetTypeCode(), kColPlainRaster)) return nullptr;
  return static_cast<PKBitmapLayer*>(layer);
}

// The image of to becomes a copy of image, in the grid of from's image.
void TakeImage(PKBitmapLayer* to, const PKBitmapLayer* from, KxVOffscreen* image) {
  KxVOffscreen* own = to->GetImage();
  // An image of the right size and resolution is reused. Otherwise a new one is made with the bit
  // depth of from, so own has to be fetched again.
  if (!own || own->GetWidth() != image->GetWidth() || own->GetHeight() != image->GetHeight() ||
      own->GetResolution() != image->GetResolution()) {
    to->CreateImage(image->GetWidth(), image->GetHeight(), from->GetBitDepth(), image->GetResolution(),
                    to->GetName().GetStr());
    own = to->GetImage();
  }
  own->DestroyAllBlock();
  own->CopyAll(image);
  to->SetStoredRect(KxRect(0, 0, image->GetWidth(), image->GetHeight()));
}

}  // namespace

int PKPageDocument::SplitSelectedArea(std::vector<KxPoint>& outline) {
  outline.clear();
  PKLayerArray* array = GetActiveLayerArray();
  KxTArray<PKLayer*> selected;
  if (array) array->CollectSelectedLayers(selected, 0, 0, 0);
  PKLayer* current = array ? array->GetCurrentLayer() : nullptr;
  // Exactly two layers must be selected, the current one among them: it gives the pixels and the
  // other receives them.
  if (selected.GetCount() != 2 || !current || !current->IsSelected()) return 0;
  PKLayer* other = selected[0] == current ? selected[1] : selected[0];
  PKBitmapLayer* from = RasterWithImage(current);
  PKBitmapLayer* to = RasterWithImage(other);
  if (!from || !to || to == from || !from->GetImage()) return 0;

  const KxRect page(0, 0, m_pageInfo.GetPagePixelWidth(), m_pageInfo.GetPagePixelHeight());
  PKSelectArea* area = GetSelectArea();
  // A selection that is empty or is being transformed takes the whole page.
  const bool whole = !area || area->IsEmpty() || !area->GetLayer() || area->GetTransform();
  KxRect bounds = page;
  std::unique_ptr<PKLayer> piece;
  if (!whole) {
    KxRect selected;
    if (!area->GetAreaRect(0, &selected)) return 0;
    // The rectangle comes in pixels of the selection's layer, so it is mapped to the page and
    // clipped; a selection wholly outside the page refuses the split.
    if (!bounds.IntersectRect(LayerRectToPage(selected, area->GetLayer()), page)) return 0;
    piece.reset(from->CopySelectedArea(area));
    if (!piece || !piece->GetImage()) return 0;
  }
  if (bounds.IsRectEmpty()) return 0;

  TakeImage(to, from, piece ? piece->GetImage() : from->GetImage());
  if (piece)
    from->EraseSelectedArea(area, nullptr, nullptr);
  else
    from->GetImage()->DestroyAllBlock();
  from->MarkModified();
  to->MarkModified();
  // The corners run from top left down, across and up again. Right and bottom lie one past the
  // last pixel, so a page 100 wide gives 0 and 100.
  outline = {KxPoint(bounds.left, bounds.top), KxPoint(bounds.left, bounds.bottom),
             KxPoint(bounds.right, bounds.bottom), KxPoint(bounds.right, bounds.top)};
  return 1;
}

int PKPageDocument::StartPanelResize(PKPageEditViewBase* view) {
  PKLayerArray* array = GetActiveLayerArray();
  PKLayer* layer = array ? array->GetCurrentLayer() : nullptr;
  if (!view || !layer || layer->GetTypeCode() != kLayerPanel) return 0;
  return pkGetToolHost()->StartPanelFrameEdit(view, layer);
}

}  // namespace PKTOOL
