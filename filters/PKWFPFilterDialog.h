// The settings dialogs of the framework filters: modeless dialogs run in their own loop,
// with a live preview fed to the filtering in time slices by a window timer, OK and Cancel
// reported through the filter record, and the window's place remembered in the filter's
// "dialog.fpf". PKWFPDistortionDialog adds the value rows and radio groups the
// distortion filters' dialogs are made of.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxRect.h"
#include "PKWFPValueControl.h"
#include "PKWModelessDlg.h"

class PKFPFiltering;

class PKFPFilterDialog {
 public:
  explicit PKFPFilterDialog(PKFPFiltering* filtering) : m_filtering(filtering) {}
  virtual ~PKFPFilterDialog() = default;
  // Defaults, then the items of "dialog.fpf" when the current process can read it.
  void LoadState();
  void SaveState(const KxRect& window);

  PKFPFiltering* m_filtering;
  KxRect m_rect;
  double m_real = 100.0;
  uint8_t m_byte = 0;
  int32_t m_int = -1;
};

class PKWFPFilterDialog : public PKFPFilterDialog, public PKWModelessDlg {
 public:
  static constexpr UINT_PTR kPreviewTimer = 1;

  PKWFPFilterDialog(int templateId, int iconId, PKFPFiltering* filtering);
  UINT GetTemplateId() override { return static_cast<UINT>(m_templateId); }
  const PkDialogTemplate* GetTemplate() override;

  int BeginLoop();
  int EndOk();
  int EndCancel();
  int OnOK() override { return EndOk(); }
  int OnCancel() override { return EndCancel(); }
  virtual void SaveState();
  void StartPreview(int slice, int progressId);
  void ResumePreview();
  void OnPreviewTimer();
  void PlaceAndShow();
  // An edit change of a bound value control: the parameter takes the edit's value.
  int OnValueEdit(PKWFPValueControl& control, int id, int code);

 protected:
  int m_templateId;
  int m_iconId;
  int m_slice = 100;
  UINT_PTR m_timer = 0;
};

class PKWFPDistortionDialog : public PKWFPFilterDialog {
 public:
  PKWFPDistortionDialog(int templateId, PKFPFiltering* filtering) : PKWFPFilterDialog(templateId, 0, filtering) {}
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  PKWFPValueControl* FindControl(int editId);

 protected:
  void AddValue(int labelId, int editId, int buttonId, int tag);
  // A radio button of a group: clicking it sets pair (tag, first, value).
  void AddRadio(int id, int tag, int first, int value, bool firstOfGroup);
  // A push button of the filter (notification 0 from it).
  virtual void OnButton(int id);

 private:
  struct Radio {
    int id, tag, first, value;
    bool firstOfGroup;
  };
  std::vector<std::unique_ptr<PKWFPValueControl>> m_values;
  std::vector<Radio> m_radios;
};

class PKWFPPolarCdFilterDialog : public PKWFPDistortionDialog {
 public:
  explicit PKWFPPolarCdFilterDialog(PKFPFiltering* filtering);
};
class PKWFPSimpleWaveFilterDialog : public PKWFPDistortionDialog {
 public:
  explicit PKWFPSimpleWaveFilterDialog(PKFPFiltering* filtering);
};
class PKWFPSpiralFilterDialog : public PKWFPDistortionDialog {
 public:
  explicit PKWFPSpiralFilterDialog(PKFPFiltering* filtering);
};
class PKWFPZigzagFilterDialog : public PKWFPDistortionDialog {
 public:
  explicit PKWFPZigzagFilterDialog(PKFPFiltering* filtering);
};
class PKWFPWaveformFilterDialog : public PKWFPDistortionDialog {
 public:
  explicit PKWFPWaveformFilterDialog(PKFPFiltering* filtering);

 protected:
  void OnButton(int id) override;
};
