// The row of fourteen small picture buttons across the top of the material
// palette. A click posts the button's command to the palette; while the
// program is idle the buttons are enabled and checked from the palette's
// command state (not while the palette is hidden or rolled up, the main
// window minimised or a modal dialog open: the buttons keep their last state
// then). The tree button's hint follows the tree. The space bar never presses
// a button. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxWFBResource.h"
#include "KxWFlatButton.h"
#include "KxWIdleHandler.h"
#include "KxWModelessDialogImplT.h"
#include "KxWToolHintContainer.h"
#include "PKWDialogBarCmdUI.h"

namespace PKTOOL {

class PKWMaterialPalette;

class PKWMTToolBarDlg : public KxWModelessDialogImplT<KxWindow>, public KxWIdleHandler {
public:
  static constexpr UINT kTemplateId = 911;
  static constexpr uint16_t kBitmapId = 630;
  static constexpr int kButtonCount = 14;
  static constexpr int kCommandGroup = 2048;
  struct Button {
    int id;
    UINT hint;        // the hint, or the hint while the tree is shown
    UINT hiddenHint;  // the hint while the tree is hidden (0: the same)
    bool check;
  };
  static const Button kButtons[kButtonCount];

  explicit PKWMTToolBarDlg(PKWMaterialPalette* palette) : m_palette(palette) {}
  ~PKWMTToolBarDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  // The framework's control binding: AttachButtons.
  void BindControls() override { AttachButtons(); }
  // Subclasses the fourteen buttons in the order of the table.
  void AttachButtons();
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  int PreTranslateMessage(MSG* msg) override;
  int OnIdle() override;

  // A click of one of the buttons goes to the palette as its command; 1 when
  // the command was one of the buttons'.
  int OnCommand(WPARAM wParam);
  // The hints' text request: the tree button's hint follows the tree.
  void OnToolTipText(NMHDR* header);

  // The hint of the button as the palette is now.
  UINT HintOf(int id) const;
  void RefreshTreeHint();
  // The palette's command state onto the buttons.
  void RefreshCommandState();
  KxWFlatButton* GetButton(int id);
  KxWToolHintContainer& Hints() { return m_hints; }
  PKWDialogBarCmdUI& GetCmdUI() { return m_cmdUI; }

private:
  PKWMaterialPalette* m_palette;  // not owned
  KxWFBResource m_images;
  KxWFlatButton m_buttons[kButtonCount];
  KxWToolHintContainer m_hints;
  PKWDialogBarCmdUI m_cmdUI;
  bool m_idleRegistered = false;
};

}  // namespace PKTOOL
