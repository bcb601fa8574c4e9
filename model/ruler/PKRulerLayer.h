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

class PKPageViewBase;
class PKRuler;
class PKRulerObject;

class PKRulerLayer : public PKBitmapLayer {
public:
  PKRulerLayer();
  ~PKRulerLayer() override;
  uint32_t GetRoleKind() const override { return m_roleKind ? m_roleKind : GetBaseKind(); }
  void SetRoleKind(uint32_t kind) override { m_roleKind = kind; }
  int HasOldLayoutRulers() const override;
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  // The bitmap layer's section, then the ruler set's section. A file that ends
  // after the bitmap section reads as an empty set.
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;

  // ---- The ruler set ----
  // A fresh, empty ruler layer of that name: resolution 9600, a new set at the
  // page's base resolution, position (0, 0).
  virtual void Initialize(const char* name);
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
  // The objects of the other ruler layers added to this fresh layer; the role
  // kind becomes theirs when they all share one.
  virtual void MergeFromLayers(const std::vector<PKRulerLayer*>& layers, const char* name);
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
  // ruler, the object selection of every other kind.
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
  int TestSelectionHitInRect(const KxRect& pageRect, const PKPageViewBase* view);
  int TestSelectionHitInPolygon(const KxPoint* points, int count, const PKPageViewBase* view);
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
  // Deep copies of the objects, in order (the ruler undo item's states).
  void CloneObjects(std::vector<std::unique_ptr<PKRulerObject>>& out) const;
  // Replaces the objects by clones of the given ones, in order, with ids from
  // 0; on a failed copy the layer keeps its objects.
  void AssignObjects(const std::vector<std::unique_ptr<PKRulerObject>>& objects);
  // Deletes the selected points. The base deletes the selected rulers whole
  // and answers 1; layers that delete single points answer 0 when some had to
  // stay (an edge or face would fall apart).
  virtual int DeleteSelectedPoints();
  // After keys moved, turned or scaled the ruler manipulator: a layer whose
  // image is drawn from its rulers draws it again and answers 1; the plain
  // ruler layer keeps no such image and answers 0.
  virtual int RebuildAfterKeyEdit() { return 0; }

protected:
  std::unique_ptr<PKRuler> m_ruler;
  int32_t m_objectDrawMode = 1;
  KxRect m_bounds;
  KxLength m_lineWidth;
  uint32_t m_imageColor = 0;
  uint32_t m_fillColor = 0;
  int32_t m_showProgress = 1;
};

}  // namespace PKTOOL
