// The panel tool's preview options: the name of the layer a cut makes, and
// the resolution and colour depth of the panel's preview, offered by the
// panel layer kind for the active page.
#pragma once

#include "KxWEdit.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKFrameCutParam;

// The layer-name edit: while it has the focus it is the application's
// text-entry window, so keys typed into it are never taken as shortcuts.
class PKWFrameCutNameEdit : public KxWEdit {
public:
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
};

class PKWFrameCutOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 490 };
  enum : int { kName = 1013, kResolution = 1007, kColorDepth = 1006 };

  PKWFrameCutOptionView();
  ~PKWFrameCutOptionView() override;

  void BindControls() override;
  void Refresh() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  PKWFrameCutNameEdit& NameEdit() { return m_name; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKFrameCutParam* Param() const;
  // Both combo boxes emptied, the resolution entries' records freed.
  void ClearCombos();

  PKWFrameCutNameEdit m_name;
};

}  // namespace PKTOOL
