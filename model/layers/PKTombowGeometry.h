// The crop-mark geometry of a page in millimetres, computed from its page
// geometry record: the first page's finish frame, the shift to the second page
// of a spread, the basic frame and the lines of each mark group.
#pragma once

#include <cstdint>

namespace PKTOOL {

class PKPageInfo;

struct PKTombowMarkLine {
  double x1, y1, x2, y2;  // mm
  int32_t finishLevelHorizontal;  // the corner line left out at a merged spine
};

struct PKTombowMarkGroup {
  enum Kind : int32_t {
    kTopLeft, kTopRight, kBottomLeft, kBottomRight, kTopCentre, kBottomCentre, kLeftCentre, kRightCentre,
  };
  int32_t kind;
  int32_t spineSide;  // a corner facing the spine of a merged spread
  int32_t count;
  PKTombowMarkLine lines[4];
};

class PKTombowGeometry {
public:
  explicit PKTombowGeometry(const PKPageInfo& info);

  // The mark groups of page 0 (first or only) or 1 (second of a spread);
  // bothPages: the output shows both pages of the spread. Returns the count.
  int CollectGroups(int page, int bothPages, PKTombowMarkGroup out[8]) const;
  // The basic frame of the first page, centred on its finish frame, before
  // the frame offset and the page shift.
  void GetFrameRect(double* left, double* top, double* right, double* bottom) const;

  int spread = 0;
  int merged = 0;  // a spread whose two finish frames meet at the gap
  double pageWidth = 0, pageHeight = 0;  // one page
  double finishWidth = 0, finishHeight = 0, bleed = 0;
  double frameWidth = 0, frameHeight = 0, frameOffset = 0, gap = 0;
  double left = 0, right = 0, top = 0, bottom = 0, centreX = 0;  // first page's finish frame
  double pageShift = 0;  // second page's drawing = first page's moved right by this
};

}  // namespace PKTOOL
