// A page for commands to act on: 1200 x 1600 pixels at 600 dpi with its paper
// layer and a sized selection, shown in a page window (the topmost one while
// it lives).
#pragma once

#include "PkImagePool.h"
#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PKSelectArea.h"

namespace cmdtest {

using namespace PKTOOL;

struct CommandPage {
  CommandPage() {
    pktest::EnsurePool();  // once per process
    doc = std::make_unique<PKPageDocument>();
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    paper->SetName("DummyLayer");
    doc->GetLayers().InsertLayer(paper, 1, 0);
    doc->GetLayers().SetCurrentIndex(0);
    doc->GetSelectArea()->CreateLayers(nullptr, doc.get(), 1200, 1600, 600.0);
  }
  ~CommandPage() {
    window.reset();
    doc.reset();
  }
  void Show() {
    window = std::make_unique<PKPageWindowBase>(doc.get(), &view);
    view.SyncLayerArray();
  }
  void Select(const KxRect& rect) {
    doc->GetSelectArea()->GetLayer()->GetImage()->RectFill(rect, 0, 0xFF000000u);
    doc->GetSelectArea()->UpdateBounds(KxRect(0, 0, 1200, 1600));
  }
  // The pixel of a 1-bit layer at page pixel (x, y); 0 outside its image.
  static int PixelAt(PKLayer* layer, int x, int y) {
    if (!layer || !layer->GetImage()) return 0;
    KxVOffscreen* image = layer->GetImage();
    if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight()) return 0;
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get1BitColor();
  }

  std::unique_ptr<PKPageDocument> doc;
  PKPageEditViewBase view;
  std::unique_ptr<PKPageWindowBase> window;
};

}  // namespace cmdtest
