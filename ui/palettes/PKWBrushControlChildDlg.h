// One page of the brush control dialog: the list of the inputs that may drive
// one brush value (none first), the chosen input's description, and for
// pressure and tilt the curve graph of the program-wide curve of that input.
// The page works on a copy of the value's control; the dialog copies it back
// on OK.
#pragma once

#include <cstdint>
#include <memory>

#include "KxWDialogImplT.h"
#include "KxWindow.h"
#include "PKBrushControlParam.h"

class PKWCurveGraph;

namespace PKTOOL {

class PKWBrushControlChildDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : UINT { kTemplate = 906 };
  enum : int {
    kSourceList = 1473, kDescription = 1475, kGraphPlace = 1012, kGraphId = 100, kNoSetting = 1496,
    kInputLabel = 1011, kInputLow = 1607, kInputHigh = 1608
  };

  // allowed: a control whose drive word holds the sources the page offers;
  // edited: the brush's control of this page (copied).
  PKWBrushControlChildDlg(int page, const PKBrushControlParam& allowed, const PKBrushControlParam& edited);
  ~PKWBrushControlChildDlg() override;

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  // Takes the selected source into the working control.
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int ValidatePage() { return ValidateControls(); }
  // The graph shows the shared curve of the selected source again.
  void RefreshPage();
  // Makes the list row's source the working control's and shows its curve or
  // that it has none; nothing for a negative row.
  void ShowSource(int row);
  // The graph's points become the shared curve of the selected source.
  void OnCurveChanged();
  // A page coming into view shows the shared curve of the input its list
  // selects, as another page may have changed it; then the default procedure.
  void OnShowWindow(WPARAM shown, LPARAM status);

  int GetPageNumber() const { return m_page; }
  const PKBrushControlParam& GetWorking() const { return m_working; }
  PKWCurveGraph* GetGraph() const { return m_graph.get(); }

private:
  uint32_t SelectedSource() const;
  void SetSourceOf(int row);

  int32_t m_page;
  PKBrushControlParam m_allowed;
  PKBrushControlParam m_working;
  std::unique_ptr<PKWCurveGraph> m_graph;
};

}  // namespace PKTOOL
