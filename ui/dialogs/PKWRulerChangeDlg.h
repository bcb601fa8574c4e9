// Asks how the rulers of a ruler layer are drawn as lines: into the drawing
// layer that holds the ruler layer, or into a new raster layer of a chosen
// name and resolution or a new vector layer of a chosen name; the line width
// in millimetres; whether the ruler layer stays afterwards. The form for
// drawing along the selected rulers also offers the current layer.
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWindow.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

class PKWRulerChangeDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int {
    kTemplateId = 516, kTargetId = 1048, kNameId = 1011, kResolutionId = 1007, kWidthId = 1072, kKeepId = 1015,
    kKindLabelId = 1115, kOnCurrentId = 1225, kOnNewId = 1226,
  };
  // The targets: the holder layer, the current layer, a new raster layer, a new vector layer.
  enum : int32_t {
    kTargetHolder = kUiKindRaster, kTargetCurrent = kUiKindDraft, kTargetRaster = kUiKindRasterV3,
    kTargetVector = kUiKindVector,
  };

  // holderAllowed offers the holder layer; keepForced ticks the keep box and
  // locks it (a locked ruler layer cannot go). A new raster and a new vector
  // layer are always offered.
  PKWRulerChangeDlg(int holderAllowed, int keepForced);
  // The full form: the holder when holderAllowed, the current layer unless
  // currentExcluded, and the new layers; the resolution
  // starts as given.
  PKWRulerChangeDlg(int32_t resolution, int currentExcluded, int holderAllowed, int keepForced);
  ~PKWRulerChangeDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Values shown when the dialog opens and read back by OK.
  int32_t m_target = kTargetRaster;
  int32_t m_resolution = 600;
  KxString m_name;
  double m_widthMm = 1.0;
  int32_t m_keep = 1;
  // Set by OK: 1 for a new layer.
  int32_t m_newLayer = 1;

  KxLength GetLineWidth() const { return KxLength(m_widthMm, KxLength::kUnitMillimeter, 9600.0); }

private:
  int ChosenTarget() const;
  // The name, resolution and keep controls as the chosen target allows.
  void EnableForTarget(int target) const;

  int m_holderAllowed;
  int m_keepForced;
  int m_currentAllowed = 0;
  KxWEdit m_nameEdit, m_widthEdit;
};

}  // namespace PKTOOL
