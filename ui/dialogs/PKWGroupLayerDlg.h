// Asks how the selected layers are grouped: into a compressed group or a
// panel frame group, under which name, with which preview resolution and
// depth, and for a panel frame whether it covers the image bounds plus a
// margin or the whole page.
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"

namespace PKTOOL {

struct PKGroupLayerRecord {
  KxLength width;
  KxLength height;
  int32_t compressedDefault = 1;
  int32_t frameAllowed = 1;
  int32_t options = 0;  // bit 0: Cancel disabled
};

class PKWGroupLayerDlg : public KxWDialogImplT<KxWindow> {
 public:
  enum : int {
    kTemplateId = 316, kNameId = 1011, kResolutionId = 1007, kDepthId = 1258, kCompressedId = 1016,
    kFrameId = 1017, kImageAreaId = 1018, kWholePageId = 1020, kMarginId = 1019, kMarginLabelId = 1235,
    kMarginButtonId = 100,
  };
  static constexpr uint32_t kAlertLowMemory = 0xD0000818u;

  explicit PKWGroupLayerDlg(const PKGroupLayerRecord& record);
  ~PKWGroupLayerDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  virtual void ClearCombos();

  const KxString& GetName() const { return m_strName; }
  void SetName(const KxString& name) { m_strName = name; }
  KxLength GetMarginLength() const;

  void OnCompressedChosen();
  void OnFrameChosen();
  void LoadKindDefaults(int32_t kind);
  int FindResolutionItem(int32_t resolution) const;
  int FindDepthItem(int32_t depth) const;
  // Bytes the preview of the page would take, doubled; 0 when nothing is asked.
  uint64_t PreviewMemoryEstimate() const;

  KxString m_strName;
  int32_t m_nResolution = 300;
  int32_t m_nDepth = 2;
  int32_t m_nFrameArea = 1;
  int32_t m_nGroupKind = 0;
  int32_t m_nMargin = 0;  // mm; starts from the "PrefRulerFrameMargin" preference

 private:
  void EnableFrameControls(bool on) const;
  int ChosenKind() const;

  PKGroupLayerRecord m_record;
  KxWEdit m_name, m_margin;
  KxWPopupSlider m_marginSlider;
  KxWFlatButton m_marginButton;
};

}  // namespace PKTOOL
