/*
 * Turns a page record into crop-mark lines in millimetres. The constructor derives every measure
 * once, and the two const methods only read the results. Lines for page 1 also come out in
 * first-page coordinates, so pageShift must still be added to place them.
 */
#include "PKTombowGeometry.h"

#include "KxLength.h"
#include "PKPageInfo.h"

namespace PKTOOL {
namespace {

double Mm(const KxLength& length) { return length.GetAs(KxLength::kUnitMillimeter); }

// Corner arms run 5 mm across and 10 mm along the page edge; the centre marks
// reach 10 mm out with their cross bar 5 mm out.
constexpr double kArmShort = 5.0;
constexpr double kArmLong = 10.0;

}  // namespace

PKTombowGeometry::PKTombowGeometry(const PKPageInfo& info) {
  spread = info.IsSpread() ? 1 : 0;
  double g = 0;
  // The gap is asked for only on a spread, and counts only when the answer is 1.
  merged = (spread && info.GetMergeGapQuery(&g) == 1) ? 1 : 0;
  gap = merged ? g : 0.0;
  pageWidth = Mm(info.GetPageWidth()) / (spread ? 2 : 1);
  pageHeight = Mm(info.GetPageHeight());
  finishWidth = Mm(info.GetEffectiveFinishWidth());
  finishHeight = Mm(info.GetEffectiveFinishHeight());
  bleed = Mm(info.GetEffectiveBleed());
  frameWidth = Mm(info.GetEffectiveFrameWidth());
  frameHeight = Mm(info.GetEffectiveFrameHeight());
  frameOffset = Mm(info.GetFrameOffset());
  // Merged, the frame sits one gap short of the spine: page 200, finish 180, gap 3 give left 17
  // and right 197. The shift of 186 then puts the second frame at 203, one gap past the spine.
  // Unmerged, left is 10.
  left = merged ? pageWidth - finishWidth - gap : (pageWidth - finishWidth) / 2;
  right = left + finishWidth;
  top = (pageHeight - finishHeight) / 2;
  bottom = pageHeight - top;
  centreX = left + finishWidth / 2;
  pageShift = merged ? finishWidth + 2 * gap : pageWidth;
}

void PKTombowGeometry::GetFrameRect(double* l, double* t, double* r, double* b) const {
  *l = left + (finishWidth - frameWidth) / 2;
  *t = (pageHeight - frameHeight) / 2;
  *r = *l + frameWidth;
  *b = *t + frameHeight;
}

int PKTombowGeometry::CollectGroups(int page, int bothPages, PKTombowMarkGroup out[8]) const {
  const double X1 = left, XR = right, Y1 = top, YB = bottom, B = bleed, H = pageHeight;
  int n = 0;
  // Corners: the top-left group mirrored about the finish frame.
  for (int corner = 0; corner < 4; ++corner) {
    // Bit 0 picks right and bit 1 bottom, so corner equals the first four Kind values; reordering
    // either breaks g.kind.
    const bool isRight = corner & 1, isBottom = corner & 2;
    // Mirrors about the frame's middle: with left 10, right 190 and bleed 3, x = 7 becomes 193.
    auto mx = [&](double x) { return isRight ? X1 + XR - x : x; };
    auto my = [&](double y) { return isBottom ? Y1 + YB - y : y; };
    PKTombowMarkGroup& g = out[n++];
    g.kind = corner;
    // The spine lies right of page 0 and left of page 1.
    g.spineSide = merged && (page == 0 ? isRight : !isRight) ? 1 : 0;
    g.count = 4;
    g.lines[0] = {mx(X1 - B), my(Y1), mx(X1 - B - kArmShort), my(Y1), 1};
    g.lines[1] = {mx(X1 - B), my(Y1 - B), mx(X1 - B - kArmShort), my(Y1 - B), 0};
    g.lines[2] = {mx(X1), my(Y1 - B), mx(X1), my(Y1 - B - kArmLong), 0};
    g.lines[3] = {mx(X1 - B), my(Y1 - B), mx(X1 - B), my(Y1 - B - kArmLong), 0};
  }
  const double Xc = centreX;
  out[n++] = {PKTombowMarkGroup::kTopCentre, 0, 2,
              {{Xc, Y1 - B - kArmLong, Xc, Y1 - B, 0},
               {Xc - kArmLong, Y1 - B - kArmShort, Xc + kArmLong, Y1 - B - kArmShort, 0}}};
  out[n++] = {PKTombowMarkGroup::kBottomCentre, 0, 2,
              {{Xc, YB + B, Xc, YB + B + kArmLong, 0},
               {Xc - kArmLong, YB + B + kArmShort, Xc + kArmLong, YB + B + kArmShort, 0}}};
  // With both pages of a spread shown, the centre mark at the spine is dropped from each page,
  // giving 7 groups; with bothPages 0 all 8 fill out.
  const bool leftCentre = page == 0 || !bothPages;
  const bool rightCentre = page == 1 || !spread || !bothPages;
  if (leftCentre) {
    out[n++] = {PKTombowMarkGroup::kLeftCentre, 0, 2,
                {{X1 - B - kArmShort, H / 2 - kArmLong, X1 - B - kArmShort, H / 2 + kArmLong, 0},
                 {X1 - B - kArmLong, H / 2, X1 - B, H / 2, 0}}};
  }
  if (rightCentre) {
    out[n++] = {PKTombowMarkGroup::kRightCentre, 0, 2,
                {{XR + B + kArmShort, H / 2 - kArmLong, XR + B + kArmShort, H / 2 + kArmLong, 0},
                 {XR + B, H / 2, XR + B + kArmLong, H / 2, 0}}};
  }
  return n;
}

}  // namespace PKTOOL
