// Edits the story information printed on the pages (title, episode, subtitle,
// author and their places, the page sequence number) and the page numbering
// (font, size, place, texts around the number, start number); for an existing
// story also how the change is applied to its pages. Works on the caller's
// record, written only by OK. Mode 1 is the new-story case, whose pages do not
// exist yet, so the apply choices are disabled.
#pragma once

#include <cstdint>

#include "KxWButton.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"
#include "PKWFontComboBox.h"
#include "PKWFontSizeComboBox.h"

class PKWFontList;

namespace PKTOOL {

struct PKNewStoryInfo;

class PKWStoryInfoDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int {
    kTemplateId = 324,
    kTitleId = 1031, kEpisodeId = 1036, kSubtitleId = 1038, kAuthorId = 1037,
    kTitleLeftId = 1501, kTitleRightId = 1502, kAuthorLeftId = 1503, kAuthorRightId = 1504,
    kSequenceLeftId = 1505, kSequenceCentreId = 1507, kSequenceRightId = 1506,
    kNumberingId = 1528, kLeftTextId = 1472, kRightTextId = 1473, kSampleId = 1475,
    kStartNumberId = 1474, kStartSliderId = 1519, kFontId = 36150, kFontSizeId = 1119,
    kInsideId = 1510, kCentreId = 1512, kOutsideId = 1511, kHiddenId = 1513,
    kRenumberId = 1484, kApplyAllId = 1514, kApplyBothId = 1515, kApplyContentId = 1517, kApplyPlaceId = 1516,
  };
  enum Mode : int { kExistingStory = 0, kNewStory = 1 };

  PKWStoryInfoDlg(PKNewStoryInfo* settings, int mode);
  ~PKWStoryInfoDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void OnNumberingClicked();
  // The start number's text changed: the number field between the format
  // edits shows the start number.
  void OnStartNumberChange();

  // The application's font list for the face box (not owned); without one
  // the box offers no faces and OK keeps the stored face.
  PKWFontList* m_pFontList = nullptr;
  // The unit sizes are shown in (the text unit preference; KxLength's units).
  int m_nTextUnit = 5;

 private:
  PKNewStoryInfo* m_pSettings;
  int32_t m_nMode;
  KxWEdit m_title, m_episode, m_subtitle, m_author, m_leftText, m_rightText, m_sample, m_startNumber;
  PKWFontComboBox m_font;
  PKWFontSizeComboBox m_fontSize;
  KxWFlatButton m_startButton;
  KxWPopupSlider m_startSlider;
};

}  // namespace PKTOOL
