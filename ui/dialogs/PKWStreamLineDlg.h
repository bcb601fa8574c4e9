// The stream-line page of the property palette, shown while the page window
// previews stream lines in a temporary copy of the current layer. Every
// setting changed on it redraws the preview at once; the layer page's OK
// draws the lines into the layer as one undo step and attaches the settings
// to it, Cancel takes the temporary layer away and leaves the layer as it
// was. The three edit-mode buttons choose what a press on the page does:
// nothing (hand), move the row's centre, or draw the row's shift curve.
// PKWStreamLineSetDlg is the modal list of saved sets behind "编辑...".
// All stream-line pages share one remembered rectangle, kept while the
// program runs. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKFilterStreamLine.h"
#include "PKWEffectLineSetDlg.h"
#include "PKWPropertyChildDlg.h"
#include "PKWindowPlacement.h"

namespace PKTOOL {

class PKPageDocument;
class PKPageEditViewBase;

class PKWStreamLineDlg : public PKWPropertyChildDlg {
public:
  enum : UINT { kTemplateId = 675 };
  enum : int {
    kHandButton = 1192, kMoveButton = 1265, kMoveDrawingButton = 1267,
    kPasteModeList = 1258, kPresetList = 1266, kPreviewCombo = 1259, kEditSetsButton = 4, kRegenerateButton = 3,
    kClearLayerCheck = 1274, kOverSamplingCheck = 1559, kInLineCheck = 1263, kOutLineCheck = 1264,
    kAlignButton = 1499, kArrangeStart = 1500, kArrangeCentre = 1501, kArrangeEnd = 1502,
    kCountEdit = 1342,
  };
  // The numbers of the page: count, length, width, angle, bend and spacing,
  // each but the count with its variation, and the shift.
  enum : int { kNumberCount = 12 };
  struct NumberRow {
    int edit, button;
    double minimum, maximum, fallback;
    const char* unit;  // null: degrees
    double _STREAMLINE_DATA::*field;  // null: the count
    // The variation rows: the check box and switch a value above 0 turns on.
    int check;
    int32_t _STREAMLINE_DATA::*checkField;
  };
  static const NumberRow kRows[kNumberCount];
  using Placement = PKWindowPlacement;

  PKWStreamLineDlg();
  ~PKWStreamLineDlg() override;

  // Before Create: the page and the filter previewed in its temporary layer.
  void SetTarget(PKPageDocument* document, PKFilterStreamLine* filter);
  PKFilterStreamLine* GetFilter() const { return m_filter; }
  // The filter's changed flag.
  int IsChanged() const;
  int IsModified() override { return IsChanged(); }

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void OnEditReturn(HWND edit) override;
  // 1 applies, anything else cancels; run once (a nested call answers 1).
  using PKWPropertyChildDlg::Close;
  int Close(int result);
  int OnClose(int result) override { return Close(result == 1 ? 1 : 0); }
  int IsClosing() const { return m_initialising; }

  // ---- Handlers (nothing happens while the page is set up or closed) ----
  void OnEditModeClick(int id);
  // The value of a row's edit taken into the settings.
  void CommitNumber(int row);
  void OnCheck(int id);
  void OnArrange(int id);
  void OnAlign();
  void OnColorChosen();
  void OnPreviewChosen();
  void OnRegenerate();
  void OnSetChosen();
  void OnEditSets();
  // Every control shows the settings.
  void ShowSettings();
  // The preview drawn again under a wait cursor; the page view refreshed.
  void RedrawPreview();
  KxWFlatButton* GetEditModeButton(int id);

  static Placement& RememberedPlacement();

protected:
  // The set dialog (a test answers it without a window): 1 on OK with
  // *chosen the list's entry (-1 with an empty list).
  virtual int RunSetDialog(int start, int* chosen);

private:
  PKPageEditViewBase* View() const;
  void RefreshView(int all);
  void FillSetCombo();
  void TakeSettings(const _STREAMLINE_DATA& from, int keepCentre);
  int RowOfControl(int id) const;

  PKPageDocument* m_document = nullptr;
  PKFilterStreamLine* m_filter = nullptr;
  int m_initialising = 1;
  int m_closing = 0;
  int m_twoBitList = 0;
  KxWEdit m_edits[kNumberCount];
  KxWPopupSlider m_sliders[kNumberCount];
  KxWFlatButton m_popups[kNumberCount];
  KxWFlatButton m_modes[3];
};

// The saved sets of stream-line settings behind the page's "编辑..." button.
class PKWStreamLineSetDlg : public PKWEffectLineSetDlg<_STREAMLINE_DATA, 15550> {
public:
  using PKWEffectLineSetDlg::PKWEffectLineSetDlg;
};

}  // namespace PKTOOL
