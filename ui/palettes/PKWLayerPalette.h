// The layer palette's window: a tool window owned by the main frame with the
// tool row (colour display, opacity edit and slider, new layer, new folder,
// delete, lock and the layer menu), the two panes with their splitter and a
// status bar. It keeps itself at least 202 x 250 pixels, hands paint, size,
// scroll, wheel, mouse and command messages to its PKLayerPalette logic, and
// keeps its placement and "ColorSquareMode" in its placement file ("Layer").
#pragma once

#include "PKLayerPalette.h"
#include "PKLayerPaletteProvider.h"
#include "PKWPaletteWindowT.h"

class KxWPopupSlider;

namespace PKTOOL {

class PKWLayerPalette : public PKWPaletteWindowT<PKLayerPalette> {
public:
  static constexpr uint32_t kTitleId = 3001;
  static constexpr int kDocumentKinds = 2;

  PKWLayerPalette();
  ~PKWLayerPalette() override;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  uint32_t GetRequiredDocKinds() const override { return kDocumentKinds; }
  HWND CreateWindowHandle() override;
  void GetDefaultRect(KxRect* out) const override { *out = KxRect(0, 0, 202, 350); }
  // The stored place within the palette's least and greatest size.
  int ReadPlacement(KxPreferenceFile* file, PKPalettePlacement* p) override;
  void ReadPreferences(KxPreferenceFile* file) override;
  void WritePreferences(KxPreferenceFile* file) override;
  void InitialUpdate() override;
  void PrepareShow() override;

  // Flows the tool row into rows of the client width and places the panes
  // and the status bar.
  void OnSize();
  // The rectangle the window may take while the user drags the edge (a
  // WMSZ_ code): no larger than maximum, no smaller than minimum, the corner
  // or sides opposite the dragged edge staying where they are.
  static RECT SizingRect(RECT proposed, int edge, SIZE minimum, SIZE maximum);

private:
  void CreateControls();
  void DrawButton(const DRAWITEMSTRUCT& item);
  void OpenSlider();

  KxWPopupSlider* m_slider = nullptr;
  int32_t m_sizedShaded = 0;  // the last size change left the palette shaded
};

// The palettes library's entry in the services registry: the application's
// factory of the layer palette and its refresh and update.
PKLayerPaletteProvider* pkGetLayerPaletteProvider();

}  // namespace PKTOOL

struct PKServices;
// Puts the layer palette into the registry (the program entry's wiring).
void pkWireLayerPalette(PKServices& services);
