// The steps of a pending transform as an action records them: every change the
// free transform tool, the numeric transform entry and the flip commands make
// is kept in millimetres and radians, so that playing the action back repeats
// it on a page of any resolution. Consecutive changes of one drag merge into
// one item; the transform view can take items back and forward.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPointD.h"

namespace PKTOOL {

// One recorded step; the command settings records keep the same 144 bytes.
struct _TRANSFORM_ITEM {
  int32_t kind;
  int32_t anchor;  // handle kind a scale keeps fixed
  double centreX, centreY;
  double moveX, moveY;
  double angle;
  double scaleX, scaleY;
  double corners[4][2];
  int32_t fitFlags;
  int32_t keepAspect;
  int32_t scaleValue;
  int32_t lastWord;
};
static_assert(sizeof(_TRANSFORM_ITEM) == 144, "the settings records keep 144-byte steps");

class PKTransformSteps {
public:
  enum {
    kMove = 0, kRotate = 1, kScale = 2, kStart = 3, kCentre = 4, kCorners = 5, kFlipHorizontal = 6,
    kFlipVertical = 7, kFit = 8, kMoveScale = 9, kScaleValue = 10, kScaleRotate = 11
  };

  void AddMoveStep(KxPointD delta, int merge, int replace);
  void AddRotateStep(double angle, int merge, int absolute);
  void AddScaleStep(double fx, double fy, int anchor, int merge, int replace);
  void AddCentreStep(KxPointD position, int merge);
  void AddCornerStep(const KxPointD offsets[4], int merge, int replace);
  void AddScaleRotateStep(double widthRatio, double heightRatio, double angle, int anchor, int merge);
  void AddStartStep();
  void AddFitStep(int fitFlags, int keepAspect);
  void AddMoveScaleStep(KxPointD move, double fx, double fy, int anchor);
  void AddScaleValueStep(int value);
  void AddFlipHorizontalStep();
  void AddFlipVerticalStep();

  // The transform view's step back and forward.
  void UndoStep();
  void RedoStep();
  // Empties both lists (commit, cancel).
  void Clear();
  // The items from the last one that sets the frame afresh (start, fit, move
  // and scale, scale by value) to the end; all of them when there is none.
  std::vector<_TRANSFORM_ITEM> FromLastStart() const;

  const std::vector<_TRANSFORM_ITEM>& Steps() const { return steps; }
  const std::vector<_TRANSFORM_ITEM>& UndoneSteps() const { return undoneSteps; }
  int GetMergeSteps() const { return mergeSteps; }
  // A button release ends the drag: the next change opens a new item.
  void SetMergeSteps(int value) { mergeSteps = value; }

private:
  // The last item when this change merges into it; null when a new item
  // follows (mergeSteps then takes merge, or 0 after a kind change).
  _TRANSFORM_ITEM* MergeTarget(int kind, int anchor, int merge, bool anchored);
  _TRANSFORM_ITEM& Append(int kind, bool keepUndone = false);

  std::vector<_TRANSFORM_ITEM> steps;        // oldest first
  std::vector<_TRANSFORM_ITEM> undoneSteps;  // most recently taken back first
  int32_t mergeSteps = 0;
};

}  // namespace PKTOOL
