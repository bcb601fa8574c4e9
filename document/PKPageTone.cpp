// Tone layers made by the page: a tone laid over the selection or the page.
#include <memory>

#include "KxString.h"
#include "KxVOffscreen.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageTone.h"
#include "PKSelectArea.h"
#include "PKToneLayer.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kInk = 0xFF000000u;

}  // namespace

void pkFillToneAreaFromSelection(PKPageDocument& page, PKToneLayer& layer) {
  KxVOffscreen* image = layer.GetImage();
  if (!image) return;
  image->RectFill(image->GetRect(), 0, kInk);
  PKSelectArea* selection = page.GetSelectArea();
  KxRect bounds;
  if (!selection || !selection->GetLayer() || !selection->GetAreaRect(0, &bounds) || selection->IsAllSelected())
    return;
  // The selected part of the inked image is the tone area.
  std::unique_ptr<PKLayer> selected(layer.CopySelectedArea(selection));
  if (!selected || !selected->GetImage()) {
    image->DestroyAllBlock();
    return;
  }
  KxVOffscreen* area = selected->GetImage();
  selected->SetImage(nullptr);
  layer.SetImage(area);
  selected->SetImage(image);
  layer.GetImage()->Optimize();
}

PKToneLayer* pkAddToneLayer(PKPageDocument& page, const PKLayerTone& tone, int insert, int fill) {
  KxString name;
  tone.GetDescription(name);
  std::unique_ptr<PKLayer> made(
      page.AddLayer(0, 0, 1, page.GetPageInfo()->GetBaseResolution(), name.GetStr(), kLayerTone, -1));
  auto* layer = dynamic_cast<PKToneLayer*>(made.get());
  if (!layer) return nullptr;
  layer->SetTone(tone);
  if (fill == 1) pkFillToneAreaFromSelection(page, *layer);
  if (insert == 1) page.InsertLayer(layer, page.PlaceLayerAboveCurrent(layer), 1);
  made.release();  // the page's when inserted, else the caller's
  return layer;
}

}  // namespace PKTOOL
