// The dialog through which the layer commands ask for the layer to be made: a
// new layer (modes 0, 1, 8), the layer several are merged into (2, 3, 4, 7)
// or the layer one is converted into (5, 6). The choices live in the embedded
// new-layer panel; the dialog adds the hint line, the title and, for merging
// and converting, whether the source layers are kept.
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWindow.h"
#include "PKWNewLayerCtrl.h"

namespace PKTOOL {

struct PKNewLayerRecord {
  KxLength width;
  KxLength height;
  int32_t resolutionLimit = 600;
  int32_t mode = 0;
  int32_t purpose = 0;
};

class PKWNewLayerDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int {
    kTemplateId = 314, kHintNewId = 1494, kHintMergeId = 1493, kHintConvertId = 1498, kKeepSourceId = 1015,
    kPlaceId = 1608, kPanelId = 1000,
  };

  explicit PKWNewLayerDlg(const PKNewLayerRecord& record);
  ~PKWNewLayerDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;

  void SetKind(int32_t kind);
  KxString GetName() const { return m_ctrl.GetName(); }
  int32_t GetKeepSource() const { return m_nMode == 6 ? 1 : m_bKeepSource; }

  // The embedded panel: callers preset and read its settings directly.
  PKWNewLayerCtrl m_ctrl;

 private:
  int32_t m_nMode;
  int32_t m_bKeepSource;
};

}  // namespace PKTOOL
