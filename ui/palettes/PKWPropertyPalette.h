// The property palette's window: a tool window without a sizing border,
// owned by the main window, holding one captionless panel (PKWPropertyView)
// to which it passes the palette's operations. It takes the size of its
// panel whenever it shows and whenever the panel's page changes size.
// User-interface thread only.
#pragma once

#include "PKPropertyPalette.h"
#include "PKWChildViewPaletteT.h"

namespace PKTOOL {

class PKWPropertyView;

class PKWPropertyPalette : public PKWChildViewPaletteT<PKPropertyPalette> {
public:
  enum : UINT { kStringTitle = 7500 };
  // Steps of an animated move.
  enum : int { kSmoothSteps = 10 };

  PKWPropertyPalette();
  ~PKWPropertyPalette() override;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- PKPaletteWindow ----
  HWND CreateWindowHandle() override;
  // The union of the panels with the frame and the caption around it.
  void GetIdealSize(SIZE* out) const override;

  // ---- PKPropertyPalette ----
  void ShowPage(int previousPage, int page, int flag) override;
  void FitToViews(int redraw) override;
  void ShowTone(PKTone* tone, int value, int flag, HWND list, int activate) override;
  void ReleaseTone(PKTone* tone, int ignored) override;
  void ReleaseTone(PKTone* tone) override;
  int Decide() override;
  int Cancel() override;
  PKLayer* GetTargetLayer() override;
  int GetCurrentPage() override;
  PKWPropertyChildDlg* FindChild(int kind, int currentOnly) override;

  // ---- KxWindow ----
  // Moves in ten steps with the panel hidden meanwhile; flags bit 1 keeps
  // the position, bit 0 the size. 0 when every step would be empty.
  int SmoothMoveWindow(int x, int y, int width, int height, uint32_t flags) override;

  PKWPropertyView* GetFirstView() const;

protected:
  // The panel the window makes when it is created.
  virtual PKWPropertyView* MakeView();

private:
  void OnCreate();
};

// The palette the application makes at start-up (null when it cannot be made).
PKPaletteWindow* CreatePropertyPalette();

}  // namespace PKTOOL
