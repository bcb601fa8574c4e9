/*
 * Keeps the transform steps and decides for each change whether it extends the last item or opens
 * a new one. The methods that serve a drag ask MergeTarget first and write into the item it
 * returns, or into a fresh one from Append. Steps that set the frame afresh put mergeSteps back to
 * 0, so the next change opens its own item. Undo and redo move items between the end of steps and
 * the front of undoneSteps.
 */
#include "PKTransformSteps.h"

namespace PKTOOL {

_TRANSFORM_ITEM* PKTransformSteps::MergeTarget(int kind, int anchor, int merge, bool anchored) {
  // Merging needs two calls with merge 1: the first finds mergeSteps 0, stores 1 and opens an
  // item, the second of the same kind lands in it. Scales must also share their anchor, since
  // factors about different fixed points do not combine into one.
  if (mergeSteps == 1 && merge == 1 && !steps.empty()) {
    _TRANSFORM_ITEM& last = steps.back();
    if (last.kind == kind && (!anchored || last.anchor == anchor)) return &last;
    mergeSteps = 0;
    return nullptr;
  }
  mergeSteps = merge;
  return nullptr;
}

// The reference points into the vector, so it must be used before the next item is added.
_TRANSFORM_ITEM& PKTransformSteps::Append(int kind, bool keepUndone) {
  _TRANSFORM_ITEM item{};
  item.kind = kind;
  steps.push_back(item);
  if (!keepUndone) undoneSteps.clear();
  return steps.back();
}

void PKTransformSteps::AddMoveStep(KxPointD delta, int merge, int replace) {
  if (_TRANSFORM_ITEM* last = MergeTarget(kMove, 0, merge, false)) {
    // With replace the delta is the whole move so far, without it an increment: 2 then 5 gives 5
    // or 7.
    last->moveX = replace ? delta.x : last->moveX + delta.x;
    last->moveY = replace ? delta.y : last->moveY + delta.y;
    return;
  }
  _TRANSFORM_ITEM& item = Append(kMove);
  item.moveX = delta.x;
  item.moveY = delta.y;
}

void PKTransformSteps::AddRotateStep(double angle, int merge, int absolute) {
  if (absolute) {
    // The list's total rotation becomes the given angle.
    double sum = 0.0;
    // With rotations of 0.2 and 0.3 in the list, a wanted angle of 0.1 appends -0.4; the earlier
    // items stay as they are.
    for (const _TRANSFORM_ITEM& item : steps)
      if (item.kind == kRotate) sum += item.angle;
    mergeSteps = merge;
    Append(kRotate).angle = angle - sum;
    return;
  }
  if (_TRANSFORM_ITEM* last = MergeTarget(kRotate, 0, merge, false)) {
    last->angle += angle;
    return;
  }
  Append(kRotate).angle = angle;
}

void PKTransformSteps::AddScaleStep(double fx, double fy, int anchor, int merge, int replace) {
  if (_TRANSFORM_ITEM* last = MergeTarget(kScale, anchor, merge, true)) {
    // Factors multiply where moves add: 2 then 1.5 gives 3, or 1.5 with replace.
    last->scaleX = replace ? fx : last->scaleX * fx;
    last->scaleY = replace ? fy : last->scaleY * fy;
    return;
  }
  _TRANSFORM_ITEM& item = Append(kScale);
  item.anchor = anchor;
  item.scaleX = fx;
  item.scaleY = fy;
}

void PKTransformSteps::AddCentreStep(KxPointD position, int merge) {
  _TRANSFORM_ITEM* item = MergeTarget(kCentre, 0, merge, false);
  if (!item) item = &Append(kCentre);
  item->centreX = position.x;
  item->centreY = position.y;
}

void PKTransformSteps::AddCornerStep(const KxPointD offsets[4], int merge, int replace) {
  _TRANSFORM_ITEM* last = MergeTarget(kCorners, 0, merge, false);
  const bool add = last && !replace;
  _TRANSFORM_ITEM* item = last ? last : &Append(kCorners);
  for (int i = 0; i < 4; ++i) {
    item->corners[i][0] = (add ? item->corners[i][0] : 0.0) + offsets[i].x;
    item->corners[i][1] = (add ? item->corners[i][1] : 0.0) + offsets[i].y;
  }
}

void PKTransformSteps::AddScaleRotateStep(double widthRatio, double heightRatio, double angle, int anchor,
                                          int merge) {
  _TRANSFORM_ITEM* item = MergeTarget(kScaleRotate, anchor, merge, true);
  if (!item) item = &Append(kScaleRotate);
  item->anchor = anchor;
  item->scaleX = widthRatio;
  item->scaleY = heightRatio;
  item->angle = angle;
}

void PKTransformSteps::AddStartStep() {
  mergeSteps = 0;
  Append(kStart, true);
}

void PKTransformSteps::AddFitStep(int fitFlags, int keepAspect) {
  mergeSteps = 0;
  _TRANSFORM_ITEM& item = Append(kFit);
  item.fitFlags = fitFlags;
  item.keepAspect = keepAspect;
}

void PKTransformSteps::AddMoveScaleStep(KxPointD move, double fx, double fy, int anchor) {
  mergeSteps = 0;
  _TRANSFORM_ITEM& item = Append(kMoveScale);
  item.anchor = anchor;
  item.moveX = move.x;
  item.moveY = move.y;
  item.scaleX = fx;
  item.scaleY = fy;
}

void PKTransformSteps::AddScaleValueStep(int value) {
  mergeSteps = 0;
  Append(kScaleValue).scaleValue = value;
}

void PKTransformSteps::AddFlipHorizontalStep() { Append(kFlipHorizontal); }
void PKTransformSteps::AddFlipVerticalStep() { Append(kFlipVertical); }

void PKTransformSteps::UndoStep() {
  if (steps.empty()) return;
  // Taking back C and then B leaves B, C here, so redo from the front restores B first.
  undoneSteps.insert(undoneSteps.begin(), steps.back());
  steps.pop_back();
}

void PKTransformSteps::RedoStep() {
  if (undoneSteps.empty()) return;
  steps.push_back(undoneSteps.front());
  undoneSteps.erase(undoneSteps.begin());
}

void PKTransformSteps::Clear() {
  steps.clear();
  undoneSteps.clear();
  mergeSteps = 0;
}

std::vector<_TRANSFORM_ITEM> PKTransformSteps::FromLastStart() const {
  size_t first = 0;
  for (size_t i = steps.size(); i-- > 0;) {
    const int k = steps[i].kind;
    if (k == kStart || k == kFit || k == kMoveScale || k == kScaleValue) {
      first = i;
      break;
    }
  }
  return std::vector<_TRANSFORM_ITEM>(steps.begin() + static_cast<std::ptrdiff_t>(first), steps.end());
}

}  // namespace PKTOOL
