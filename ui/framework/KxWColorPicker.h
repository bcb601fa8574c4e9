// A grid of 18 x 18 colour cells, 8 columns wide, with an optional full-width
// button below for a colour outside the grid. As a child window it reports the
// chosen colour to its parent (WM_NOTIFY with a KxWColorPickNotify record); as
// a popup under a colour flat button it sets the button's colour, tells the
// button's parent (WM_COMMAND, code 0x2000) and closes. The cell under the
// pointer looks like a hot toolbar button; each cell's tooltip names its colour.
#pragma once

#include <cstdint>

#include "KxWToolTipCtrl.h"
#include "KxWWindowImplT.h"
#include "KxWindow.h"

class KxWFlatButton;

// lParam of the child grid's WM_NOTIFY; starts like a notification header so
// that reflection finds the grid.
struct KxWColorPickNotify {
  HWND hwndFrom;
  uint32_t idFrom;
  uint32_t code;  // always 1
  COLORREF color;
};

class KxWColorPicker : public KxWWindowImplT<KxWindow> {
 public:
  enum : uint32_t { kNoOtherButton = 0x1, kMarkSelection = 0x2, kCustomGrid = 0x4 };
  static constexpr int kCell = 18;
  static constexpr int kOtherIndex = 100;
  static constexpr int kOtherHeight = 24;
  static constexpr int kOtherWidth = 144;

  explicit KxWColorPicker(uint32_t flags = 0);
  ~KxWColorPicker() override;
  KxWColorPicker(const KxWColorPicker&) = delete;
  KxWColorPicker& operator=(const KxWColorPicker&) = delete;
  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // Asks for a colour outside the grid, starting from *color; non-zero and
  // the colour when one was chosen.
  virtual int ChooseOtherColor(HWND parent, COLORREF* color);

  void SetFlags(uint32_t flags, int redraw);
  uint32_t GetFlags() const { return m_dwFlags; }
  int GetSelectedIndex() const;
  void SetSelectedIndex(int index, int redraw);
  COLORREF GetColorAt(int index) const;
  COLORREF SetColorAt(COLORREF color, int index, int redraw);
  void ResetColors(int redraw);
  SIZE GetSize() const;
  int GetCount() const { return m_nCount; }
  int CreateChild(HWND parent, int controlId, int x, int y);
  int Popup(KxWFlatButton* button);
  // The cell index, kOtherIndex for the further-colour button, else -1.
  int HitTest(int x, int y) const;
  int GetHotIndex() const { return m_nHotIndex; }
  int IsPressed() const { return m_bPressed; }
  HWND GetToolTipWindow() const { return m_toolTip.GetHandle(); }
  void Draw(HDC dc);

  uint32_t m_dwFlags;
  int32_t m_bPressed = 0;
  int32_t m_nSelectedIndex = 0;
  int32_t m_nHotIndex = -1;
  KxWToolTipCtrl m_toolTip;
  HFONT m_hFont = nullptr;
  KxWFlatButton* m_pOwnerButton = nullptr;
  int32_t m_bDialogOpen = 0;
  COLORREF* m_pColors = nullptr;
  int32_t m_nColumns = 8;
  int32_t m_nRows = 6;
  int32_t m_nCount = 48;

 private:
  bool IsPopup() const { return m_pOwnerButton != nullptr; }
  void Redraw();
  void Choose(int index);
  void NotifyParent(COLORREF color);
  void SetHot(int index, int pressed);
  void Relay(UINT message, WPARAM wParam, LPARAM lParam);
  RECT CellRect(int index) const;
  int32_t m_nPressedIndex = -1;
  COLORREF m_crLastChosen = 0;  // black until a colour was chosen
};
