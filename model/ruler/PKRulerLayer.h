// Ruler layer (type kLayerRuler) and base of the other ruler kinds. The layer
// owns its ruler objects, in the order they were added.
#pragma once

#include <memory>
#include <vector>

#include "KxTArray.h"
#include "PKBitmapLayer.h"

namespace PKTOOL {

class PKRulerObject;

class PKRulerLayer : public PKBitmapLayer {
public:
  PKRulerLayer();
  ~PKRulerLayer() override;
  uint32_t GetRoleKind() const override { return m_roleKind ? m_roleKind : GetBaseKind(); }
  void SetRoleKind(uint32_t kind) override { m_roleKind = kind; }
  int HasOldLayoutRulers() const override;

  // Takes the object over.
  void AddObject(PKRulerObject* object);
  // Adds a new unselected object of the kind from the ruler factory and
  // answers it; null for a kind the factory does not make.
  PKRulerObject* AddRulerObject(uint32_t kind);
  // Selects or deselects the object as a whole: the centre of a concentration
  // ruler, the object selection of every other kind.
  static void SetObjectSelected(PKRulerObject* object, int flag);
  int CountRulerObjects() const { return m_objects.GetCount(); }
  PKRulerObject* GetRulerObject(int index) const { return m_objects[index]; }
  // Appends the objects whose kind is key; answers how many were appended.
  int CollectRulerObjects(KxTArray<PKRulerObject*>& out, int key) const { return CollectRulerObjects(out, key, 0); }
  int CollectRulerObjects(KxTArray<PKRulerObject*>& out, int key, int onlySelected) const override;
  void SelectOnlyRulerObject(const PKRulerObject* object) override;
  int CountSelectedObjects() const;
  // Deep copies of the objects, in order (the ruler undo item's states).
  void CloneObjects(std::vector<std::unique_ptr<PKRulerObject>>& out) const;
  // Replaces the objects by clones of the given ones; on a failed copy the
  // layer keeps its objects.
  void AssignObjects(const std::vector<std::unique_ptr<PKRulerObject>>& objects);
  // Deletes the selected points. The layer model keeps selection per ruler, so
  // the base deletes the selected rulers whole and answers 1; the rulers
  // subsystem deletes single points and answers 0 when some had to stay (an
  // edge or face would fall apart).
  virtual int DeleteSelectedPoints();
  // After keys moved, turned or scaled the ruler manipulator: a layer whose
  // image is drawn from its rulers draws it again and answers 1; the plain
  // ruler layer keeps no such image and answers 0.
  virtual int RebuildAfterKeyEdit() { return 0; }

private:
  KxTArray<PKRulerObject*> m_objects;  // owned
};

}  // namespace PKTOOL
