// The action palette's window: a tool window owned by the main frame with
// the set button, the six picture buttons (flat buttons showing the
// application's button images, with their hints as tool tips and status
// texts), a separator and the list's scroll bar; it keeps itself at least 300 x 200 pixels, hands paint, size, scroll,
// wheel, mouse and command messages to its PKActionPalette logic, and keeps
// its placement (and the palette's options) in its placement file. The
// palette frame over it hides it on close and shades it to its caption.
#pragma once

#include "KxWFlatButton.h"
#include "KxWStatic.h"
#include "PKActionPalette.h"
#include "PKWPaletteWindowT.h"

namespace PKTOOL {

class PKWActionPalette : public PKWPaletteWindowT<PKActionPalette> {
public:
  static constexpr uint32_t kTitleId = 18001;

  PKWActionPalette() = default;
  // Takes the manager over.
  explicit PKWActionPalette(PKActionSetManager* manager);
  ~PKWActionPalette() override;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- PKPaletteWindow ----
  HWND CreateWindowHandle() override;
  // The stored place, never smaller than the palette's least size.
  int ReadPlacement(KxPreferenceFile* file, PKPalettePlacement* p) override;
  void GetIdealSize(SIZE* out) const override;
  // The window exists: the list's scroll bar is made, then the palette's
  // sets are read.
  void InitialUpdate() override;

  int IsShown() const override;
  void UpdateSetButton() override;

  // The buttons 100 to 105 and 107; null for another id.
  KxWFlatButton* GetFlatButton(int id);

  // WM_COMMAND: a click or a menu choice (notification code 0) runs the
  // logic's command; true when it took it. The last error is cleared first.
  using PKActionPalette::OnCommand;
  bool OnCommand(int id, int code);

  // A scroll bar request (SB_*) from the list's bar: moves the list by
  // rows, pages, to the thumb or to an end, then updates the window at once.
  void OnVScroll(int request, HWND bar);
  // The window rectangle proposed while the user drags edge (WMSZ_*): at
  // least the palette's size, the side opposite the dragged edge kept.
  static void OnSizing(WPARAM edge, RECT* rect);

  // WM_CREATE: the set button, the picture buttons and the separator; 0,
  // or -1 when a control could not be made.
  int OnCreateWindow();

private:
  KxWFlatButton m_setButton;
  KxWFlatButton m_pictureButtons[5];
  KxWStatic m_separator;
  KxWFlatButton m_menuButton;
};

// The application's factory of the action palette: a new window object (its
// window is made by Create).
PKPaletteWindow* CreateActionPaletteWindow();

}  // namespace PKTOOL
