// The property palette's logic: the palette that shows the settings of the
// layer the user works on, of a tone or of a material, each on a page of its
// one panel. The window class (PKWPropertyPalette) implements the operations
// that reach the panel. User-interface thread only.
#pragma once

#include "KxRect.h"
#include "PKPaletteWindow.h"

namespace PKTOOL {

class PKLayer;
class PKTone;

class PKPropertyPalette : public PKPaletteWindow {
public:
  // The panel's pages.
  enum : int { kPageLayer = 0, kPageTone = 1, kPageMaterial = 2, kPageNone = -1 };

  PKPropertyPalette() : PKPaletteWindow(kProperty) {}

  void GetDefaultRect(KxRect* out) const override { *out = KxRect(0, 0, 100, 100); }

  // ---- The window's part ----
  // Hides the previous page and shows the page, titling the palette after it.
  virtual void ShowPage(int previousPage, int page, int flag) = 0;
  // The panel fits its page and the palette its panel; with redraw 1 the
  // palette refreshes when its size changed.
  virtual void FitToViews(int redraw) = 0;
  virtual void ShowTone(PKTone* tone, int value, int flag, HWND list, int activate) = 0;
  virtual void ReleaseTone(PKTone* tone, int ignored) = 0;
  virtual void ReleaseTone(PKTone* tone) = 0;
  // OK and Cancel of the first page; 0 without one.
  virtual int Decide() = 0;
  virtual int Cancel() = 0;
  // The layer the layer page shows; null on another page or without one.
  virtual PKLayer* GetTargetLayer() = 0;
  // The panel's current page; kPageNone without a panel.
  virtual int GetCurrentPage() = 0;
};

}  // namespace PKTOOL
