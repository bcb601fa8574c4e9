// The simple attribute page of the layer page: the layer's kind, name,
// resolution and depth, with only the name, the lock, the tone-area display
// and the two ruler settings to change. Each change is written into the layer
// at once (see PKWPropertyLayerAttrDlg for the undo step); it records no
// action step and leaves the tool's work layer alone. User-interface thread
// only.
#pragma once

#include "KxWFlatButton.h"
#include "PKWPropertyEdit.h"
#include "PKWPropertyLayerAttrDlg.h"

namespace PKTOOL {

class PKWPropertyLayerPrSDlg : public PKWPropertyLayerAttrDlg {
public:
  enum : UINT { kTemplate = 909 };

  PKWPropertyLayerPrSDlg(int32_t layerId, uint32_t flags);

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void OnEditReturn(HWND edit) override;

  void SetLayer(PKLayer* layer) override;
  int ReadControls(PKLayerProperties& record) override;
  int IsUnchanged(const PKLayerProperties& applied, const PKLayerProperties& current) const override;

protected:
  uint32_t WrittenProperties() const override { return kName | kLock | kToneArea; }

private:
  // Empty: the name shown again; else applied as a new name.
  void CommitName();
  // ReadControls, and when the record changed, ApplyToLayer.
  void Apply(int32_t historyId);
  void FillControls(const KxString& name);
  void EnableControls();
  void ShowLock(int locked);

  PKWPropertyLayerNameEdit m_name;
  KxWFlatButton m_lock;
};

}  // namespace PKTOOL
