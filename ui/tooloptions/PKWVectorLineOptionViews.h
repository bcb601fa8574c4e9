// The option views of the tools that edit the strokes of vector layers: the
// line width tool (thicken or thin by a width, enlarge or reduce by a ratio,
// or one constant width) and the line smoothing tool (connect, smooth, remove
// specks), both under the area tools' effect shape and size; and the line
// push tool (which ends stay fixed, its reach and grip, and the magnet).
#pragma once

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKOptionViewControls.h"
#include "PKWFilterToolOptionView.h"

namespace PKTOOL {

class PKLineVolumeParam;
class PKVectorPushParam;
class PKVectorSmoothParam;

class PKWVectorLineVolumeOptionView : public PKWFilterToolOptionView {
public:
  enum : UINT { kTemplate = 908 };
  enum : int { kModeCount = 5, kWholeLine = 1392 };
  // Radio, edit and popup of each mode 0-4.
  static const int kModeRadios[kModeCount], kModeEdits[kModeCount], kModePopups[kModeCount];

  PKWVectorLineVolumeOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  PKFilterToolParam* GetToolParam(PKTool* tool) const override;

  KxWEdit& ModeEdit(int mode) { return m_rows[mode].edit; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKLineVolumeParam* Volume() const;
  // The mode's radio checked and its row enabled, every other not.
  void ShowMode(int mode);

  PKOptionValueRow m_rows[kModeCount];
};

class PKWVectorSmoothOptionView : public PKWFilterToolOptionView {
public:
  enum : UINT { kTemplate = 941 };
  enum : int { kUseConnect = 1352, kUseSmooth = 1353, kUseDust = 1354, kConnectPower = 1356, kSmoothPower = 1357,
               kDustSize = 1355, kWholeLine = 1392, kRowCount = 3 };
  static const int kChecks[kRowCount], kEdits[kRowCount], kPopups[kRowCount];

  PKWVectorSmoothOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  PKFilterToolParam* GetToolParam(PKTool* tool) const override;

  KxWEdit& RowEdit(int row) { return m_rows[row].edit; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKVectorSmoothParam* Smooth() const;

  PKOptionValueRow m_rows[kRowCount];
};

class PKWVectorPushOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 933 };
  enum : int { kPushSize = 1350, kPushSizePopup = 100, kPower = 1370, kPowerPopup = 101, kMagnetOn = 1489,
               kMagnetPower = 1490, kModeCount = 4 };
  static const int kModeRadios[kModeCount];

  PKWVectorPushOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  // The tool's push record, null when it has none.
  virtual PKVectorPushParam* GetToolParam(PKTool* tool) const;

  KxWEdit& SizeEdit() { return m_size.edit; }
  KxWEdit& PowerEdit() { return m_power.edit; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  void ShowMode(int mode);

  PKOptionValueRow m_size, m_power;
};

}  // namespace PKTOOL
