// The dialogs of the frame-ruler edits: the border width and double line of
// the selected frame rulers, their expansion toward the page edges or along
// their own edges, and their division into equal panels.
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWChangeFrameLineWidthDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int {
    kTemplateId = 347, kWidthId = 1072, kDoubleId = 1206, kGapId = 1073, kWidthButtonId = 100, kGapButtonId = 101,
  };
  // A width outside 0 to 5 mm or a gap outside 0 to 20 mm (-1: the frames
  // differ) opens as its preference value.
  PKWChangeFrameLineWidthDlg(const KxLength& width, const KxLength& gap, int32_t doubleLine);
  ~PKWChangeFrameLineWidthDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // At the page's standard resolution after OK.
  KxLength m_width, m_gap;
  int32_t m_double;

private:
  void EnableGap() const;
  KxWEdit m_widthEdit, m_gapEdit;
  KxWPopupSlider m_widthSlider, m_gapSlider;
  KxWFlatButton m_widthButton, m_gapButton;
};

class PKWFrameLineExpandDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int {
    kTemplateId = 338, kPageEdgeId = 1036, kFrameEdgeId = 1038, kLeftId = 1044, kUpId = 1045, kRightId = 1046,
    kDownId = 1047,
  };
  // What the command found among the selected frame rulers: some and none
  // suitable for expanding along their own edges, some beyond the page.
  PKWFrameLineExpandDlg(int someUnfit, int noneFit, int someOutside);
  ~PKWFrameLineExpandDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;

  int32_t m_pageEdge = 0, m_frameEdge = 1;
  int32_t m_left = 0, m_up = 0, m_right = 0, m_down = 0;

private:
  int m_someUnfit, m_noneFit, m_someOutside;
};

class PKWFrameLineSeparateDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int {
    kTemplateId = 337, kPageEdgeId = 1036, kFrameEdgeId = 1038, kFirstOnId = 1039, kSecondOnId = 1040,
    kFirstCountId = 1041, kSecondCountId = 1042,
  };
  // Counts start from the remembered ones.
  PKWFrameLineSeparateDlg(int someUnfit, int noneFit);
  ~PKWFrameLineSeparateDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;

  int32_t m_pageEdge = 1, m_frameEdge = 0;
  int32_t m_firstOn = 1, m_secondOn = 1;
  int32_t m_firstCount = 2, m_secondCount = 2;

private:
  int m_someUnfit, m_noneFit;
  KxWEdit m_firstEdit, m_secondEdit;
};

}  // namespace PKTOOL
