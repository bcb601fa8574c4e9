// The small dialog a story shows while it converts pages of an older format
// on save: "page n / total" over an (optionally hidden) progress bar.
#pragma once

#include "IKxProgressBar.h"
#include "KxWProgressBarCtrl.h"
#include "KxWStatic.h"
#include "PKWModelessDlgBase.h"

// The window's Destroy and the progress interface's Destroy share a name; the
// interface's is routed to DestroyProgress so that closing the dialog still
// destroys its window.
class PKWConvertProgressBarPart : public IKxProgressBar {
 public:
  void Destroy() final { DestroyProgress(); }
  virtual void DestroyProgress() = 0;
};

class PKWConvertProgressDlg : public PKWModelessDlgBase, public PKWConvertProgressBarPart {
 public:
  using PKWModelessDlgBase::Destroy;
  enum { kTemplateId = 599, kTextId = 1185, kProgressId = 1290, kPageTextString = 15500 };

  explicit PKWConvertProgressDlg(int showBar) : m_bShowBar(showBar) {}

  UINT GetTemplateId() override { return kTemplateId; }
  // The template lives in the framework's own resources.
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override { return 1; }
  int OnCancel() override { return 1; }

  // Shows "page / total" in the text line.
  void SetCurrentPage(int page);
  void NextPage() { SetCurrentPage(m_nCurrentPage + 1); }

  int Create(int maximum, const char* text) override;
  int Create(HWND owner = nullptr, LPARAM param = 0) override { return PKWModelessDlgBase::Create(owner, param); }
  void Step() override;
  // The progress interface's Destroy: the bar back to 0.
  void DestroyProgress() override;

  KxWProgressBarCtrl m_progress;
  KxWStatic m_text;
  int32_t m_bShowBar;
  int32_t m_nTotalPages = 0;
  int32_t m_nCurrentPage = 0;
};
