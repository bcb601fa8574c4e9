// The layer palette's window: a tool window owned by the main frame with the
// tool row (colour display, opacity edit and slider, new layer, new folder,
// delete, lock and the layer menu), the two panes with their splitter and a
// status bar. It keeps itself at least 202 x 250 pixels, hands paint, size,
// scroll, wheel, mouse and command messages to its PKLayerPalette logic, and
// keeps its placement and "ColorSquareMode" in its placement file ("Layer").
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWStatic.h"
#include "KxWStatusBarCtrl.h"
#include "PKLayerPalette.h"
#include "PKLayerPaletteProvider.h"
#include "PKWPaletteWindowT.h"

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
  // The stored place within the palette's least and greatest size.
  int ReadPlacement(KxPreferenceFile* file, PKPalettePlacement* p) override;
  void InitialUpdate() override;
  void PrepareShow() override;

  // Flows the tool row into rows of the client width and places the panes
  // and the status bar.
  void OnSize();
  // The rectangle the window may take while the user drags the edge (a
  // WMSZ_ code): no larger than maximum, no smaller than minimum, the corner
  // or sides opposite the dragged edge staying where they are.
  static RECT SizingRect(RECT proposed, int edge, SIZE minimum, SIZE maximum);

  // The status bar's single part.
  void SetStatusText(const char* text) override;
  // A drag of the frame's edge (a WMSZ_ code) over the proposed window
  // rectangle: kept within the first monitor's work area and the least size.
  void OnSizing(int edge, RECT* proposed);
  // The value entered in the opacity edit (Enter): recorded with undo when it
  // is a whole number from 0 to 100.
  void OnOpacityEdit();
  // The opacity popup slider's notification (the phase in the high word of
  // wParam: 1 opens, 2 tracks, 4 ends); other senders are ignored. Tracking
  // shows the opacity at once in the active view, laying it out again only
  // where the layer's kind needs it; the end records it with undo and brings
  // the page's other views up to date.
  void OnSliderNotify(WPARAM wParam, HWND slider);
  // The tool row's flat buttons by control id (107, 103 to 106, 108, 109).
  KxWFlatButton* GetButton(int id);
  KxWEdit& GetOpacityEdit() { return m_opacityEdit; }
  KxWPopupSlider& GetSlider() { return m_slider; }

private:
  void CreateControls();

  static constexpr int kButtonCount = 7;
  KxWFlatButton m_buttons[kButtonCount];
  KxWEdit m_opacityEdit;
  KxWStatic m_separators[3];
  KxWStatusBarCtrl m_status;
  KxWPopupSlider m_slider;
  int32_t m_sliderStart = 0;  // the current layer's opacity when the slider opened
  int32_t m_sizedShaded = 0;  // the last size change left the palette shaded
};

// A new layer palette (its window is made by the palette set); null when
// memory ran out.
PKWLayerPalette* CreateLayerPalette();

// The palettes library's entry in the services registry: the application's
// factory of the layer palette and its refresh and update.
PKLayerPaletteProvider* pkGetLayerPaletteProvider();

}  // namespace PKTOOL

struct PKServices;
// Puts the layer palette into the registry (the program entry's wiring).
void pkWireLayerPalette(PKServices& services);
