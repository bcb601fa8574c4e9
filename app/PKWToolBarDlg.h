// The main tool bar: flat picture buttons (file, edit, print and palette
// commands, the tool-bar column of the command table) on a modeless dialog
// that the main frame hosts as its dialog bar.
// A button's control id is the command it sends: a click is posted to the main
// window as a menu command. While the program is idle the bar asks the
// application which of its commands are enabled and checked.
#pragma once

#include <array>
#include <cstdint>

#include "KxWFBResource.h"
#include "KxWFlatButton.h"
#include "KxWIdleHandler.h"
#include "KxWModelessDialogImplT.h"
#include "KxWToolHintContainer.h"
#include "PKCommandTable.h"
#include "PKWDialogBarCmdUI.h"

namespace PKTOOL {

class PKApp;

class PKWToolBarDlg : public KxWModelessDialogImplT<KxWindow>, public KxWIdleHandler {
public:
  static constexpr UINT kTemplateId = 792;
  static constexpr uint16_t kBitmapId = 909;
  static constexpr int kButtonCount = static_cast<int>(pkcmd::CountBarButtons());
  struct ButtonInfo {
    int32_t id;
    int32_t imageLeft, imageRight;  // columns of the bitmap strip
    int32_t group;                  // menu group whose update concerns it
    int32_t check;                  // a check button
  };
  static const std::array<ButtonInfo, kButtonCount> kButtons;  // from the command table

  // app answers the command states (null: every button stays as it is).
  explicit PKWToolBarDlg(PKApp* app = nullptr);
  ~PKWToolBarDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  // Registers the bar's filter with the loop and creates it from its template
  // (parent: the main window when none is given); 1 when the window exists.
  int CreateInLoop(KxWMessageLoop* loop, HWND parent) override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  int PreTranslateMessage(MSG* message) override;
  int OnIdle() override;

  KxWFlatButton& GetButton(int index) { return m_buttons[index]; }
  PKWDialogBarCmdUI& GetCmdUI() { return m_cmdUI; }

private:
  static int IndexOfId(int id);

  PKApp* m_pApp;
  KxWFBResource m_images;
  KxWFlatButton m_buttons[kButtonCount];
  KxWToolHintContainer m_hints;
  PKWDialogBarCmdUI m_cmdUI;
  bool m_idleRegistered = false;
};

}  // namespace PKTOOL
