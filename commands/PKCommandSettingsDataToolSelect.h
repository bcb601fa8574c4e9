// The recorded settings every selection tool step shares: how the shape
// combines with the selection (or that the step clears it), which tool drew
// it, and the shrinking and growing chosen in the tool. Lengths are in
// millimetres of the page.
#pragma once

#include <cstdint>

#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataToolSelect : public PKCommandSettingsDataBase {
public:
  enum : int32_t { kModeNew = 0, kModeAdd = 1, kModeSubtract = 2, kModeIntersect = 3, kModeClear = 4 };
  enum : int32_t { kShapeRect = 0, kShapeEllipse = 1, kShapePolygon = 2, kShapeLasso = 3, kShapeMagicWand = 4 };

  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  // The record header and the shared section; a subclass adds its own
  // section after it and patches the length again.
  void Serialize(KxArchive& ar) override;

  // The step's history text for the mode.
  uint32_t GetModeTextId() const;
  // "工具 : ..." with the drawing tool's name.
  void DescribeTool(KxString& out) const;
  // "收缩选择 : ..." with the shrink mode's name.
  void DescribeShrink(KxString& out) const;
  // Whether the expand line shows: a shrink mode with expand on.
  bool ShowsExpand() const { return shrinkMode != 0 && expandOn != 0; }
  void DescribeExpand(KxString& out) const;

  int32_t mode = kModeNew;
  int32_t shape = kShapeRect;
  int32_t shrinkMode = 0;  // 0 normal, 1 shrink to the lines, 2 inside, 3 black shape
  int32_t expandOn = 0;
  double expandWidth = 0.2;  // mm
};

}  // namespace PKTOOL
