// What the dust filter's dialogs share: the speck size in millimetres (an
// edit with a popup slider), the preview box and the colour codes of the
// specks and of what replaces them. A long-lived modeless dialog run in its
// own loop with the rest of the program disabled: with preview on it shows
// the filter on the current layer of the active page (always from the page's
// backup of the layer), Cancel puts the backup back, OK applies the filter as
// one undo step (not a second time when the preview already shows it). In
// settings-only mode (a recorded step's settings are edited) OK only keeps
// the values. Preview is off at every opening. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWModelessDlg.h"

namespace PKTOOL {

class PKPageDocument;

class PKWDustEntBaseDlg : public PKWModelessDlg {
 public:
  enum : int { kSizeId = 1322, kSizeButtonId = 1321, kPreviewId = 1359 };

  PKWDustEntBaseDlg();
  ~PKWDustEntBaseDlg() override;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  int OnCancel() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // The size from the edit, then the dust removal on the page (from the backup).
  void RunPreview();

  double m_dSize = 0.2;         // mm
  int32_t m_bPreview = 0;       // the preview box
  int32_t m_bSettingsOnly = 0;  // OK only keeps the values
  uint8_t m_dustColour = 3;     // a 2-bit code: black
  uint8_t m_drawColour = 0;     // transparent
  // The size the last OK kept (the whole run of the program); each opening starts from it.
  static inline double s_lastSize = 0.2;

 protected:
  // The page previews and applies go to: the active page document, null when no page window is open.
  virtual PKPageDocument* GetPage();
  // Whether the page's current layer is a vector layer (no backup, no preview).
  bool CurrentLayerIsVector();
  // The preview again when its box is on (after a value changed).
  void PreviewIfOn();
  // Puts the page's backup back into the current layer and redraws.
  void RestorePage();
  // Runs an operation that may throw; a failure is shown and answers false.
  template <class F>
  bool Guarded(F f) {
    try {
      f();
      return true;
    } catch (...) {
      ShowFailure();
      return false;
    }
  }

  KxWEdit m_sizeEdit;
  KxWFlatButton m_sizeButton;
  KxWPopupSlider m_sizeSlider;
  // Set once OK or Cancel decided: the focus leaving the edit previews nothing more.
  int32_t m_bClosing = 0;

 private:
  void ReadSize();
  void ShowFailure();
};

}  // namespace PKTOOL
