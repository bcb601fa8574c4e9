// What the tone-filter dialogs (brightness and contrast, levels, tone curve,
// threshold, posterize) share. Each is a long-lived modeless dialog that
// runs in one of three ways:
// - for its command: a looped modeless dialog that disables the rest of the
//   program; with preview on it shows the filter on the current layer of the
//   active page (always from the page's backup of the layer), Cancel puts the
//   backup back, OK applies the filter as one undo step (not a second time
//   when the preview already shows it);
// - settings only (a recorded step's settings are edited): the values are
//   edited and the page is left as it was;
// - for a client, the filter page of the transform palette, which edits one
//   step of its filter chain with the dialog: every change is reported to
//   the client as the step's block, nothing is applied to a layer, and only
//   the palette that opened the dialog is disabled while it is open.
// Preview is off at every opening. User-interface thread only.
#pragma once

#include "PKPixelFilter.h"
#include "PKWModelessDlg.h"

class KxWEdit;

namespace PKTOOL {

class PKPageDocument;

// The client of a dialog that edits a chain step: block is the step's new
// settings (null: the step goes back to what it was, on a cancel or when
// preview is turned off); final is 1 for a change seen in the preview, 0 for
// the confirmed settings.
class PKFilterStepClient {
 public:
  virtual void StepSettingsChanged(const _ADJUSTPARAM* block, int final) = 0;

 protected:
  ~PKFilterStepClient() = default;
};

class PKWFilterAdjustDlg : public PKWModelessDlg {
 public:
  enum { kPreviewId = 1359 };

  // The client that edits a chain step with the dialog; null when it runs for its command.
  void SetClient(PKFilterStepClient* client) { m_pClient = client; }
  PKFilterStepClient* GetClient() const { return m_pClient; }

  int OnInitDialog() override;
  int OnOK() override;
  int OnCancel() override;
  // The closing step, run on WM_DESTROY.
  void OnDestroy();
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int32_t m_bPreview = 0;       // the preview box
  int32_t m_bSettingsOnly = 0;  // OK only keeps the values

 protected:
  // The page previews and applies go to: the active page document, null when
  // no page window is open.
  virtual PKPageDocument* GetPage();
  // The dialog's own opening steps (controls and values), before the loop starts.
  virtual void InitValues() {}
  // Runs the preview: reports the block to the client, else filters the page.
  virtual void Preview() = 0;
  // OK without a client in normal mode: the filter's operation with undo,
  // told whether the preview already shows the result.
  virtual void ApplyOk(PKPageDocument* page) = 0;
  // OK with a client: the preview once when it is off (the block is filled
  // there), then the confirmed block.
  virtual void ClientOk();
  // The block reported to the client.
  virtual const _ADJUSTPARAM* ClientBlock() { return nullptr; }
  // Reads the controls into the values before OK decides (settings only and normal mode).
  virtual void ReadControls() {}
  // The dialog's own closing, after the protocol's (its window is going).
  virtual void OnClosed() {}
  // The dialog's own messages, after the ones the protocol handles.
  virtual int OnFilterMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return 0;
  }

  // An edit's integer: 1 when its text parses and lies within min..max;
  // value then holds it, else the nearest end of the range for a number
  // outside it and the fallback for a text that is no number.
  static int ReadEditInt(KxWEdit& edit, int minimum, int maximum, int fallback, int* value);
  // Preview when the box is on (the step after every change of a value).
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

  PKFilterStepClient* m_pClient = nullptr;
  // Set once OK or Cancel decided: the focus leaving an edit while the
  // window goes previews nothing more.
  int32_t m_bClosing = 0;

 private:
  // The palette window an attached dialog disables and enables again: the
  // transform palette's when it is visible, else the property palette's.
  static HWND AttachedPaletteWindow();
  void OnPreviewBox();
  void ShowFailure();
};

}  // namespace PKTOOL
