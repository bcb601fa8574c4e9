// Asks how the frame rulers of a frame-line layer are converted: their lines
// drawn into a layer (the holder, a new raster or a new vector layer), the
// frame rulers kept as a ruler layer, panel layers made from them; the names,
// resolutions and margin of what is made and whether the source layer stays.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

class PKWFrameLineChangeDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int {
    kTemplateId = 345, kOutputRasterId = 1049, kTargetId = 1048, kLayerNameId = 1011, kResolutionId = 1007,
    kRasterStaticId = 1115, kOutputRulerId = 1050, kRulerNameId = 1012, kOutputFrameId = 1051,
    kFrameNameId = 1013, kPreviewResolutionId = 1009, kPreviewDepthId = 1595, kEachId = 1070, kSingleId = 1071,
    kMarginId = 1019, kKeepId = 1015, kMarginButtonId = 100,
  };
  // The draw targets: the layer holding the frame rulers, a new raster layer, a new vector layer.
  enum : int32_t { kTargetHolder = kUiKindRaster, kTargetRaster = kUiKindRasterV3, kTargetVector = kUiKindVector };

  // rasterOnly: only the frame lines can be drawn; holderOffered: the holder
  // layer is a target; keepForced: the source layer must stay.
  PKWFrameLineChangeDlg(int32_t pageResolution, int rasterOnly, int holderOffered, int keepForced);
  ~PKWFrameLineChangeDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Values shown when the dialog opens and read back by OK. A name the caller
  // sets before opening is shown unchanged.
  int32_t m_target = kTargetRaster;
  int32_t m_resolution;  // of the new layer (dpi)
  int32_t m_resolutionUnit = 2;
  int32_t m_previewResolution;
  int32_t m_previewDepth;
  KxString m_layerName, m_rulerName, m_frameName;
  int32_t m_keep, m_outputRaster, m_outputRuler, m_outputFrame;
  int32_t m_marginMm;
  int32_t m_single;

private:
  int ChosenTarget() const;
  void EnableAll() const;
  // A preset name, else the remembered one, else the kind's default name
  // (made unique in the active page when unique is set).
  static void ProposeName(KxString& name, const KxString& remembered, int kind, int unique);

  int m_rasterOnly, m_holderOffered, m_keepForced;
  KxWEdit m_layerNameEdit, m_rulerNameEdit, m_frameNameEdit, m_marginEdit;
  KxWPopupSlider m_marginSlider;
  KxWFlatButton m_marginButton;
};

}  // namespace PKTOOL
