// One view of the tool option palette: a panel (PKWChildViewDialog) from a
// template that sits as a child of the palette and edits one part of the
// selected tool's parameters in place. The palette hands it the tool before
// each refresh. While the view sets its controls from the tool
// (RefreshGuarded), its own message handling is off, so the notifications
// that setting a control causes never write back into the tool. A view with
// a title gets the panel's caption bar in the palette's detailed mode; its
// shade state then goes into the tool kind's stored panel list. Its height
// and shade state are not kept in the palette's preference file. The base on
// its own is the view of tools without options. User-interface thread only.
#pragma once

#include <initializer_list>

#include <cstdint>

#include "KxString.h"
#include "PKToolKinds.h"
#include "PKWChildView.h"

namespace PKTOOL {

class PKLayer;
class PKTool;
class PKToolParam;

class PKWToolOptionView : public PKWChildViewDialog {
public:
  enum : int32_t { kFlagNoCaption = PKWChildView::kStyleNoCaption };
  enum : UINT { kNothingTemplate = 193 };
  // A view narrower than this keeps this width.
  enum : int { kMinWidth = 140, kMargin = 5, kDetailTail = 6 };

  // The view's dialog is made from its kind's template; the base's own is the
  // one line of a tool without options.
  explicit PKWToolOptionView(int viewKind = kOptionPanelNothing, UINT templateId = kNothingTemplate);
  ~PKWToolOptionView() override;

  UINT GetTemplateId() final { return m_templateId; }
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
  void OnShadeChanged() override;
  // The option views keep no keys of their own.
  void ReadPreferences(KxPreferenceFile*, int) override {}
  void WritePreferences(KxPreferenceFile*, int) override {}

  // Sizes the view to its visible controls; a shaded view is only its
  // caption bar tall and remembers the height it had.
  void FitToContents(int shaded, int detailMode, int isLast);
  void EnableChildControls(int enable);

  int GetViewKind() const { return m_viewKind; }
  int GetOldHeight() const { return GetUnshadedHeight(); }
  int32_t GetFlags() const { return GetStyle(); }
  void SetFlags(int32_t flags) { SetStyle(static_cast<uint16_t>(flags)); }
  const KxString& GetTitle() const { return m_title; }
  // The title the caption bar shows (the view's window text).
  void SetTitle(const char* title);
  // The caption's shade button, in window coordinates.
  RECT ShadeButtonRect() const {
    RECT r{};
    GetCaptionButtonRect(&r);
    return r;
  }

  PKTool* tool = nullptr;
  int32_t refreshing = 0;

protected:
  // The tool's parameters as the record kind P the view edits; null without a
  // tool or when its record is of another kind.
  template <class P>
  P* ToolParam() const {
    return dynamic_cast<P*>(AnyToolParam());
  }
  // Destroys the windows a view made beside its dialog's own controls
  // (previews, graphs; a value row destroys its own button) while they still
  // exist; null entries are skipped.
  static void DestroyOwnWindows(std::initializer_list<const KxWindow*> windows);

  // A view's own handling of its messages (its controls' commands); not
  // called while the view refreshes.
  virtual int OnViewMessage(UINT, WPARAM, LPARAM, LRESULT*) { return 0; }

  int32_t m_viewKind;

private:
  PKToolParam* AnyToolParam() const;

  UINT m_templateId;
  KxString m_title;
};

}  // namespace PKTOOL
