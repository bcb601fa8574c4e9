// The Gaussian blur dialog: a long-lived modeless dialog that blurs the
// current raster layer of a page (raster, raster V3, or a grey tone layer)
// by a range in millimetres. With preview on it blurs progressively, block
// by block on a timer, either a reduced copy of the layer made at the page's
// lowest resolution (low precision, cheap on fine layers) or the layer
// itself (high precision). OK blurs the layer itself (unless the preview
// already shows the finished result) and stores one undo step; Cancel puts
// the layer back from the page's backup. Settings only: OK only keeps the
// range. The same object also blurs without being shown, for the command's
// playback. User-interface thread only.
#pragma once

#include <memory>

#include "KxWComboBox.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKSharpOffBlur.h"
#include "PKWModelessDlg.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

class PKWSharpOffFilterDlg : public PKWModelessDlg {
 public:
  enum : int {
    kTemplateId = 845,
    kRangeId = 1437,
    kRangeButtonId = 1438,
    kPrecisionId = 1436,
    kPreviewId = 1359,
  };
  enum : UINT_PTR { kTimerId = 16100 };
  enum : uint32_t { kHighPrecisionString = 15310, kLowPrecisionString = 15312, kHistoryName = 15420 };

  PKWSharpOffFilterDlg();
  ~PKWSharpOffFilterDlg() override;
  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int OnCancel() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The area, the converted image and a new blur work for layer (the box
  // mode and blur range as set); 0 when the layer has nothing to blur.
  int PrepareBuffers(PKLayer* layer);
  // preview 1: the progressive run on the timer; 0: the whole blur at once.
  // Box size -1: the Gaussian kernel of the blur range. 1 when it ran.
  int RunBlur(int preview, int boxSize);
  // Blurred pixels of rect from converted into target's layer (null: the
  // layer being worked on), dithered to its depth, inside the selection.
  void WriteBack(KxVOffscreen* target, KxVOffscreen* converted, PKLayer* layer, const KxRect& rect);
  // Drops the work, the converted image and the reduced layer (taken out of
  // the page); showTarget 1 shows the target layer again.
  void ReleaseBuffers(int showTarget);
  double GetBlurRange() const { return m_dBlurRange; }

  // The blur without the dialog, as the command plays a recorded step: the
  // current layer of page at the blur range as one undo step. 1 when a step
  // was stored; a layer with nothing to blur changes nothing.
  int BlurCurrentLayer(PKPageDocument* page);
  // The page is about to be deleted: a run on it ends without touching the
  // page again and the dialog keeps nothing of it (null: whatever page).
  void ForgetPage(PKPageDocument* page);

  PKLayer* GetTargetLayer() const { return m_pTarget; }
  PKLayer* GetReducedLayer() const { return m_pReduced; }
  int IsUsingReduced() const { return m_bUseReduced; }
  int IsPreviewRunning() const { return m_blur.IsPreviewRunning(); }

  double m_dBlurRange = 2.0;    // millimetres
  int32_t m_bSettingsOnly = 0;  // OK only keeps the range
  int32_t m_bBoxMode = 0;
  // The page to work on; null: the active page when the dialog starts.
  PKPageDocument* m_pPage = nullptr;

 protected:
  // The active page document (null without a page window).
  virtual PKPageDocument* ActivePage();

 private:
  struct ImageDeleter {
    void operator()(KxVOffscreen* image) const;
  };

  PKLayer* WorkLayer() const;
  void MakeReducedLayer();
  void ShowReduced(bool reduced);
  // The target's image from the page's backup (when the backup holds it at
  // the same size and resolution).
  void RestoreTarget();
  void RestoreReduced();
  void Repaint();
  void ReadRange();
  // Blur, preview on or not, from the controls' state.
  void OnPreviewBox();
  void OnPrecisionChange();
  void OnRangeChanged();
  using PKWModelessDlg::OnTimer;
  void OnTimer();
  // The finished blur of the target as one undo step; failures are dropped.
  int StoreUndoStep();
  void StopTimer();
  // After a run: the page and its layer are the next run's to choose; a
  // dialog that lives on keeps no pointer into a page that may close.
  void DropPage();

  PKSharpOffBlur m_blur{nullptr};
  PKLayer* m_pTarget = nullptr;   // not owned
  PKLayer* m_pReduced = nullptr;  // owned through the page while it lives there
  int32_t m_bUseReduced = 0;
  int32_t m_bPreview = 0;
  // The range the running or finished preview shows (-1: none).
  double m_dPreviewRange = -1.0;
  std::unique_ptr<KxVOffscreen, ImageDeleter> m_savedReduced;

  KxWEdit m_rangeEdit;
  KxWFlatButton m_rangeButton{KxWFlatButton::kImageLeft};
  KxWPopupSlider m_rangeSlider;
  KxWComboBox m_precision;
};

}  // namespace PKTOOL
