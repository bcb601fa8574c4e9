// Frame-line ruler layer (kLayerFrameLine).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "KxPointD.h"
#include "PKRulerLayer.h"

namespace PKTOOL {

class PKFrameLineLayer : public PKRulerLayer {
public:
  PKFrameLineLayer();
  ~PKFrameLineLayer() override;
  // As the ruler layer's, under this kind's code.
  void Initialize(const char* name) override;
  // Frame lines keep the raster drawing of their own image, not the rulers'
  // rendering, until they draw their frames themselves.
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override {
    PKBitmapLayer::DrawInto(destination, view, request);
  }
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override {
    PKBitmapLayer::DrawIntoOverMask(destination, mask, view, request);
  }
  void DrawOverlayOnView(PKPageViewBase* view) override { PKBitmapLayer::DrawOverlayOnView(view); }

  // A frame attached to a raster layer prints as that layer's lines.
  void SetRoleKind(uint32_t kind) override;
  // Moving the frames leaves the frame image behind until it is rebuilt.
  void MoveBy(KxPoint offset) override;
  void MoveSelection(const KxPoint& offset, int whole) override;
  int IsImageStale() const { return m_imageStale; }

  // Joins the two selected frames into one panel: the pair of facing,
  // antiparallel edges (within 3 degrees, facing corners within 20 mm) whose
  // side edges line up (within 8 degrees) is left out and every other vertex
  // of both frames kept, the first frame's widths on the result. Answers 1
  // when merged; 0 after the alert that says why (none for an open frame).
  int MergeSelectedRulers();

  // The gaps a cut leaves between two panels, in millimetres: horizontal
  // between panels side by side, vertical between panels one above the other.
  double GetHorizontalCutGap() const { return m_horzCutGap; }
  double GetVerticalCutGap() const { return m_vertCutGap; }
  void SetCutGaps(double horizontalMm, double verticalMm) {
    m_horzCutGap = horizontalMm;
    m_vertCutGap = verticalMm;
  }

  // One crossing of a band edge with a frame edge: the point and the edge's
  // start and end vertex indices.
  struct _INFOSET {
    KxPointD point;
    int32_t from = 0;
    int32_t to = 0;
  };
  // Splits frame across a band one cut gap wide centred on the line from
  // start to end: the vertices beyond each band edge become a new closed
  // frame (piece0 and piece1, owned by the caller, null for an empty side).
  // segmentMode 1 bounds the band to the drawn segment, 0 takes its whole
  // line. Answers 1 when cut. A band edge crossing the outline more than
  // twice shows its alert when *pendingAlert is 1, then clears it.
  int CutRulerAlongLine(const PKRulerObject* frame, const KxPointD& start, const KxPointD& end,
                        PKRulerObject** piece0, PKRulerObject** piece1, int segmentMode, int* pendingAlert = nullptr);
  // The cut tool's drag: every closed frame the segment crosses is replaced by
  // its two pieces, the given gaps (ruler units are their pixels at 9600 dpi)
  // applying for this run. Answers 1 when a frame was cut.
  int CutRulersByLine(const KxPointD& start, const KxPointD& end, const KxLength& horizontalGap,
                      const KxLength& verticalGap);

  // Divides each selected frame into horizontalCount columns and
  // verticalCount rows of equal panels, the cut gaps between them: along the
  // frame's own edges (a simple quadrilateral only) or along the page's.
  int DivideSelectedRulers(int horizontalCount, int verticalCount, int alongRulerEdges);
  int DivideAlongRulerEdges(PKRulerObject* frame, int horizontalCount, int verticalCount);
  void DivideAlongPageEdges(PKRulerObject* frame, int horizontalCount, int verticalCount);

  // How many frames (the selected ones when selectedOnly is 1) fail a test
  // asked for with 1: a simple outline, four vertices, every vertex on the page.
  int CountUnsuitableRulers(int selectedOnly, int testSimple, int testQuadrilateral, int testInsidePage) const;

  // Expands each selected frame lying wholly on the page toward the sides
  // asked for: onto the page edge (alongRulerEdges not 1) or along its own
  // edges (a simple quadrilateral only). Answers 1 when a frame changed.
  int ExpandSelectedRulers(int left, int up, int right, int down, int alongRulerEdges);
  // The frame's edges run on to the page edges on the sides asked for; the
  // page corners between two new ends join in. Answers 1 when replaced.
  int ExpandAlongRulerEdges(PKRulerObject* frame, int left, int up, int right, int down);
  // The opposite pair up and down (vertical 1) or left and right (horizontal 1).
  int ExpandAcrossPage(PKRulerObject* frame, int vertical, int horizontal);

  // Pushes the frame's outline out to the page edge on each side asked for:
  // the chain of edges facing that side becomes one line on the page edge (on
  // an unmerged spread the edge toward the middle is the frame's own page's).
  // The frame is replaced by a new object; all four sides give the page.
  void ExpandToPageEdge(PKRulerObject* frame, int left, int up, int right, int down);

private:
  // 0: a single page, a merged spread or a frame across the middle; 1: the
  // left page of a spread; 2: the right page. Corners of that page in ruler
  // units, clockwise from the top left; page edge e runs from corner e to e + 1.
  int PageSideOf(PKRulerObject* frame, KxPointD corners[4]) const;
  // Replaces old by a closed frame of its kind and widths through points.
  PKRulerObject* ReplaceFrame(PKRulerObject* old, const std::vector<KxPointD>& points);
  // The gap in ruler units for a cut running mostly horizontally (vertical
  // gap) or not (horizontal gap).
  int CutGapUnits(int vertical) const;
  // Applies each cut to every piece, pieces made by a cut included, then puts
  // the pieces in the frame's place. Answers 1 when some piece was split.
  int ApplyCuts(PKRulerObject* frame, const std::vector<std::pair<KxPointD, KxPointD>>& cuts);

  double m_horzCutGap = 3.0;
  double m_vertCutGap = 5.0;
  int m_imageStale = 0;
};

}  // namespace PKTOOL
