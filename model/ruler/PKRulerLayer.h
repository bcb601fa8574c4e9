// Ruler layer (type kLayerRuler) and base of the frame-line, perspective and
// 3D ruler layers. The layer owns one ruler set (PKRuler), which owns its
// objects in the order they were added; geometry is in ruler units of 1/9600
// inch. Every path that adds a ruler ends in AddObject, which stores a closed
// polygon clockwise on screen from the vertex nearest its box's top-left
// corner and may hand back another object than it was given: callers keep the
// pointer it returns. An object removed from the layer is deleted with it.
#pragma once

#include <memory>
#include <vector>

#include "KxLength.h"
#include "KxPointD.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "PKBitmapLayer.h"

namespace PKTOOL {

class PKBitmap;
class PKFilterVectorize;
class PKPageViewBase;
class PKRasterEditRecorder;
class PKRuler;
class PKRulerDataBase;
class PKRulerObject;
class PKSelectAreaBase;

class PKRulerLayer : public PKBitmapLayer {
public:
  PKRulerLayer();
  ~PKRulerLayer() override;
  uint32_t GetRoleKind() const override { return m_roleKind ? m_roleKind : GetBaseKind(); }
  void SetRoleKind(uint32_t kind) override { m_roleKind = kind; }
  int HasOldLayoutRulers() const override;
  // Locking, by the layer's own flag or through its folders, clears the ruler selection.
  void SetLocked(int locked) override;
  void SetInheritedLock(int locked) override;
  // Moves every vertex by the offset (page pixels at the high resolution);
  // the position stays.
  void MoveBy(KxPoint offset) override;
  // The rulers' bounds in page pixels at the page's base resolution.
  KxRect GetContentRect() const override;
  // A fresh layer of the same kind and name (the suffix appended) with copies
  // of the settings and, withContents, of the objects and the image: the same
  // image at the image's own resolution, the rulers drawn again at another.
  // Its ruler set takes the asked resolution. whiteRect is not used.
  PKLayer* Duplicate(int withContents, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  // Duplicate for another page, placed at that page's high resolution.
  using PKBitmapLayer::CloneForDocument;
  PKLayer* CloneForDocument(int withContents, const PKCloneTarget& target, const KxRect* whiteRect,
                            const char* nameSuffix) override;
  // A whole copy: the layer has no pixels of its own to cut out.
  PKLayer* CopySelectedArea(PKSelectAreaBase* selection) override;
  // Nothing to erase or clear: the image is drawn from the rulers, which
  // stay whole.
  void EraseSelectedArea(PKSelectAreaBase*, PKRasterEditRecorder*, KxRect* erased) override;
  void ClearOutRect(const KxRect&) override {}
  // Deletes the ruler set with its objects and the vector data; the image
  // stays. The layer then holds no rulers until Initialize or ReadClassData.
  virtual void ReleaseContents();
  // The bitmap layer's section, then the ruler set's section. A file that ends
  // after the bitmap section reads as an empty set.
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;

  // ---- The ruler set ----
  // A fresh, empty ruler layer of that name: resolution 9600, a new set at the
  // page's base resolution, position (0, 0).
  virtual void Initialize(const char* name);
  // Made new as a document (an attached ruler, by its holder): Initialize
  // under the name it has.
  int OnNewDocument() override;
  PKRuler* GetRuler() const { return m_ruler.get(); }
  // Takes the object over and answers the object now stored (closed polygons
  // are stored anew, see above), or null when none could be made.
  virtual PKRulerObject* AddObject(PKRulerObject* object);
  // One object of the kind through the points (ruler units), closed or open, of the width.
  virtual PKRulerObject* AddRulerFromPoints(const KxPointD* points, int count, int closed, const KxLength& width,
                                            uint32_t kind);
  // Removes and deletes the object when it is one of the layer's.
  virtual void RemoveObject(PKRulerObject* object);
  // Clones of every object added to the other layer; its RebuildImage answer.
  virtual int CopyObjectsTo(PKRulerLayer* layer) const;
  // This layer made afresh with the objects of the source layers in order: a
  // ruler-family source gives copies of its objects. The role kind becomes the
  // sources' when they all share one and none is a vector layer (whose
  // strokes become rulers with the ruler editing operations; until then they
  // add nothing).
  virtual void MergeFromLayers(const std::vector<PKLayer*>& layers, const char* name);
  // This layer made afresh under the name with the ruler objects the listed
  // layers give: every stroke of a vector layer becomes an open curve ruler
  // along it; layers of other kinds give none. Answers the rulers made.
  int BuildFromLayers(const std::vector<PKLayer*>& layers, const char* name);
  // Deselects every object, vertex and segment.
  void ClearRulerSelection();
  // Adds a new unselected object of the kind from the ruler factory and
  // answers it; null for a kind the factory does not make.
  PKRulerObject* AddRulerObject(uint32_t kind);

  // ---- Objects ----
  virtual PKRulerObject* GetObjectAt(int index) const;
  virtual int GetObjectCount() const;
  int CountRulerObjects() const { return GetObjectCount(); }
  PKRulerObject* GetRulerObject(int index) const { return GetObjectAt(index); }
  virtual int ContainsObject(const PKRulerObject* object) const;
  virtual int IsObjectSelected(int index) const;
  virtual int IsQuadrilateral(const PKRulerObject* object) const;
  // Every object once; with selectedOnly, the selected concentration and
  // parallel rulers once and every other object once per selected vertex.
  // Answers the array's count.
  virtual int CollectObjects(KxTArray<PKRulerObject*>& out, int selectedOnly) const;
  virtual int CountOpenObjects() const;
  virtual int CountSelectedObjects() const;
  // Straight and curve rulers count together when either is asked.
  virtual int CountObjectsOfKind(uint32_t kind) const;
  virtual int CollectObjectsOfKind(KxTArray<PKRulerObject*>& out, uint32_t kind) const;
  virtual int CountSelectedSegments() const;
  virtual int CountSelectedVertices() const;
  virtual void SetObjectWidths(int index, const KxLength& width, int widthMode, const KxLength& secondWidth);
  // Appends the objects whose kind is key; answers how many were appended.
  int CollectRulerObjects(KxTArray<PKRulerObject*>& out, int key) const { return CollectRulerObjects(out, key, 0); }
  int CollectRulerObjects(KxTArray<PKRulerObject*>& out, int key, int onlySelected) const override;
  void SelectOnlyRulerObject(const PKRulerObject* object) override;
  // Selects or deselects the object as a whole: the centre of a concentration
  // ruler, every point of a vanishing-point ruler, the object selection of
  // every other kind.
  static void SetObjectSelected(PKRulerObject* object, int flag);

  // ---- Selecting by area (PKRulerLayerSelect.cpp) ----
  // An area is a closed polygon of integer points in ruler units (a rectangle
  // comes as the five points left-top, left-bottom, right-bottom, right-top,
  // left-top); an area whose bounds have no width or no height is empty. view
  // is the page edit view the user works in, or null: the lines that special
  // rulers record while drawn lie relative to its opened frame, whose origin
  // is taken off the area before they are tested. Mode 0 replaces the
  // selection, 1 adds to it, 2 removes from it; wholeObjects makes a hit take
  // the whole object; stopAtFirst ends the walk at the first hit. The select
  // operations answer 1 when they changed a selection (see the .cpp); the hit
  // tests answer 0 when the area touches the selection (a ruler), else 1.
  // Areas of any number of points are tested edge by edge.
  int SelectInRect(const KxRect& pageRect, int mode, int wholeObjects, int stopAtFirst, const PKPageViewBase* view);
  int SelectInPolygon(const KxPoint* points, int count, int mode, int wholeObjects, int stopAtFirst,
                      const PKPageViewBase* view);
  int SelectInRectReplace(const KxRect& rect, int wholeObjects, int stopAtFirst, const PKPageViewBase* view);
  int SelectInRectAdd(const KxRect& rect, int wholeObjects, int stopAtFirst, const PKPageViewBase* view);
  int SelectInRectRemove(const KxRect& rect, int wholeObjects, int stopAtFirst, const PKPageViewBase* view);
  int SelectInPolygonReplace(const KxPoint* points, int count, int wholeObjects, int stopAtFirst,
                             const PKPageViewBase* view);
  int SelectInPolygonAdd(const KxPoint* points, int count, int wholeObjects, int stopAtFirst,
                         const PKPageViewBase* view);
  int SelectInPolygonRemove(const KxPoint* points, int count, int wholeObjects, int stopAtFirst,
                            const PKPageViewBase* view);
  // The Rect forms take page pixels at the page's base resolution.
  virtual int TestSelectionHitInRect(const KxRect& pageRect, const PKPageViewBase* view);
  virtual int TestSelectionHitInPolygon(const KxPoint* points, int count, const PKPageViewBase* view);
  int TestRulerHitInRect(const KxRect& pageRect, const PKPageViewBase* view);
  int TestRulerHitInPolygon(const KxPoint* points, int count, const PKPageViewBase* view);
  // Page pixels at the base resolution as a ruler-unit area (five points).
  void PageRectToRulerArea(const KxRect& pageRect, KxPoint out[5]) const;

  // ---- Bounds (ruler units, truncated) ----
  // Smallest and largest vertex over all objects, inclusive; left alone without vertices.
  virtual void UpdateBounds();
  virtual KxRect GetRulerBounds();
  // One object's, right and bottom exclusive; empty without vertices.
  virtual KxRect GetObjectBounds(int index) const;
  virtual void UpdateObjectBounds();

  // ---- Units ----
  virtual KxPointD PageToRulerD(double x, double y) const;
  virtual KxPointD PageToRuler(int x, int y) const;
  virtual KxPoint RulerToPage(double x, double y) const;

  // ---- Undo ----
  // Deep copies of the objects, in order.
  void CloneObjects(std::vector<std::unique_ptr<PKRulerObject>>& out) const;
  // Replaces the objects by clones of the given ones, in order, with ids from
  // 0; on a failed copy the layer keeps its objects.
  void AssignObjects(const std::vector<std::unique_ptr<PKRulerObject>>& objects);
  // A deep copy of the whole set (objects and the two default rulers), and
  // the set put back from one (the ruler undo item's states).
  std::unique_ptr<PKRulerDataBase> CopyRulerSet() const;
  void RestoreRulerSet(const PKRulerDataBase& stored);
  // ---- Editing (PKRulerLayerEdit.cpp) ----
  // The callers record undo and redraw; objects are edited in stored order.
  // Positive degrees turn counter-clockwise on screen; vertices are truncated
  // to whole ruler units. A parallel ruler only has its angle turned. Bounds
  // are left to the caller (UpdateObjectBounds).
  virtual void RotateAll(double degrees, const KxPointD& centre);
  virtual void RotateSelected(double degrees, const KxPointD& centre);
  // mode 1 enlarges by (100 + percent) %, any other mode reduces by as much;
  // objects larger than 1000 mm are not enlarged, smaller than 0.1 mm not
  // reduced, parallel rulers never. 1 when some object was scaled.
  virtual int ScaleAll(int mode, double percent, const KxPointD& centre);
  virtual int ScaleSelected(int mode, double percent, const KxPointD& centre);
  // Visible objects of more than one vertex (only selected ones with
  // selectedOnly 1) scaled about (cx, cy).
  virtual void ScaleObjects(double cx, double cy, double fx, double fy, int selectedOnly);
  // offset in pixels of the page's high resolution; each object moves what
  // it has selected (whole: a selected object as one). A closed straight
  // frame of a frame-line layer keeps its other edges' directions.
  virtual void MoveSelection(const KxPoint& offset, int whole);
  virtual void MoveSelectionWithPoint(const KxPoint& offset, int whole, const KxPoint& pointer);
  // Deletes the selected points: objects whose vertices are all selected go
  // whole (the selected concentration and parallel rulers too); from the
  // others the selected vertices go while a ruler keeps at least two and a
  // frame at least three. Answers 0 when some selected point had to stay.
  virtual int DeleteSelectedPoints();
  // 1 when DeleteSelectedPoints would delete something.
  virtual int CanDeleteSelectedPoints() const;
  // The midpoint of every selected segment (edge) becomes a selected vertex
  // between two selected segments.
  virtual void InsertPointsOnSelectedEdges();
  void InsertPointsOnSelectedSegments() { InsertPointsOnSelectedEdges(); }
  // Exactly two selected open ends of straight or curve rulers: one object's
  // two ends close it, two objects' ends join the second into the first.
  virtual int JoinSelectedEnds();
  // Exactly one selected vertex of a straight or curve ruler: a closed ruler
  // opens there, an open one falls in two. Never on a frame-line layer.
  virtual int SplitAtSelectedVertex();
  // A new polyline (owned by the caller) through the sample points of a curve
  // ruler, or null for any other object.
  virtual PKRulerObject* MakePolylineFromCurve(const PKRulerObject* object) const;
  virtual void ConvertCurvesToPolylines();
  // One open curve ruler per stroke of a vector layer, in stroke order: each
  // quadratic piece (previous end A, control C, end B) gives the vertices
  // (A + C) / 2, (C + B) / 2 and B after the stroke's start point. Vector
  // units (1/4800 inch) are two ruler units. The widths are the
  // preferences' ruler line width and second width. Answers the rulers added.
  virtual int AddRulersFromVectorLayer(const PKLayer* layer);
  // Each object straightens its selected segments; 1 when any changed.
  virtual int StraightenHorizontally();
  virtual int StraightenVertically();
  // The page's make-vertical command: each object makes its selected edges
  // vertical (the layer kind's own straightening); 1 when any changed.
  int MakeSelectedEdgesVertical() { return StraightenVertically(); }
  // (object, segment) of every selected segment; a selected ellipse once as (object, -1).
  virtual void CollectSelectedObjects(KxTArray<PKRulerObject*>& objects, KxTArray<int>& indices) const;
  void CollectSelectedSegments(KxTArray<PKRulerObject*>& objects, KxTArray<int>& indices) const {
    CollectSelectedObjects(objects, indices);
  }
  // 0 and the crossing when two edges of the closed outline that share no
  // vertex cross, 1 otherwise (also below four vertices).
  virtual int FindSelfIntersection(const PKRulerObject* object, KxPointD& point) const;
  // mode 0: 1 when a vertex lies on the page; 1: 1 when all do; other: as 0.
  // An object without vertices answers 1 in every mode.
  virtual int TestObjectInPage(const PKRulerObject* object, int mode) const;
  // The crossing of segments (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4), ends included.
  static int IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4, KxPointD& out);
  // After keys moved, turned or scaled the ruler manipulator: a layer whose
  // image is drawn from its rulers draws it again and answers 1; the plain
  // ruler layer keeps no such image and answers 0.
  virtual int RebuildAfterKeyEdit() { return 0; }

  // ---- Rendering (PKRulerLayerRender.cpp) ----
  // Colour words carry alpha in bits 24-31; a fill or sub colour counts as
  // given when it is above 0xffffff. Widths are converted at the target's
  // resolution, at least one pixel for outlines. Concentration, parallel and
  // vanishing-point rulers are never drawn into images or strokes. x and y
  // of the Render...Into operations and RenderImage(With) are an origin in
  // page high-resolution pixels; those of the passes and the per-object
  // operations are in target pixels. selectedOnly 1 takes the selected
  // rulers alone.
  // The layer's own 2-bit image at the page's size and base resolution: black
  // lines, and white fills when subColour is given. The layer's main and sub
  // colours become colour and subColour, which show them.
  virtual void RenderImageWith(int x, int y, const KxLength& width, uint32_t colour, uint32_t subColour,
                               int selectedOnly);
  virtual void RenderImage(int x, int y, int selectedOnly);
  virtual void RenderFilledInto(KxVOffscreen* image, int x, int y, const KxLength& width, uint32_t colour,
                                uint32_t fillColour, int selectedOnly);
  virtual void RenderOutlinesInto(KxVOffscreen* image, int x, int y, const KxLength& width, uint32_t colour,
                                  int selectedOnly);
  virtual void RenderBlackInto(KxVOffscreen* image, int x, int y, const KxLength& width, int selectedOnly);
  // Into another layer's image at its place, or as strokes into a vector layer.
  virtual void DrawIntoLayer(PKLayer* layer, const KxLength& width, int selectedOnly);
  // Draws the rulers as lines into a raster, tone, mask, reverse, selection
  // or vector layer; with a recorder a raster change is one undo step of its
  // action (vector strokes keep no undo step here). Answers 1 when drawn, 0
  // for a layer of another kind, which stays as it was.
  virtual int RasterizeIntoLayer(PKLayer* layer, PKPageViewBase* view, const KxLength& width,
                                 PKRasterEditRecorder* undo);
  virtual void RenderFilledAndOutlined(KxVOffscreen* image, int x, int y, const KxLength& width, uint32_t colour,
                                       uint32_t fillColour, int selectedOnly);
  // The outline pass into image, or, without one, as strokes into vectorLayer.
  virtual void RenderOutlines(KxVOffscreen* image, int x, int y, const KxLength& width, uint32_t colour,
                              int selectedOnly, PKLayer* vectorLayer);
  virtual void FillClosedObject(PKRulerObject* object, KxVOffscreen* image, int x, int y, const KxLength& width,
                                uint32_t colour, uint32_t fillColour);
  virtual void DrawObjectFilled(PKRulerObject* object, const KxPoint* points, int count, KxVOffscreen* image,
                                int width, uint32_t colour, uint32_t fillColour, int fillFlag);
  virtual void DrawObjectOutline(PKRulerObject* object, const KxPoint* points, int count, KxVOffscreen* image,
                                 int width, uint32_t colour, PKFilterVectorize* writer);
  virtual void DrawCurveObjectFilled(PKRulerObject* object, const KxPoint* points, int count, KxVOffscreen* image,
                                     int width, uint32_t colour, uint32_t fillColour, int fillFlag);
  virtual void DrawCurveObjectOutline(PKRulerObject* object, const KxPoint* points, int count, KxVOffscreen* image,
                                      int width, uint32_t colour, PKFilterVectorize* writer);
  virtual void DrawPolylineOutline(PKRulerObject* object, const KxPoint* points, int count, KxVOffscreen* image,
                                   int width, uint32_t colour, PKFilterVectorize* writer);
  // The drawn rulers' bounds in ruler units, curves by their samples; empty without objects.
  virtual void GetDrawBounds(KxRect& out);
  // The layer image made for a page image that finds none: with the stored
  // settings of the last render, or, never rendered, in the layer's colours.
  void RenderImageOnDemand();
  // The layer image (made when missing) composited into a page image.
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override;
  // The rulers over the page view, with their handles: into the view's
  // display bitmap, or into bitmap laid out like it.
  void DrawOverlayOnView(PKPageViewBase* view) override;
  void DrawOverlayOnView(PKBitmap* bitmap, PKPageViewBase* view);
  // A reduced picture of the rulers; nothing unless flag is 1.
  void DrawThumbnailInto(KxVOffscreen* image) override { DrawThumbnailInto(image, 1); }
  virtual void DrawThumbnailInto(KxVOffscreen* image, int flag);
  int GetShowProgress() const { return m_showProgress; }
  // Where strokes drawn into a vector layer go on once it is full: new
  // vector layers appended to the list, which the caller inserts into the
  // page (null, the default: the strokes that do not fit are left out).
  void SetStrokeOverflow(KxTArray<PKLayer*>* overflow) { m_strokeOverflow = overflow; }
  KxTArray<PKLayer*>* GetStrokeOverflow() const { return m_strokeOverflow; }
  const KxLength& GetLineWidth() const { return m_lineWidth; }
  uint32_t GetImageColor() const { return m_imageColor; }
  uint32_t GetFillColor() const { return m_fillColor; }

  // ---- Balloon tails (PKRulerTail.cpp) ----
  // Cuts a tail (root, bend, tip, root width) into the first closed ruler
  // that takes it; unit 2 gives the points in millimetres, anything else in
  // ruler units. Answers 1 when a ruler took it.
  virtual int AttachTailToClosedRulers(const KxPointD& root, const KxPointD& bend, const KxPointD& tip,
                                       const KxLength& width, int unit);
  // Replaces the closed object by one outline that runs out along the tail
  // to its tip and back; 1 when replaced. A tail whose band meets the outline
  // more than once on a side, misses it, or would give a self-crossing
  // outline leaves the object as it is and answers 0.
  virtual int AttachTail(PKRulerObject* object, const KxPointD& root, const KxPointD& bend, const KxPointD& tip,
                         const KxLength& width, int unit);

protected:
  // The ruler set, made empty when the layer has none (after ReleaseContents).
  PKRuler* EnsureRuler();
  // The vertices' bounds into out, which keeps its value without vertices.
  void ComputeBounds(KxRect& out) const;
  // The copy's image made from this layer's: the same pixels at the image's
  // own resolution, the rulers drawn again into a 2-bit image at another.
  void CopyImageInto(PKRulerLayer& copy, double resolution) const;
  // The rendered image (made when missing) through the bitmap layer's draw,
  // over the mask or not, with the layer's record set to the image meanwhile.
  void DrawRenderedImage(KxVOffscreen* destination, KxVOffscreen* mask, bool overMask, PKPageViewBase* view,
                         const PKDrawRequest& request);

  std::unique_ptr<PKRuler> m_ruler;
  int32_t m_objectDrawMode = 1;
  KxRect m_bounds;
  KxLength m_lineWidth;
  uint32_t m_imageColor = 0;
  uint32_t m_fillColor = 0;
  int32_t m_showProgress = 1;
  KxTArray<PKLayer*>* m_strokeOverflow = nullptr;
};

}  // namespace PKTOOL
