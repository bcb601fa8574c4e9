// Frame-line ruler layer (kLayerFrameLine).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "KxPointD.h"
#include "PKRulerLayer.h"

namespace PKTOOL {

class PKFrameLineLayer : public PKRulerLayer {
public:
  PKFrameLineLayer();
  // Releases the frames, the frame image and the stroke data first.
  ~PKFrameLineLayer() override;
  // An empty set under this kind's code: no default frames, no image.
  void Initialize(const char* name) override { Initialize(name, 0, 0); }
  // Resolution 9600, a new ruler set at the page's base resolution, position
  // (0, 0); with createDefaultFrames 1 the page's default frames (one per
  // page, on the basic frame; the whole page without crop marks), with
  // buildImage 1 the frame image drawn from them.
  void Initialize(const char* name, int createDefaultFrames, int buildImage);
  // Made new as a document (a new or attached frame layer): default frames and image.
  int OnNewDocument() override;
  // Deletes the ruler set, the frame image and the stroke data.
  void ReleaseContents() override;
  // The ruler layer's deletion, then the frame image drawn again.
  int DeleteSelectedPoints() override;

  // ---- Copies ----
  // A copy with the drawing settings (the suffix appended to the name):
  // withContents 1 clones every frame, 0 gives the page's default frames.
  // Its frame image is drawn at resolution, which its ruler set takes when it
  // differs from the set's.
  PKLayer* Duplicate(int withContents, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  // The whole layer (not a selected part) with an empty page-sized frame
  // image, drawn at the next rebuild.
  PKLayer* CopySelectedArea(PKSelectAreaBase* selection) override;
  // This layer made afresh with clones of the closed rulers of the source
  // layers in order; the role kind of the first source unless another source
  // has a different one. The frame image is drawn.
  void MergeFromLayers(const std::vector<PKLayer*>& layers, const char* name) override;

  // ---- The frame image (PKFrameLineRender.cpp) ----
  // A new 2-bit page-sized frame image at the page's base resolution (or at
  // resolution) with every shown closed frame drawn in black; the image is
  // then current. Answers 1.
  int RebuildImage() override;
  int RebuildImageAt(double resolution);
  // The frame image through the bitmap layer's draw: nothing while it is
  // stale or missing, or on a view's output preview unless the frames act as
  // raster; frames acting as raster print black, the others show in the
  // frame-line colour at the ruler transparency.
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override;
  void DrawWithWorkLayer(PKLayer* work, KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                         const PKDrawRequest& request) override {
    (void)work;
    DrawIntoOverMask(destination, mask, view, request);
  }
  // Clears image and draws every frame into it in black.
  void RenderIntoImage(KxVOffscreen* image);
  // Every frame into the layer's image (cleared first), or as strokes into a vector layer.
  void RenderIntoLayer(PKLayer* layer);
  // One frame (index -1: all) into the layer's image or strokes, not cleared.
  void RenderFrameIntoLayer(PKLayer* layer, int index);
  // Pastes the frame image into a raster, tone, mask, reverse or selection
  // layer (a vector layer takes the frames as strokes); with a recorder the
  // raster change is one undo step. 0 for any other kind, left as it was.
  // The width is the frames' own: the argument is not used.
  int RasterizeIntoLayer(PKLayer* layer, PKPageViewBase* view, const KxLength& width,
                         PKRasterEditRecorder* undo) override;
  // The frame image pasted into the layer's image at its place: transparent
  // 1- and 2-bit pixels take the frame's, 8-bit ones the darker of the two
  // (255 stays); 2-bit pixels beyond the frame image become white.
  void CompositeFrameImageInto(PKLayer* layer);
  // A 1-bit mask opaque outside the frame (index -1: all frames) and
  // transparent inside it, within rect grown by 4 pixels (or the whole mask).
  void RenderFrameMask(KxVOffscreen* mask, int index, const KxRect* rect);
  // Single frames first, double frames after, each shown closed frame of more
  // than one vertex (index -1: all) into image in colour with the interior in
  // fillColour; with a target layer and no image as strokes into it, the
  // points taken to its place.
  void RenderFrames(KxVOffscreen* image, uint32_t colour, uint32_t fillColour, int index, PKLayer* target);
  // A double frame: the outline moved out by the frame's second width, the
  // band between both painted white, both outlines in colour and the
  // interior in fillColour (a 2-bit target's white is kept); with a writer
  // the two outlines as strokes only.
  void DrawDoubleFrameIntoImage(PKRulerObject* frame, const KxPoint* points, int count, KxVOffscreen* image,
                                int width, uint32_t colour, uint32_t fillColour, PKFilterVectorize* writer);
  void FillDoubleBandIntoImage(PKRulerObject* frame, const KxPoint* points, const KxPoint* outer, int count,
                               KxVOffscreen* image, int width, uint32_t colour, uint32_t fillColour);
  void FillCurvedDoubleBandIntoImage(PKRulerObject* frame, const KxPoint* points, const KxPoint* outer, int count,
                                     KxVOffscreen* image, int width, uint32_t colour, uint32_t fillColour);
  // Each vertex moved outward by gap along its corner's bisector (gap / sin
  // of half the corner; 20 gap at a spike under 6 degrees). Frames run
  // clockwise on screen, so the points lie outside.
  static std::vector<KxPointD> ComputeOuterOutline(const KxPointD* points, int count, double gap);

  // ---- On the page view (PKFrameLineView.cpp) ----
  // Nothing when hidden or on an output preview; while the frame image is
  // stale the live preview, else the rulers' outlines and handles.
  void DrawOverlayOnView(PKPageViewBase* view) override;
  void DrawOverlayOnView(PKBitmap* bitmap, PKPageViewBase* view);
  // The page washed white at the ruler transparency, the frames' interiors
  // left clear and their lines drawn, then the rulers' handles: composed over
  // bitmap (8, 24 or 32 bits).
  void DrawPreviewOnView(PKBitmap* bitmap, PKPageViewBase* view);
  // Every shown frame of more than one vertex, open ones too: all interiors
  // emptied first, then single frames' lines and double frames with bands.
  void DrawFramesOnView(PKBitmap* bitmap, PKPageViewBase* view);
  // One single frame through points in bitmap pixels: clearingPass 1 empties
  // its interior (a curve also gets its line), 0 draws its line over what is
  // there without emptying anything else.
  void DrawFrameOnView(PKRulerObject* frame, const KxPointD* points, int count, PKBitmap* bitmap,
                       PKPageViewBase* view, uint32_t colour, int clearingPass);
  // A double frame: the band to the outer outline in white at the layer's
  // opacity with its outer line, the interior emptied and the inner line.
  void DrawDoubleFrameOnView(PKRulerObject* frame, const KxPointD* points, int count, PKBitmap* bitmap,
                             PKPageViewBase* view, uint32_t colour);
  void FillDoubleBandOnView(PKRulerObject* frame, const KxPointD* points, const KxPointD* outer, int count,
                            PKBitmap* bitmap, PKPageViewBase* view, uint32_t colour);
  void FillCurvedDoubleBandOnView(PKRulerObject* frame, const KxPointD* points, const KxPointD* outer, int count,
                                  PKBitmap* bitmap, PKPageViewBase* view, uint32_t colour);
  // The interior emptied and the outline drawn (a curve's emptied only with clear 1).
  void ClearAndOutlineOnView(PKRulerObject* frame, const KxPointD* points, int count, PKBitmap* bitmap,
                             PKPageViewBase* view, uint32_t colour);
  void ClearAndOutlineCurvedOnView(PKRulerObject* frame, const KxPointD* points, int count, PKBitmap* bitmap,
                                   PKPageViewBase* view, uint32_t colour, int clear);
  // The outline only, in the frame's width at the view's zoom (two points at least).
  void DrawOutlineOnView(PKRulerObject* frame, const KxPointD* points, int count, PKBitmap* bitmap,
                         PKPageViewBase* view, uint32_t colour);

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
  // The default frames of the page's layout (see Initialize).
  void AddDefaultFrames();
  // Draws the frame image into a page image (see DrawInto).
  // A fresh layer of this kind with this layer's settings and name, its
  // ruler set initialised without frames and image.
  std::unique_ptr<PKFrameLineLayer> MakeCopy(const char* nameSuffix, int withContents);
  void DrawFrameImage(KxVOffscreen* destination, KxVOffscreen* mask, bool overMask, PKPageViewBase* view,
                      const PKDrawRequest& request);
  // Whether a single frame's interior fill may be left out (see RenderFrames).
  bool ClearsOnlyEmptyPixels(const PKRulerObject* frame, const KxPoint* points, int count, int width,
                             uint32_t fillColour, std::vector<KxRect>& drawn) const;
  // Applies each cut to every piece, pieces made by a cut included, then puts
  // the pieces in the frame's place. Answers 1 when some piece was split.
  int ApplyCuts(PKRulerObject* frame, const std::vector<std::pair<KxPointD, KxPointD>>& cuts);

  double m_horzCutGap = 3.0;
  double m_vertCutGap = 5.0;
  int m_imageStale = 0;
  // The resolution frames are drawn at while RenderFrames writes strokes.
  double m_strokeResolution = 0.0;
  // 1 while RenderFrames draws into an image it found empty: a single frame's
  // transparent interior then clears only where earlier frames drew.
  int m_renderingOntoEmpty = 0;
};

}  // namespace PKTOOL
