// The older dust dialog (template 638): the speck size with its popup slider,
// the preview box and one box that turns the removal to white specks (filled
// with black) instead of black ones (made transparent). The application keeps
// one instance for its whole run; nothing in the menus opens it any more.
#pragma once

#include "PKWDustEntBaseDlg.h"

namespace PKTOOL {

class PKWDustDlg : public PKWDustEntBaseDlg {
 public:
  enum : int { kTemplateId = 638, kWhiteId = 1326 };

  PKWDustDlg();
  ~PKWDustDlg() override;
  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // White specks filled with black (on), or black specks made transparent
  // (off). A layer that holds no white takes transparent for white.
  void SetRemoveWhite(int on);
  int RemovesWhite() const { return m_dustColour != kBlackCode; }

 private:
  static constexpr uint8_t kBlackCode = 3, kWhiteCode = 2, kClearCode = 0;
  int m_noWhite = 0;  // the current layer holds no white (1- and 8-bit raster layers)
};

}  // namespace PKTOOL
