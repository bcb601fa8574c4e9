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
  // Nothing to erase: the image is drawn from the rulers.
  void EraseSelectedArea(PKSelectAreaBase*, PKRasterEditRecorder*, KxRect* erased) override;
  void ClearOutsideRect(const KxRect&) override {}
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
  // Deletes the selected points. The base deletes the selected rulers whole
  // and answers 1; layers that delete single points answer 0 when some had to
  // stay (an edge or face would fall apart).
  virtual int DeleteSelectedPoints();
  // After keys moved, turned or scaled the ruler manipulator: a layer whose
  // image is drawn from its rulers draws it again and answers 1; the plain
  // ruler layer keeps no such image and answers 0.
  virtual int RebuildAfterKeyEdit() { return 0; }

protected:
  // The ruler set, made empty when the layer has none (after ReleaseContents).
  PKRuler* EnsureRuler();
  // The vertices' bounds into out, which keeps its value without vertices.
  void ComputeBounds(KxRect& out) const;
  // The copy's image made from this layer's: the same pixels at the image's
  // own resolution, the rulers drawn again into a 2-bit image at another.
  void CopyImageInto(PKRulerLayer& copy, double resolution) const;

  std::unique_ptr<PKRuler> m_ruler;
  int32_t m_objectDrawMode = 1;
  KxRect m_bounds;
  KxLength m_lineWidth;
  uint32_t m_imageColor = 0;
  uint32_t m_fillColor = 0;
  int32_t m_showProgress = 1;
};

}  // namespace PKTOOL
