// A panel of a palette that stacks panels (the tool option, property and
// transform palettes): a child window of the palette with a small caption bar
// of its own, above its client area, holding a shade button and the title. A
// press on the button or a double click on the bar collapses the panel to the
// bar or opens it again; a press elsewhere on the bar asks the palette to drag
// the panel to another place in the stack (kMsgDragView, posted). After the
// caption changed its height the panel tells the palette (kMsgViewShaded,
// sent), so that the palette follows. A panel with the style word
// kStyleNoCaption has no bar at all. A panel with kStyleSecondButton has a
// second button at the bar's right end that switches the panel on and off
// (OnEnableChanged follows). Its height, open height and shade state are kept
// in the palette's preference file under numbered keys.
//
// PKWChildViewDialog makes the panel a modeless dialog whose controls come
// from a dialog template; the concrete panels derive from it.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxWModelessDialogImplT.h"
#include "KxWToolTipCtrl.h"
#include "KxWWindowT.h"
#include "PKWindow.h"
#include "win32/base.h"

class KxPreferenceFile;
struct NMTTDISPINFOA;

namespace PKTOOL {

class PKWChildView : public KxWWindowT<PKWindow> {
public:
  // Messages to the parent palette; lParam is the panel's window.
  enum : UINT {
    kMsgDragView = 7680,    // posted: the caption was pressed outside the button
    kMsgViewShaded = 7681,  // sent: wParam 1 after collapsing, 0 after opening
  };
  // Bits of the style word.
  enum : uint16_t { kStyleNoCaption = 4, kStyleSecondButton = 8 };
  // The caption tip's tools: the shade button and the second button.
  enum : UINT_PTR { kShadeTool = 1, kEnableTool = 2 };
  // The tool tip texts of the caption buttons: status text, newline, tip
  // text. The shade button's while shaded and while open; the second
  // button's while the panel is off (switch it on) and on (switch it off).
  enum : UINT { kStringRestore = 10001, kStringShade = 10002, kStringEnable = 10025, kStringDisable = 10026 };
  // The main window's status bar: show lParam's text, show its default text.
  enum : UINT { kMsgStatusText = 2025, kMsgStatusDefault = 2024 };

  PKWChildView();
  ~PKWChildView() override;

  // ---- Operations the palettes call ----
  // The palette's start-up, after the preferences were read: the stored
  // height and shade state are applied once.
  void InitialUpdate() override { ApplyStoredLayout(); }
  void ApplyStoredLayout();
  virtual void ReadPreferences(KxPreferenceFile* file, int index);
  virtual void WritePreferences(KxPreferenceFile* file, int index);
  // Called after every change of the shade state.
  virtual void OnShadeChanged() {}
  virtual void OnEnableChanged() {}

  // The caption's way: collapses or opens and tells the palette.
  void ToggleShade();
  // The palettes' way: collapses (1) or opens (0) without telling the palette.
  void SetShade(int shade);
  int IsShaded() const { return m_shaded; }
  // The second button's state: 1 (the panel is on, the start) or 0. The
  // button's way; it redraws the button and calls OnEnableChanged.
  void ToggleEnable();
  // The palettes' way: the same, for a state that differs.
  void SetViewEnabled(int enabled);
  int IsViewEnabled() const { return m_enabled; }
  int GetUnshadedHeight() const { return m_unshadedHeight; }
  uint16_t GetStyle() const { return m_style; }
  // Changes the style word; the caption bar comes or goes with the frame.
  void SetStyle(uint16_t style);
  int HasCaption() const { return (m_style & kStyleNoCaption) == 0; }
  int HasSecondButton() const { return HasCaption() && (m_style & kStyleSecondButton) != 0; }
  const KxWToolTipCtrl& GetCaptionToolTip() const { return m_toolTip; }

  // ---- Caption geometry, in window coordinates ----
  static int CaptionHeight();
  void GetCaptionRect(RECT* out) const;
  void GetCaptionButtonRect(RECT* out) const;
  // The second button: the shade button's size, at the caption's right end.
  void GetSecondButtonRect(RECT* out) const;
  // The system button face, a little darker.
  static COLORREF GetCaptionFaceColor();

  // ---- Drawing (dc null: the window's own device context) ----
  void DrawCaption(HDC dc);
  void DrawCaptionButton(HDC dc, int pressed);
  // A box, filled while the panel is on; nothing without the second button.
  void DrawSecondButton(HDC dc, int pressed);
  void DrawTitle(HDC dc);

protected:
  // Message handlers the dialog's map calls. Those answering bool answer
  // false when the default processing is to answer instead.
  void AddCaptionToolTips();
  void OnDestroy();
  void OnSize();
  void OnToolTipNeedText(NMTTDISPINFOA* info);
  void OnToolTipShow(UINT_PTR tool);
  bool OnNcCalcSize(RECT* proposed);
  bool OnNcHitTest(POINT screen, LRESULT* hit);
  bool OnNcPaint();
  void OnNcMouseMove(POINT screen);
  void OnNcMouseLeave();
  bool OnNcLButton(int doubleClick, int x, int y, int hit);

  KxWToolTipCtrl m_toolTip;
  int32_t m_unshadedHeight = 0;
  uint16_t m_style = 0;
  int32_t m_shaded = 0;
  int32_t m_storedHeight = 0;
  int32_t m_storedShade = 0;
  int32_t m_enabled = 1;

private:
  // Sizes the window to the height, keeping its width and place.
  void SizeToHeight(int height);
  bool InCaptionButton(POINT screen) const;
  bool InSecondButton(POINT screen) const;
  // Follows the pointer while the mouse button is held, drawing the button
  // pressed inside it; answers whether the release was inside.
  bool TrackButton(bool (PKWChildView::*inside)(POINT) const, void (PKWChildView::*draw)(HDC, int));
  void TrackCaptionButton();
  // The second button's tool follows the style word.
  void UpdateSecondTool();
};

class PKWChildViewDialog : public KxWModelessDialogImplT<PKWChildView> {
public:
  PKWChildViewDialog() = default;
  ~PKWChildViewDialog() override;

  // Creates the panel's dialog from its template as a hidden child of the
  // parent (the main window for null) with the message filter registered
  // with the application's message loop; 1 on success.
  int Create(HWND parent = nullptr, LPARAM param = 0) override;
  int CreateAsChild(HWND parent) { return Create(parent, 0); }
  // The palettes library's template of GetTemplateId.
  const PkDialogTemplate* GetTemplate() override;
  // The caption's tool tip; panels that override it call it first.
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // The main frame's keys first, then the dialog's keyboard navigation.
  int PreTranslateMessage(MSG* msg) override;

  // For panels with tab pages.
  virtual void OnTabChanged(int /*newTab*/, int /*oldTab*/, int /*answer*/) {}
  // IDCANCEL: the tab may not change.
  virtual int QueryLeaveTab() { return IDCANCEL; }
};

}  // namespace PKTOOL
