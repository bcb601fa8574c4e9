// The option views of the brush-shaped area tools (image smoothing, dust,
// speed lines, and the vector smoothing and line-volume tools): the base
// shows the area shape (round or square pen head, lasso, polygon lasso,
// rectangle), the head size with its slider, pen pressure and whether the
// size is one on the screen; each view adds its tool's own values.
#pragma once

#include <cstdint>
#include <memory>

#include "KxWControl.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

class PKWFPValueControl;

namespace PKTOOL {

class PKDustParam;
class PKFilterToolParam;
class PKImageSmoothParam;
class PKSpeedParam;

class PKWFilterToolOptionView : public PKWToolOptionView {
public:
  enum : int { kShapeCount = 8, kHeadSize = 1350, kPressure = 1351, kShowSize = 1391, kHeadSizePopup = 100 };
  // The shape buttons in table order with their head types.
  static const int kShapeIds[kShapeCount];
  static const uint32_t kShapeTypes[kShapeCount];


  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  // The tool's area-tool record, null when it has none.
  virtual PKFilterToolParam* GetToolParam(PKTool* tool) const;

  // The button of the head type checked, the others not; the size row and
  // the boxes enabled as the type allows (other values change nothing).
  void UpdateHeadTypeButtons(uint32_t headType);

  const KxWFlatButton& ShapeButton(int index) const { return m_shapes[index]; }
  KxWEdit& HeadSizeEdit() { return m_headSize.edit; }
  const KxWFlatButton& HeadSizePopup() const { return m_headSize.popup; }

protected:
  PKWFilterToolOptionView(int viewKind, UINT templateId);
  PKFilterToolParam* Param() const { return GetToolParam(tool); }
  // The base's message handling; 1 when handled.
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  KxWFlatButton m_shapes[kShapeCount];
  PKOptionValueRow m_headSize;
};

// The image smoothing tool: the strength 1 to 5.
class PKWImageSmoothOptionView : public PKWFilterToolOptionView {
public:
  enum : UINT { kTemplate = 843 };
  enum : int { kLevel = 1433, kLevelPopup = 200 };

  PKWImageSmoothOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  PKFilterToolParam* GetToolParam(PKTool* tool) const override;

  KxWEdit& LevelEdit() { return m_level.edit; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKOptionValueRow m_level;
};

// The dust tool: the largest speck removed and which parts are the target.
class PKWDustToolOptionView : public PKWFilterToolOptionView {
public:
  enum : UINT { kTemplate = 842, kStringTransparent = 1604, kStringOpaque = 1605 };
  enum : int { kDustSize = 1322, kMode = 1432, kDustSizePopup = 101 };

  PKWDustToolOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  PKFilterToolParam* GetToolParam(PKTool* tool) const override;

  KxWEdit& DustSizeEdit() { return m_dustSize.edit; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKOptionValueRow m_dustSize;
  KxWControl m_mode;
};

// The speed line tool: a fixed direction and length (each with its switch),
// the scatter of the length, the spacing and its scatter.
class PKWSpeedToolOptionView : public PKWFilterToolOptionView {
public:
  enum : UINT { kTemplate = 965 };
  enum : int { kUseDirection = 1484, kUseLength = 1352 };
  enum : int { kDirection = 0, kLength = 1, kLengthDisorder = 2, kSpacing = 3, kSpacingDisorder = 4, kValueCount = 5 };

  PKWSpeedToolOptionView();
  ~PKWSpeedToolOptionView() override;

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  // The speed record only when the tool's record is an area-tool record.
  PKFilterToolParam* GetToolParam(PKTool* tool) const override;
  // The switches and rows enabled as the head type and the switches allow.
  void UpdateSpeedControls();

  PKWFPValueControl& Value(int index) { return *m_values[index]; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKSpeedParam* Speed() const;
  void EnableRow(int index, bool enable);

  std::unique_ptr<PKWFPValueControl> m_values[kValueCount];
};

}  // namespace PKTOOL
