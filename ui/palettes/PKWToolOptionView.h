// One view of the tool option palette: a modeless dialog from a template that
// sits as a child of the palette and edits one part of the selected tool's
// parameters in place. The palette hands it the tool before each refresh.
// While the view sets its controls from the tool (RefreshGuarded), its own
// message handling is off, so the notifications that setting a control
// causes never write back into the tool. A view with a title may get a
// caption bar (in the palette's detailed mode) whose button collapses it to
// the bar and whose press elsewhere lets the palette drag it to another
// place. The base on its own is the view of tools without options.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxWModelessDialogImplT.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKLayer;
class PKTool;

class PKWToolOptionView : public KxWModelessDialogImplT<KxWindow> {
public:
  enum : int32_t { kFlagNoCaption = 4 };
  enum : UINT { kNothingTemplate = 193 };
  // Sent to the palette: the caption was pressed outside its button (drag),
  // and the view was collapsed or expanded (wParam 1 collapsed).
  enum : UINT { kMsgDragView = 0x1E00, kMsgViewShaded = 0x1E01 };
  // A view narrower than this keeps this width.
  enum : int { kMinWidth = 140, kMargin = 5, kDetailTail = 6 };

  explicit PKWToolOptionView(int viewKind = 0);
  ~PKWToolOptionView() override;

  UINT GetTemplateId() override { return kNothingTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  // Makes the view's window as a hidden child of the palette; 1 on success.
  int CreateView(HWND palette);
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- Notifications the palette passes to every view ----
  virtual void OnColorsChanged() {}
  virtual void UpdatePreview() {}
  virtual void OnLayerChanged(PKLayer*) {}
  // Refresh with the view's own message handling off; the flag is restored
  // also when Refresh throws.
  void RefreshGuarded();
  // Sets every control from the tool's parameters.
  virtual void Refresh() {}
  // The stored panel list of the tool's kind takes the view's shade state
  // (detailed mode only).
  virtual void OnShadeChanged();

  // Sizes the view to its visible controls; a shaded view is only its
  // caption bar tall and remembers the height it had.
  void FitToContents(int shaded, int detailMode, int isLast);
  void EnableChildControls(int enable);
  // Collapses or expands at once and tells the palette.
  void SetShade(int shaded);

  int GetViewKind() const { return m_viewKind; }
  int IsShaded() const { return m_shaded; }
  int GetOldHeight() const { return m_oldHeight; }
  int32_t GetFlags() const { return m_flags; }
  void SetFlags(int32_t flags);
  const KxString& GetTitle() const { return m_title; }
  void SetTitle(const char* title) { m_title = title ? title : ""; }
  int HasCaption() const { return (m_flags & kFlagNoCaption) == 0; }
  static int CaptionHeight();
  // The caption's shade button, in window coordinates.
  RECT ShadeButtonRect() const;

  PKTool* tool = nullptr;
  int32_t refreshing = 0;

protected:
  // A view's own handling of its messages (its controls' commands); not
  // called while the view refreshes.
  virtual int OnViewMessage(UINT, WPARAM, LPARAM, LRESULT*) { return 0; }

  int32_t m_viewKind;

private:
  int OnCaptionMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  void PaintCaption();

  int32_t m_shaded = 0;
  int32_t m_oldHeight = 0;
  int32_t m_flags = 0;
  KxString m_title;
};

}  // namespace PKTOOL
