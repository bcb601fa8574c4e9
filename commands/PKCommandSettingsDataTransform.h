// The recorded free transform: the steps the user made on the transform's
// frame (moves, turns, scalings, corner drags, flips, fits), in millimetres
// and radians so that a replay on a page of any resolution repeats them, and
// a summary of them for the step's text. The image import and conversion
// records derive from it and replay their placement through the same steps.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "KxPointD.h"
#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKPageDocument;
class PKTransform;

class PKCommandSettingsDataTransform : public PKCommandSettingsDataBase {
public:
  // One transform step.
  struct _TRANSFORM_ITEM {
    int32_t kind = 0;    // the operation (below)
    int32_t anchor = 0;  // the frame handle a scale keeps fixed
    KxPointD centre;     // reference-point movement, mm
    KxPointD move;       // mm
    double angle = 0;    // radians
    KxPointD scale{1.0, 1.0};
    KxPointD cornerOffsets[4];  // mm
    uint32_t fitFlags = 0;
    int32_t keepAspect = 0;
    int32_t scaleValue = 0;
  };
  enum : int32_t {
    kMove = 0, kRotate = 1, kScale = 2, kStart = 3, kCentre = 4, kCorners = 5, kFlipHorizontal = 6,
    kFlipVertical = 7, kFit = 8, kMoveScale = 9, kScaleValue = 10, kScaleRotated = 11
  };
  // Which of the page geometry's two rectangles a fit uses (0 the first,
  // 1 the second), by the fit step's flags.
  using FitSide = std::function<int(uint32_t fitFlags)>;

  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  // Adds every step into the summary fields (which are not reset first).
  void Summarize();
  // Appends the steps from the last one that sets the frame afresh (start,
  // fit, scale-then-move, scale by value; the first step when none does),
  // then summarizes.
  void AppendSteps(const std::vector<_TRANSFORM_ITEM>& steps);
  // 1 when a step fits the frame to a boundary.
  int HasFitStep() const;
  // Replays the steps onto the transform of page's selection; width and
  // height are those of the starting frame (page pixels).
  void ReplaySteps(PKTransform& transform, PKPageDocument& page, double width, double height) const;
  // The replay of any step list: millimetres become pixels of the page's
  // base resolution; a scale by value multiplies by transformerScale.
  static void ReplayStepList(const std::vector<_TRANSFORM_ITEM>& steps, PKTransform& transform,
                             PKPageDocument& page, double width, double height, double transformerScale,
                             const FitSide& side);

  // ---- The summary ----
  KxPointD move;
  KxPointD scale{100.0, 100.0};  // percent
  double angle = 0;              // radians
  KxPointD corners[4];           // mm
  KxPointD centre;               // mm
  int32_t flipHorizontal = 0;
  int32_t flipVertical = 0;
  // ---- The steps, oldest first ----
  std::vector<_TRANSFORM_ITEM> steps;

private:
  // The summary lines that show, as their string ids and indices.
  std::vector<int> Lines() const;
};

}  // namespace PKTOOL
