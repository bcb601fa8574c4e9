// The started application with an ink page open and the property palette
// made over it (wired as the program wires it, hidden), as the effect-line
// tests need them: the layer page, the page of one of its tabs, the layer
// page's buttons pressed and the ink of a layer read back.
#pragma once

#include <memory>

#include "InkPageApp.h"
#include "PKPageDocument.h"
#include "PKToolPaletteWindows.h"
#include "PKWPropertyContainerDlg.h"
#include "PKWPropertyPalette.h"
#include "PKWPropertyView.h"
#include "win32/user.h"

namespace apptest {

class PaletteInkPageApp : public InkPageApp {
protected:
  // Opens the ink page called name with its ink layer current, then makes
  // the palette. Callers check HasFatalFailure() after it.
  void OpenWithPalette(const char* name) {
    StartedApp::SetUp();
    OpenInkPage(name);
    if (HasFatalFailure()) return;
    doc->GetActiveLayerArray()->SetCurrentLayerByPointer(ink, 0, 0);
    palettes = std::make_unique<PKServicesScope>(pkServicesChanged([](PKServices& s) { pkWirePalettes(s); }));
    palette = std::make_unique<PKTOOL::PKWPropertyPalette>();
    palette->Create(nullptr);
    ASSERT_NE(palette->GetHandle(), nullptr);
  }
  void TearDown() override {
    palette.reset();
    palettes.reset();
    InkPageApp::TearDown();
  }
  PKTOOL::PKWPropertyContainerDlg* LayerPage() const {
    PKTOOL::PKWPropertyView* view = palette->GetFirstView();
    return view ? dynamic_cast<PKTOOL::PKWPropertyContainerDlg*>(view->GetPageAt(0)) : nullptr;
  }
  // The page of the layer page's tab of that kind; null when none.
  template <class Page>
  Page* TabPage(int kind) const {
    PKTOOL::PKWPropertyContainerDlg* layers = LayerPage();
    return layers ? dynamic_cast<Page*>(layers->GetPageAt(layers->FindTabByKind(kind))) : nullptr;
  }
  void PressLayerPageButton(int id) const {
    ::SendMessageA(LayerPage()->GetHandle(), WM_COMMAND, id, 0);
    Pump();
  }
  // The ink of a layer's pixel.
  static int InkOf(PKTOOL::PKLayer* layer, int x, int y) {
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get8BitColor();
  }
  // The ink of a layer summed over every step-th pixel of the 400 x 300 page.
  static long InkSum(PKTOOL::PKLayer* layer, int step = 2) {
    long sum = 0;
    for (int y = 0; y < 300; y += step)
      for (int x = 0; x < 400; x += step) sum += InkOf(layer, x, y);
    return sum;
  }

  std::unique_ptr<PKServicesScope> palettes;
  std::unique_ptr<PKTOOL::PKWPropertyPalette> palette;
};

}  // namespace apptest
