// The concentration-line page of the property palette, shown while the page
// window previews concentration lines in a temporary copy of the current
// layer. Every setting changed on it redraws the preview at once; the layer
// page's OK draws the lines into the layer as one undo step and attaches the
// settings to it, Cancel takes the temporary layer away and leaves the layer
// as it was. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "KxString.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKFilterConcentrateLine.h"
#include "PKWEffectLineSetDlg.h"
#include "PKWPropertyChildDlg.h"
#include "PKWindowPlacement.h"

namespace PKTOOL {

class PKPageDocument;
class PKPageEditViewBase;

class PKWConcentrateLineDlg : public PKWPropertyChildDlg {
public:
  enum : UINT { kTemplateId = 586 };
  enum : int {
    kHandButton = 1192, kMoveButton = 1265, kDrawLagButton = 1267, kShapeLagButton = 1269,
    kPreviewCombo = 1259, kSetCombo = 1266, kEditSetsButton = 4, kRegenerateButton = 3,
    kColorCombo = 1258, kClearLayerCheck = 1274, kOverSamplingCheck = 1559,
    kLagCheck = 1261, kLagEdit = 1020, kInLineCheck = 1263, kOutLineCheck = 1264,
  };
  // The numbers of the page: length, width, interval, bend and deviation,
  // each with its variation, and the start distance.
  enum : int { kNumberCount = 11, kLagRow = 10 };
  struct NumberRow {
    int edit, button;
    double minimum, maximum, fallback;
    const char* unit;  // null: degrees
    double _CONCENTRATELINE_DATA::*field;
    // The variation rows: the check box and switch a value above 0 turns on.
    int check;
    int32_t _CONCENTRATELINE_DATA::*checkField;
  };
  static const NumberRow kRows[kNumberCount];
  using Placement = PKWindowPlacement;

  PKWConcentrateLineDlg();
  ~PKWConcentrateLineDlg() override;

  // Before Create: the page and the filter previewed in its temporary layer.
  void SetTarget(PKPageDocument* document, PKFilterConcentrateLine* filter);
  PKFilterConcentrateLine* GetFilter() const { return m_filter; }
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

  // ---- Handlers (nothing happens while the page is set up) ----
  void OnModeButton(int id);
  // The value of a row's edit taken into the settings.
  void CommitNumber(int row);
  void OnCheck(int id);
  void OnColorChosen();
  void OnPreviewChosen();
  void OnRegenerate();
  void OnSetChosen();
  void OnEditSets();
  // Every control shows the settings.
  void ShowSettings();
  // The preview drawn again under a wait cursor; the page view refreshed.
  void RedrawPreview();

  static Placement& RememberedPlacement();

protected:
  // The set dialog (a test answers it without a window): 1 on OK with
  // *chosen the list's entry (-1 with an empty list).
  virtual int RunSetDialog(int start, int* chosen);

private:
  PKPageEditViewBase* View() const;
  void RefreshView();
  void FillSetCombo();
  int RowOfControl(int id) const;

  PKPageDocument* m_document = nullptr;
  PKFilterConcentrateLine* m_filter = nullptr;
  int m_initialising = 1;
  int m_closing = 0;
  int m_twoBitList = 0;
  KxWEdit m_edits[kNumberCount];
  KxWPopupSlider m_sliders[kNumberCount];
  KxWFlatButton m_popups[kNumberCount];
  KxWFlatButton m_modes[4];
};

// The saved sets of concentration-line settings behind the page's "编辑..."
// button.
class PKWConcentrateLineSetDlg : public PKWEffectLineSetDlg<_CONCENTRATELINE_DATA, 15552> {
public:
  using PKWEffectLineSetDlg::PKWEffectLineSetDlg;
};

}  // namespace PKTOOL
