// What a layer copied into another page needs of that page: its geometry and
// the page's raster resolution nearest to a given one. The page document
// answers it (directly or through a small adapter); the layer model cannot
// see the document itself. Borrowed by the copy operations for their call.
#pragma once

namespace PKTOOL {

class PKPageInfo;

class PKCloneTarget {
public:
  virtual ~PKCloneTarget();
  // The target page's geometry; not owned, outlives the copy operation.
  virtual PKPageInfo* GetPageInfo() const = 0;
  // The page's supported raster resolution nearest to resolution (dpi).
  virtual double NearestResolution(double resolution) const = 0;
};

}  // namespace PKTOOL
