// The move-and-transform commands of the edit menu: scale, rotate, shear,
// free distortion and perspective start the interactive transform of the
// selected content with the matching handles of the free transform tool, and
// the two flips turn the content over within such a transform. The tool
// commits or cancels the transform; while an action is recorded it records
// the whole transform as one step (PKCommandTransform).
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKPageDocument;
class PKPageEditViewBase;

class PKCommandTransformZoom : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumEditZoom;
  PKCommandTransformZoom();
  int MayRunWhileBusy() override { return 1; }
  // 0 without a selection area; else 1 with the transform under way.
  int Execute(PKCommandContext* context) override;

protected:
  explicit PKCommandTransformZoom(int32_t number);
};

class PKCommandTransformRotate : public PKCommandTransformZoom {
public:
  static constexpr int32_t kNumber = kNumEditRotate;
  PKCommandTransformRotate();
};

class PKCommandTransformShear : public PKCommandTransformZoom {
public:
  static constexpr int32_t kNumber = kNumEditShear;
  PKCommandTransformShear();
};

class PKCommandTransformFree : public PKCommandTransformZoom {
public:
  static constexpr int32_t kNumber = kNumEditFree;
  PKCommandTransformFree();
};

class PKCommandTransformPerspective : public PKCommandTransformZoom {
public:
  static constexpr int32_t kNumber = kNumEditPerspective;
  PKCommandTransformPerspective();
};

// The flips: within a transform of the selected content (started here when
// none is under way) the content turns over about the frame's centre.
class PKCommandTransformInvertHorizontal : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumEditReverseHorz;
  PKCommandTransformInvertHorizontal();
  int MayRunWhileBusy() override { return 1; }
  int Execute(PKCommandContext* context) override;

protected:
  PKCommandTransformInvertHorizontal(int32_t number, int vertical);

private:
  int m_vertical = 0;
};

class PKCommandTransformInvertVertical : public PKCommandTransformInvertHorizontal {
public:
  static constexpr int32_t kNumber = kNumEditReverseVert;
  PKCommandTransformInvertVertical();
};

// The edit view's transform mode for a transform command's menu id.
int pkTransformModeOfMenu(int32_t menuId);

}  // namespace PKTOOL
