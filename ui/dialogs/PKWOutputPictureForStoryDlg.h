// The story image export dialog: everything of the page export dialog plus a
// base file name, a file type from the file-format plug-ins that can write, an
// output folder, a range of pages and whether spreads are cut into single
// pages. Page n of the range is written as <folder>/<base><nnnn>.<type>.
//
// Use: set m_pManager (the plug-ins to offer), m_nFilterIndex (the remembered
// save-image filter index, 1-based) and m_defaultFolder (the remembered
// save-image folder), Prepare(settings, target), RunLoop(owner, 0); on kOk
// take GetSettings(), GetTarget() and m_nFilterIndex.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "PKOutputTarget.h"
#include "PKWOutputPictureDlg.h"

class PKFPIManager;

namespace PKTOOL {

class PKWOutputPictureForStoryDlg : public PKWOutputPictureDlg {
 public:
  enum : int {
    kDialogId = 477,
    kBaseNameId = 1196, kTypeId = 1198, kFolderId = 1199, kBrowseId = 1200,
    kFirstPageId = 1201, kLastPageId = 1202, kFirstButtonId = 110, kLastButtonId = 111,
    kSinglePagesId = 1321,
  };
  static constexpr uint32_t kAlertNoBaseName = 0x8000271Du;
  static constexpr uint32_t kAlertBadPages = 0x8000271Fu;
  static constexpr uint32_t kUntitledText = 10022;
  static constexpr uint32_t kBrowseTitleText = 10014;

  PKWOutputPictureForStoryDlg();
  ~PKWOutputPictureForStoryDlg() override;

  // Runs the page dialog's preparation without a page, takes the target and
  // its page range as the allowed range.
  void Prepare(const PKOutputSettings& settings, const PKOutputTarget& target);

  UINT GetTemplateId() override { return kDialogId; }
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int OnCancel() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  const PKOutputTarget& GetTarget() const { return m_target; }
  // The folder chooser behind "...": a chosen folder replaces the folder text.
  void BrowseFolder();

  PKOutputTarget m_target;
  int32_t m_nAllowedFirst = 1;
  int32_t m_nAllowedLast = 1;
  PKFPIManager* m_pManager = nullptr;  // not owned; null offers no type
  int32_t m_nFilterIndex = 0;          // 1-based; out of range selects the first
  KxFilePath m_defaultFolder;

 private:
  KxWEdit m_firstPage, m_lastPage;
  KxWFlatButton m_firstButton, m_lastButton;
  KxWPopupSlider m_firstSlider, m_lastSlider;
};

}  // namespace PKTOOL
