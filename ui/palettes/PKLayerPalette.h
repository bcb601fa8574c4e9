// The layer palette's logic: two panes over the same list of the active
// page's layers, split by a bar the user drags; the tool row's state (the
// current layer's opacity, the buttons' availability) and the status text;
// the tool row's commands, handed to the top page window. The palette owns no
// layer data: the code that changes the layer list calls Refresh.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "KxString.h"
#include "PKPaletteWindow.h"
#include "PKLayerView.h"
#include "win32/windows.h"

namespace PKTOOL {

class PKLayer;
class PKPageEditViewBase;

class PKLayerPalette : public PKPaletteWindow {
public:
  enum : int {
    kOpacityEdit = 102, kSliderButton = 103, kNewLayerButton = 104, kNewFolderButton = 105, kDeleteButton = 106,
    kColorButton = 107, kLockButton = 108, kMenuButton = 109, kStatusBar = 113,
    kUpperScrollBar = 100, kLowerScrollBar = 101, kLayerMenu = 572,
    kMinWidth = 202, kMinHeight = 250, kSplitterBand = 3
  };
  static constexpr uint32_t kKindBit = 0x100000;

  PKLayerPalette();
  ~PKLayerPalette() override;
  // The logic alone has no window; its window class makes one.
  HWND CreateWindowHandle() override { return nullptr; }
  void GetDefaultRect(KxRect* out) const override { *out = KxRect(0, 0, 202, 350); }
  // "ColorSquareMode" of the palette's file; a missing key gives 203.
  void ReadPreferences(KxPreferenceFile* file) override;
  // A failed write is ignored.
  void WritePreferences(KxPreferenceFile* file) override;

  // Makes both panes over the window.
  virtual void Initialize();
  // Rebuilds the upper pane's list from the active page and copies it into
  // the lower one; empties both without a page window. Draws nothing.
  void Refresh();
  // The tool row, then both panes, then the window (only while shown).
  void Update(int what) override;
  // Whether the user keeps the palette shown (and not rolled up): also while
  // its window is hidden before it shows with a page window, so that the
  // panes are drawn for the page the window will show.
  virtual int IsPaletteShown() const { return m_hWnd && m_visible && !m_shaded; }
  void UpdateControls();
  // The current layer's kind, resolution, depth and output attribute.
  static void GetStatusText(PKLayer* layer, KxString& out);
  // The tool row's buttons 104 to 109.
  void OnToolButton(int id);
  // A value entered in the opacity edit.
  void OnOpacityEntered(const char* text);

  // ---- Layout ----
  void GetPaneRect(KxRect& out, int lower) const;
  // -1 none, 0 the upper pane, 1 the lower pane.
  int GetCollapsedPane() const;
  void LayoutPanes();
  int GetSplitter() const { return m_splitter; }
  static void ClampSize(int& width, int& height);

  // ---- Mouse (client coordinates) ----
  void OnLButtonDown(int x, int y, int doubleClick);
  void OnRButtonDown(int x, int y);
  void OnMouseMove(int x, int y);
  void OnMouseLeave();
  void OnMouseWheel(int delta);
  void OnVScroll(int request, HWND bar);
  void PaintPanes(HDC dc, const RECT* update);

  PKLayerView& GetPane(int lower) { return lower ? *m_lower : *m_upper; }
  int32_t GetColorSquareMode() const { return m_colorSquareMode; }
  void SetColorSquareMode(int mode) { m_colorSquareMode = mode; }

protected:
  // The client rectangle less the status bar.
  virtual KxRect GetListArea() const;
  // The window puts the text into its status bar.
  virtual void SetStatusText(const char*) {}
  virtual int IsPrimaryButtonDown();
  virtual KxPoint GetPointerPos();
  // The edit view of the top-most page window; null without one.
  virtual PKPageEditViewBase* GetActiveView();
  // The tool row's control of an id (null without one).
  HWND Control(int id) const { return m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr; }

  PKLayerView* m_upper;
  PKLayerView* m_lower;
  int32_t m_splitter = -1;
  int32_t m_colorSquareMode = 203;

private:
  static void LayerViewNotify(void* context, PKLayerView* pane, int code, void* data);
  PKLayerView* PaneAt(int x, int y);
};

}  // namespace PKTOOL
