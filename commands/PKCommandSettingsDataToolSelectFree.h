// The recorded outline of a polygon or lasso selection step: its points in
// millimetres from the page's top-left. Incomplete while it has no point
// (unless the step clears the selection).
#pragma once

#include <vector>

#include "PKCommandSettingsDataToolSelect.h"

namespace PKTOOL {

class PKCommandSettingsDataToolSelectFree : public PKCommandSettingsDataToolSelect {
public:
  struct Point {
    double x;
    double y;
  };

  int NeedsDialog() override { return mode != kModeClear && points.empty(); }
  // The tool, the shrink mode and, when shown, the growth.
  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  // The point count (i32) is checked against the bytes left in the section.
  void Serialize(KxArchive& ar) override;

  std::vector<Point> points;  // mm
};

}  // namespace PKTOOL
