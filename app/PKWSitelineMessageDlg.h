// The information notice: the product's web site offers the latest news and
// updates; its address is a link that opens in the browser.
#pragma once

#include "KxWDialogImplT.h"
#include "KxWHyperLink.h"
#include "KxWStatic.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWSitelineMessageDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int { kTemplateId = 618, kIconId = 1122, kLinkId = 1302 };

  PKWSitelineMessageDlg();
  ~PKWSitelineMessageDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;

  KxWHyperLink& Link() { return m_link; }

private:
  KxWStatic m_icon;
  KxWHyperLink m_link;
  HICON m_hIcon = nullptr;
};

}  // namespace PKTOOL
