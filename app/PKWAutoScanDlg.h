// The continuous-scan dialog: the page to start scanning into, which pages of
// the spreads to fill, whether the first page's settings are reused and how
// each scanned image is imported. The creator sets the settings, runs the
// dialog modally and reads them back after OK.
#pragma once

#include <cstdint>
#include <functional>

#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWAutoScanDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int {
    kTemplateId = 966,
    kSliderButtonId = 100,
    kStartPageId = 1008,
    kFilterId = 1010,
    kFirstPageId = 1528,
    kNormalImportId = 1526,
    kConvertImportId = 1527,
  };
  enum : int { kAllPages = 0, kRightPages = 1, kLeftPages = 2 };
  // Whether a page (by number, from 1) of the story is a left page.
  using LeftPageTest = std::function<int(int pageNumber)>;

  PKWAutoScanDlg(LeftPageTest isLeftPage, int maxStartPage);
  ~PKWAutoScanDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The start page moved to a page of the filter's side: the next page, or
  // the one before when the next is past 98.
  static int MatchStartPage(int page, int filter, const LeftPageTest& isLeftPage);

  int32_t m_startPage = 1;
  int32_t m_pageFilter = kAllPages;
  int32_t m_importMethod = 0;
  int32_t m_useFirstPage = 1;

private:
  void OnPageFilterChanged();

  LeftPageTest m_isLeftPage;
  int32_t m_maxStartPage;
  KxWEdit m_startEdit;
  KxWPopupSlider m_slider;
  KxWFlatButton m_sliderButton{KxWFlatButton::kPopup};
};

}  // namespace PKTOOL
