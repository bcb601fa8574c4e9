// The filters of an image being placed ("滤镜", the third tab of the transform
// palette): up to eight rows, each a filter kind and its "设置..." button,
// chained over the placed image. Every change goes into the page's import job
// at once, which renders the image again from its saved pixels; decide and
// cancel of the palette have nothing left to do here.
//
// A row's settings are edited in the application's kept tone-filter dialog of
// its kind, with this page as the dialog's client. The page never outlives
// that attachment: closing or deleting the page detaches the dialog and
// closes it, so a dialog left open never calls a page that is gone.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxWButton.h"
#include "KxWComboBox.h"
#include "PKPixelFilter.h"
#include "PKWFilterAdjustDlg.h"
#include "PKWPropertyChildDlg.h"

namespace PKTOOL {

class PKImageTransformer;

class PKWTransformFilterDlg : public PKWPropertyChildDlg, public PKFilterStepClient {
 public:
  enum : UINT { kTemplate = 938 };
  enum : int { kRows = 8, kFirstList = 1499, kFirstButton = 1500 };
  // The filter kinds: the list's item index and the job row's kind word.
  enum : int { kNone = 0, kContrast = 1, kToneCurve = 2, kInvert = 3, kPosterize = 4, kAutoContrast = 5, kLevels = 6 };

  PKWTransformFilterDlg();
  ~PKWTransformFilterDlg() override;

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  int IsModified() override { return modified; }
  // Only the first call acts: the open settings dialog is let go. Always 1.
  int OnClose(int result) override;

  // The job whose rows the page edits (null: none); its rows are read now.
  void SetJob(PKImageTransformer* job);
  // The open row's settings from its dialog: preview 1 shows record, preview
  // 0 commits it, a null record puts the committed one back. 1 when the job's
  // row changed (the image was rendered again), else 0.
  int ApplyRecord(const _ADJUSTPARAM* record, int preview);
  void SetModified(int flag) { modified = flag; }
  // The transform ended elsewhere: the job is gone and an open settings
  // dialog is let go without touching it.
  void Release() {
    job = nullptr;
    LetGoOfSettings();
  }

  // ---- Handlers (also driven by the tests) ----
  void OnKindChanged(int row);
  void OpenSettings(int row);

  // ---- PKFilterStepClient ----
  void StepSettingsChanged(const _ADJUSTPARAM* block, int final) override { ApplyRecord(block, final); }

  int GetRowKind(int row) const { return row >= 0 && row < kRows ? kinds[row] : kNone; }
  int GetOpenRow() const { return openRow; }
  const _ADJUSTPARAM& GetCommitted(int row) const { return committed[row]; }
  KxWComboBox& List(int row) { return lists[row]; }
  // The settings dialog open for this page, or null.
  PKWFilterAdjustDlg* GetSettingsDialog() const { return settings; }

  // 1 when a and b agree in every field the job keeps.
  static int SameKept(const _ADJUSTPARAM& a, const _ADJUSTPARAM& b);

 private:
  // The job renders again and the page's windows are redrawn.
  void Render();
  // The settings dialog stops calling this page and closes.
  void LetGoOfSettings();

  KxWComboBox lists[kRows];
  KxWButton buttons[kRows];
  PKImageTransformer* job = nullptr;
  int32_t openRow = -1;
  int32_t kinds[kRows] = {};
  _ADJUSTPARAM committed[kRows];
  int32_t modified = 0;
  int32_t closed = 0;
  PKWFilterAdjustDlg* settings = nullptr;  // not owned: the application's kept dialog
};

}  // namespace PKTOOL
