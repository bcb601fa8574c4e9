// The layer an image being placed becomes ("图层设置", the second tab of the
// transform palette for a plain image import): a raster or a template layer,
// its resolution, colour depth, print attribute, colour reduction or
// binarisation method and threshold (the embedded new-layer panel), and
// whether white is pasted as transparent. Changes that the preview shows go
// into the page's import job at once and the job renders the image again;
// decide writes everything into the job before the numeric page places the
// image. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "KxWButton.h"
#include "PKLayerTypes.h"
#include "PKWNewLayerCtrl.h"
#include "PKWPropertyChildDlg.h"

namespace PKTOOL {

class PKImageTransformer;
struct _IMPORTSETTINGS;

class PKWTransformLayerDlg : public PKWPropertyChildDlg {
 public:
  enum : UINT { kTemplate = 887 };
  enum : int { kPanelPlace = 1608, kWhiteTransparent = 1274, kPanelId = 1014 };
  // The layer kinds the panel offers here.
  enum : int32_t { kRasterItem = kUiKindRasterV3, kTemplateItem = kUiKindTemplate };

  PKWTransformLayerDlg();
  ~PKWTransformLayerDlg() override;

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  int IsModified() override { return modified; }
  // Only the first call acts: decide writes the settings into the job. Always 1.
  int OnClose(int result) override;
  void OnEditReturn(HWND edit) override;

  // The job (null: none) and the page's size and resolution for the panel.
  void SetJob(PKImageTransformer* job, const KxLength& width, const KxLength& height, int32_t resolution);
  // Everything the page shows into the job.
  void ApplyToJob();
  void SetModified(int flag) { modified = flag; }
  // The transform ended elsewhere: the page no longer touches the job.
  void Release() { job = nullptr; }

  // ---- Handlers (also driven by the tests) ----
  void OnSettingsChanged();
  void OnThresholdChanged();
  void OnClickedWhiteTransparent();

  PKWNewLayerCtrl& Panel() { return panel; }
  KxWButton& WhiteTransparent() { return whiteTransparent; }

 private:
  // The seven words the page starts from: the job's while an action plays
  // back, else the user's import defaults.
  void StartingSettings(_IMPORTSETTINGS& out) const;
  // The job renders the image again; the page view repaints (relayout 1 also
  // lays it out again).
  void Render(int relayout);
  int IsTemplate() const { return panel.m_nTypeCode != 5; }

  PKWNewLayerCtrl panel;
  KxWButton whiteTransparent;
  int32_t modified = 0;
  int32_t closed = 0;
  PKImageTransformer* job = nullptr;
};

}  // namespace PKTOOL
