// The dialogs of the line correction filters: line edit for vector layers
// (smoothing and joining strengths, whole lines), line edit for raster layers
// (smoothing strength, joining width, the colour of the lines to join and of
// the joins) and line width (five methods, each with its value, and whole
// lines). Each value is an edit with a popup slider opened by the flat button
// beside it. The settings go in and come out through the command's record.
#pragma once

#include <cstdint>

#include "KxWDialogImplT.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKCommandSettingsDataFilterLineVolume;
class PKCommandSettingsDataFilterModifyLine;

// One value: the edit, its popup slider and the button that opens it.
struct PKLineValueControl {
  PKLineValueControl() : button(KxWFlatButton::kPopup) {}
  // step 0: whole numbers; unit may be null.
  void Init(double step, double minimum, double maximum, double fallback, const char* format, const char* unit,
            double value);
  void Enable(int on);
  double Real();
  int Int();

  KxWEdit edit;
  KxWPopupSlider slider;
  KxWFlatButton button;
};

// The frame of the three: template by id from the dialogs' resources, the
// framework controls' messages reflected to them.
class PKWLineFilterDlgBase : public KxWDialogImplT<KxWindow> {
 public:
  UINT GetTemplateId() override { return m_nTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

 protected:
  explicit PKWLineFilterDlgBase(UINT templateId) : m_nTemplateId(templateId) {}
  // A button click; 1 when handled.
  virtual int OnClicked(int id) = 0;
  int IsChecked(int id) const;
  void Check(int id, int on);
  void EnableItem(int id, int on);

 private:
  UINT m_nTemplateId;
};

class PKWModifyLineVectorDlg : public PKWLineFilterDlgBase {
 public:
  enum : int {
    kTemplateId = 967,
    kSmoothId = 1353, kSmoothEditId = 1357, kSmoothButtonId = 1527,
    kJoinId = 1352, kJoinEditId = 1356, kJoinButtonId = 1526,
    kWholeLineId = 1392,
  };
  PKWModifyLineVectorDlg() : PKWLineFilterDlgBase(kTemplateId) {}

  void SetSettings(const PKCommandSettingsDataFilterModifyLine& settings);
  void GetSettings(PKCommandSettingsDataFilterModifyLine& settings) const;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;

  int32_t m_nSmoothing = 1;
  int32_t m_nSmoothStrength = 4;
  int32_t m_nJoining = 1;
  int32_t m_nJoinStrength = 4;
  int32_t m_nWholeLine = 0;

 protected:
  int OnClicked(int id) override;

 private:
  void UpdateOK();
  PKLineValueControl m_smooth, m_join;
};

class PKWModifyLineRasterDlg : public PKWLineFilterDlgBase {
 public:
  enum : int {
    kTemplateId = 968,
    kSmoothId = 1353, kSmoothEditId = 1357, kSmoothButtonId = 1527,
    kJoinId = 1352, kWidthEditId = 1528, kWidthButtonId = 1529,
    kFirstReferenceId = 1531, kFirstDrawId = 1213,
  };
  explicit PKWModifyLineRasterDlg(int whiteAllowed) : PKWLineFilterDlgBase(kTemplateId), m_bWhite(whiteAllowed) {}

  void SetSettings(const PKCommandSettingsDataFilterModifyLine& settings);
  void GetSettings(PKCommandSettingsDataFilterModifyLine& settings) const;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;

  int32_t m_nSmoothing = 1;
  int32_t m_nSmoothStrength = 5;
  int32_t m_nJoining = 1;
  double m_dJoinWidth = 0.2;  // mm
  int32_t m_nReferenceColor = 0;  // 0 black, 1 white, 2 transparent
  int32_t m_nDrawColor = 0;
  // A colour button: row 0 reference, 1 drawing; index 0 black, 1 white, 2 transparent.
  KxWFlatButton& ColorButton(int row, int index) { return m_colors[row][index]; }

 protected:
  int OnClicked(int id) override;

 private:
  void UpdateOK();
  void EnableJoining(int on);
  // The checked one of a row of three colour buttons (0..2), -1 when none.
  int CheckedColor(int row) const;
  void CheckColor(int row, int index);

  int m_bWhite;
  PKLineValueControl m_smooth, m_width;
  KxWFlatButton m_colors[2][3];
};

class PKWLineVolumeDlg : public PKWLineFilterDlgBase {
 public:
  enum : int { kTemplateId = 969, kWholeLineId = 1392 };
  // The radio button, edit and slider button of each method, in method order.
  static constexpr int kRadioIds[5] = {1500, 1506, 1501, 1563, 1502};
  static constexpr int kEditIds[5] = {1503, 1508, 1504, 1564, 1505};
  static constexpr int kButtonIds[5] = {1530, 1531, 1528, 1532, 1529};

  explicit PKWLineVolumeDlg(int vectorLayer) : PKWLineFilterDlgBase(kTemplateId), m_bVector(vectorLayer) {}

  void SetSettings(const PKCommandSettingsDataFilterLineVolume& settings);
  void GetSettings(PKCommandSettingsDataFilterLineVolume& settings) const;
  void BindControls() override;
  int OnInitDialog() override;
  int OnOK() override;
  // Only the chosen method's value can be edited.
  void EnableMode(int method);

  int32_t m_nType = 0;
  double m_dValues[5] = {0.1, 0.1, 1.2, 0.8, 0.5};  // thicken, thin (mm), enlarge, reduce, constant width (mm)
  int32_t m_nWholeLine = 0;

 protected:
  int OnClicked(int id) override;

 private:
  int m_bVector;
  PKLineValueControl m_values[5];
};

}  // namespace PKTOOL
