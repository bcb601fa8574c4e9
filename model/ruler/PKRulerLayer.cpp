#include "PKRulerLayer.h"

#include <memory>

#include "PKRuler.h"
#include "PKRulerObject.h"

namespace PKTOOL {

PKRulerLayer::PKRulerLayer() {
  m_typeCode = kLayerRuler;
  m_classWord = kLayerRuler;
  m_colorDisplayCapable = 0;
  m_thumbnailEnabled = 0;
  m_drawOwnImage = 1;
  m_outputAttribute = 1;
}

PKRulerLayer::~PKRulerLayer() {
  for (PKRulerObject* object : m_objects) delete object;
}

int PKRulerLayer::HasOldLayoutRulers() const {
  for (const PKRulerObject* object : m_objects)
    if (object->GetKind() <= kRulerParallel) return 1;
  return 0;
}

void PKRulerLayer::AddObject(PKRulerObject* object) {
  if (object) m_objects.Add(object);
}

PKRulerObject* PKRulerLayer::AddRulerObject(uint32_t kind) {
  std::unique_ptr<PKRulerObject> object(CreateRulerObject(kind));
  if (!object) return nullptr;
  m_objects.Add(object.get());
  return object.release();
}

void PKRulerLayer::SetObjectSelected(PKRulerObject* object, int flag) {
  if (!object) return;
  if (object->GetKind() == kRulerConcentrateV3) {
    object->SelectVertex(0, flag ? 1 : 0);
  } else if (PKRulerDataBase* set = object->GetOwner()) {
    set->SelectObject(object, flag);
  } else {
    object->SetSelection(flag ? 1 : 0);
  }
}

int PKRulerLayer::CountSelectedObjects() const {
  int n = 0;
  for (int i = 0; i < m_objects.GetCount(); ++i)
    if (m_objects[i]->IsSelected()) ++n;
  return n;
}

void PKRulerLayer::CloneObjects(std::vector<std::unique_ptr<PKRulerObject>>& out) const {
  std::vector<std::unique_ptr<PKRulerObject>> copies;
  copies.reserve(m_objects.GetCount());
  for (const PKRulerObject* object : m_objects)
    if (PKRulerObject* copy = object->Clone()) copies.emplace_back(copy);
  out = std::move(copies);
}

void PKRulerLayer::AssignObjects(const std::vector<std::unique_ptr<PKRulerObject>>& objects) {
  std::vector<std::unique_ptr<PKRulerObject>> copies;
  copies.reserve(objects.size());
  for (const auto& object : objects)
    if (PKRulerObject* copy = object->Clone()) copies.emplace_back(copy);
  for (PKRulerObject* object : m_objects) delete object;
  m_objects.RemoveAll();
  for (auto& copy : copies) {
    m_objects.Add(copy.get());
    copy.release();
  }
}

int PKRulerLayer::DeleteSelectedPoints() {
  for (int i = m_objects.GetCount() - 1; i >= 0; --i) {
    if (!m_objects[i]->IsSelected()) continue;
    delete m_objects[i];
    m_objects.RemoveAt(i);
  }
  return 1;
}

int PKRulerLayer::CollectRulerObjects(KxTArray<PKRulerObject*>& out, int key, int onlySelected) const {
  int n = 0;
  for (PKRulerObject* object : m_objects)
    if (object->GetKind() == static_cast<uint32_t>(key) && (onlySelected != 1 || object->IsSelected())) {
      out.Add(object);
      ++n;
    }
  return n;
}

void PKRulerLayer::SelectOnlyRulerObject(const PKRulerObject* object) {
  for (PKRulerObject* o : m_objects) SetObjectSelected(o, o == object ? 1 : 0);
}

}  // namespace PKTOOL
