// The row of small picture buttons at the top of the tone palette. A click
// posts the button's command to the palette; while the program is idle the
// buttons are enabled and checked from the palette's command state (not while
// the palette is hidden or rolled up, the main window minimised or a modal
// dialog open: the buttons keep their last state then). The four show/hide
// buttons' hints follow the palette's panes. The space bar never presses a
// button. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxWFBResource.h"
#include "KxWFlatButton.h"
#include "KxWIdleHandler.h"
#include "KxWModelessDialogImplT.h"
#include "KxWToolHintContainer.h"
#include "PKWDialogBarCmdUI.h"

namespace PKTOOL {

class PKWTonePalette;

class PKWToneToolBarDlg : public KxWModelessDialogImplT<KxWindow>, public KxWIdleHandler {
public:
  static constexpr UINT kTemplateId = 910;
  static constexpr uint16_t kBitmapId = 545;
  static constexpr int kButtonCount = 15;
  static constexpr int kCommandGroup = 256;
  struct Button {
    int id;
    int imageLeft;
    UINT hint;        // the hint, or the hint while the pane is shown
    UINT hiddenHint;  // the hint while the pane is hidden (0: the same)
    bool check;
  };
  static const Button kButtons[kButtonCount];

  explicit PKWToneToolBarDlg(PKWTonePalette* palette) : m_palette(palette) {}
  ~PKWToneToolBarDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  int PreTranslateMessage(MSG* msg) override;
  int OnIdle() override;

  // The hint of the button as the palette's panes are now.
  UINT HintOf(int id) const;
  // The four show/hide buttons take their hints again.
  void RefreshShowHints();
  // The palette's command state onto the buttons (when the palette can be used).
  void RefreshCommandState();
  KxWFlatButton* GetButton(int id);
  KxWToolHintContainer& Hints() { return m_hints; }
  PKWDialogBarCmdUI& GetCmdUI() { return m_cmdUI; }

private:
  PKWTonePalette* m_palette;  // not owned
  KxWFBResource m_images;
  KxWFlatButton m_buttons[kButtonCount];
  KxWToolHintContainer m_hints;
  PKWDialogBarCmdUI m_cmdUI;
  bool m_idleRegistered = false;
};

}  // namespace PKTOOL
