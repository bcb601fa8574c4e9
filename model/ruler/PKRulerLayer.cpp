#include "PKRulerLayer.h"

#include <cmath>
#include <limits>
#include <memory>

#include "KxArchive.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRuler.h"
#include "PKRulerArchive.h"
#include "PKRulerObject.h"

namespace PKTOOL {

namespace {

constexpr double kRulerResolution = 9600.0;

// Whether walking forward from top (wrapping) meets left before right: the
// polygon then runs counter-clockwise on screen (y down).
bool RunsCounterClockwise(int top, int left, int right, int n) {
  for (int k = 1; k < n; ++k) {
    const int i = (top + k) % n;
    if (i == right) return false;
    if (i == left) return true;
  }
  return false;
}

// Turns a closed polygon clockwise on screen, keeping vertex 0 first. The
// extremes are sought in directions 10 degrees apart until three distinct
// vertices are found; without them the order is kept.
void MakeClockwise(PKRulerObject& object) {
  const int n = object.GetVertexCount();
  for (int angle = 0; angle < 360; angle += 10) {
    const double a = angle * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    int top = 0, left = 0, right = 0;
    double topY = 0, leftX = 0, rightX = 0;
    for (int i = 0; i < n; ++i) {
      const KxPointD p = object.GetVertex(i);
      const double x = p.x * c + p.y * s, y = p.y * c - p.x * s;
      if (i == 0 || y < topY) topY = y, top = i;
      if (i == 0 || x < leftX) leftX = x, left = i;
      if (i == 0 || x > rightX) rightX = x, right = i;
    }
    if (top == left || top == right || left == right) continue;
    if (!RunsCounterClockwise(top, left, right, n)) return;
    std::vector<KxPointD> reversed;
    for (int i = n - 1; i >= 1; --i) reversed.push_back(object.GetVertex(i));
    for (int i = n - 1; i >= 1; --i) object.RemoveVertex(i);
    for (const KxPointD& p : reversed) object.AddVertex(p);
    return;
  }
}

// The vertex nearest the top-left corner of the vertices' box; the first wins ties.
int NearestTopLeft(const PKRulerObject& object) {
  const int n = object.GetVertexCount();
  double left = std::numeric_limits<double>::infinity(), top = left;
  for (int i = 0; i < n; ++i) {
    left = std::min(left, object.GetVertex(i).x);
    top = std::min(top, object.GetVertex(i).y);
  }
  int best = 0;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int i = 0; i < n; ++i) {
    const KxPointD p = object.GetVertex(i);
    const double d = std::hypot(p.x - left, p.y - top);
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

}  // namespace

PKRulerLayer::PKRulerLayer() : m_ruler(std::make_unique<PKRuler>()) {
  m_typeCode = kLayerRuler;
  m_classWord = kLayerRuler;
  m_colorDisplayCapable = 0;
  m_thumbnailEnabled = 0;
  m_drawOwnImage = 1;
  m_outputAttribute = 1;
}

PKRulerLayer::~PKRulerLayer() = default;

void PKRulerLayer::Initialize(const char* name) {
  m_resolution = kRulerResolution;
  m_typeCode = kLayerRuler;
  SetName(name ? name : "");
  auto ruler = std::make_unique<PKRuler>();
  if (m_pageInfo) ruler->SetResolution(m_pageInfo->GetBaseResolution());
  m_ruler = std::move(ruler);
  SetPosition(0, 0);
  CreateVectorData();
}

int PKRulerLayer::HasOldLayoutRulers() const {
  for (int i = 0; i < GetObjectCount(); ++i)
    if (GetObjectAt(i)->GetKind() <= kRulerParallel) return 1;
  return 0;
}

// ---- Class data ----

void PKRulerLayer::WriteClassData(KxArchive& ar) {
  PKBitmapLayer::WriteClassData(ar);
  m_ruler->Serialize(ar);
}

void PKRulerLayer::ReadClassData(KxArchive& ar) {
  PKBitmapLayer::ReadClassData(ar);
  auto ruler = std::make_unique<PKRuler>();
  if (RulerHas(ar, RulerSectionEnd(ar), 4)) ruler->Serialize(ar);
  // The stored resolution is not used: the page's counts.
  if (m_pageInfo) ruler->SetResolution(m_pageInfo->GetBaseResolution());
  m_ruler = std::move(ruler);
  UpdateBounds();
}

// ---- Adding and removing ----

PKRulerObject* PKRulerLayer::AddObject(PKRulerObject* given) {
  if (!given) return nullptr;
  PKRulerDataBase* set = m_ruler->GetDataBase();
  if (set->IndexOf(given) >= 0) return given;
  std::unique_ptr<PKRulerObject> object(given);
  if (object->IsClosed() && object->GetVertexCount() > 2) MakeClockwise(*object);
  if (object->GetVertexCount() < 3 || !object->IsClosed()) {
    set->AddObject(object.get());
    UpdateBounds();
    return object.release();
  }
  // A closed polygon is stored anew from the vertex nearest its box's top-left
  // corner; the vertices' flags are not carried over.
  std::unique_ptr<PKRulerObject> stored(CreateRulerObject(object->GetKind()));
  if (!stored) {
    UpdateBounds();
    return nullptr;
  }
  const int n = object->GetVertexCount();
  const int start = NearestTopLeft(*object);
  for (int k = 0; k < n; ++k) stored->AddVertex(object->GetVertex((start + k) % n));
  stored->SetClosed(object->IsClosed());
  stored->SetWidth(object->GetWidth());
  stored->SetWidthMode(object->GetWidthMode());
  stored->SetSecondWidth(object->GetSecondWidth());
  stored->SetKind0Flag(object->GetKind() == kRulerStraight ? object->GetKind0Flag() : 0);
  stored->SetEllipseMode(object->IsEllipse());
  set->AddObject(stored.get());
  UpdateBounds();
  return stored.release();
}

PKRulerObject* PKRulerLayer::AddRulerFromPoints(const KxPointD* points, int count, int closed, const KxLength& width,
                                                uint32_t kind) {
  std::unique_ptr<PKRulerObject> object(CreateRulerObject(kind));
  if (!object) return nullptr;
  for (int i = 0; points && i < count; ++i) object->AddVertex(points[i]);
  object->SetClosed(closed);
  object->SetWidth(width);
  return AddObject(object.release());
}

PKRulerObject* PKRulerLayer::AddRulerObject(uint32_t kind) {
  std::unique_ptr<PKRulerObject> object(CreateRulerObject(kind));
  if (!object) return nullptr;
  return AddObject(object.release());
}

void PKRulerLayer::RemoveObject(PKRulerObject* object) {
  PKRulerDataBase* set = m_ruler->GetDataBase();
  set->RemoveObject(set->IndexOf(object));
  UpdateBounds();
}

int PKRulerLayer::CopyObjectsTo(PKRulerLayer* layer) const {
  if (!layer || layer == this) return 0;
  for (int i = 0; i < GetObjectCount(); ++i)
    if (PKRulerObject* clone = GetObjectAt(i)->Clone()) layer->AddObject(clone);
  return layer->RebuildImage();
}

void PKRulerLayer::MergeFromLayers(const std::vector<PKRulerLayer*>& layers, const char* name) {
  Initialize(name);
  uint32_t role = 0;
  bool same = !layers.empty();
  for (PKRulerLayer* source : layers) {
    if (!source || source == this) continue;
    for (int i = 0; i < source->GetObjectCount(); ++i)
      if (PKRulerObject* clone = source->GetObjectAt(i)->Clone()) AddObject(clone);
    const uint32_t r = source->GetRoleKind();
    if (r == 0 || (role != 0 && r != role)) same = false;
    role = r;
  }
  if (same && role != 0) SetRoleKind(role);
}

PKLayer* PKRulerLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) {
  std::unique_ptr<PKLayer> made(PKBitmapLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix));
  auto* copy = dynamic_cast<PKRulerLayer*>(made.get());
  if (!copy) return made.release();
  // A fresh set: the factory's layer may have been given objects by no one,
  // but the copy must hold exactly the source's.
  copy->m_ruler = std::make_unique<PKRuler>();
  copy->m_lineWidth = m_lineWidth;
  copy->m_imageColor = m_imageColor;
  copy->m_fillColor = m_fillColor;
  copy->m_showProgress = m_showProgress;
  copy->m_objectDrawMode = m_objectDrawMode;
  if (withImage) CopyObjectsTo(copy);
  copy->m_ruler->SetResolution(resolution > 0.0 ? resolution : m_ruler->GetResolution());
  copy->m_ruler->SetColors(m_ruler->GetNormalColor(), m_ruler->GetSelectedColor(), m_ruler->GetMarkColor(),
                           m_ruler->GetSegmentColor());
  return made.release();
}

// ---- Objects ----

PKRulerObject* PKRulerLayer::GetObjectAt(int index) const { return m_ruler->GetDataBase()->GetObjectAt(index); }

int PKRulerLayer::GetObjectCount() const { return m_ruler ? m_ruler->GetDataBase()->GetCount() : 0; }

int PKRulerLayer::ContainsObject(const PKRulerObject* object) const {
  return object && m_ruler->GetDataBase()->IndexOf(object) >= 0 ? 1 : 0;
}

int PKRulerLayer::IsObjectSelected(int index) const { return GetObjectAt(index)->IsSelected(); }

int PKRulerLayer::IsQuadrilateral(const PKRulerObject* object) const {
  return object && object->GetVertexCount() == 4 ? 1 : 0;
}

int PKRulerLayer::CollectObjects(KxTArray<PKRulerObject*>& out, int selectedOnly) const {
  for (int i = 0; i < GetObjectCount(); ++i) {
    PKRulerObject* object = GetObjectAt(i);
    if (!selectedOnly) {
      out.Add(object);
    } else if (object->GetKind() == kRulerConcentrateV3 || object->GetKind() == kRulerParallelV3) {
      if (object->IsSelected()) out.Add(object);
    } else {
      for (int v = 0; v < object->GetVertexCount(); ++v)
        if (object->IsVertexSelected(v)) out.Add(object);
    }
  }
  return out.GetCount();
}

int PKRulerLayer::CountOpenObjects() const {
  int n = 0;
  for (int i = 0; i < GetObjectCount(); ++i)
    if (GetObjectAt(i)->IsClosed() != 1) ++n;
  return n;
}

int PKRulerLayer::CountSelectedObjects() const {
  int n = 0;
  for (int i = 0; i < GetObjectCount(); ++i)
    if (GetObjectAt(i)->IsSelected() == 1) ++n;
  return n;
}

int PKRulerLayer::CountObjectsOfKind(uint32_t kind) const {
  const bool line = kind == kRulerStraight || kind == kRulerCurve;
  int n = 0;
  for (int i = 0; i < GetObjectCount(); ++i) {
    const uint32_t k = GetObjectAt(i)->GetKind();
    if (k == kind || (line && (k == kRulerStraight || k == kRulerCurve))) ++n;
  }
  return n;
}

int PKRulerLayer::CollectObjectsOfKind(KxTArray<PKRulerObject*>& out, uint32_t kind) const {
  int n = 0;
  for (int i = 0; i < GetObjectCount(); ++i)
    if (GetObjectAt(i)->GetKind() == kind) out.Add(GetObjectAt(i)), ++n;
  return n;
}

int PKRulerLayer::CountSelectedSegments() const {
  int n = 0;
  for (int i = 0; i < GetObjectCount(); ++i) {
    const PKRulerObject* object = GetObjectAt(i);
    const int count = object->GetVertexCount();
    for (int s = 0; s + 1 < count; ++s)
      if (object->IsSegmentSelected(s) == 1) ++n;
    if (object->IsClosed() && count > 0 && object->IsSegmentSelected(count - 1) == 1) ++n;
  }
  return n;
}

int PKRulerLayer::CountSelectedVertices() const {
  int n = 0;
  for (int i = 0; i < GetObjectCount(); ++i) {
    const PKRulerObject* object = GetObjectAt(i);
    if (object->GetKind() == kRulerParallelV3) {
      if (object->IsSelected()) ++n;
      continue;
    }
    for (int v = 0; v < object->GetVertexCount(); ++v)
      if (object->GetVertexSelection(v) == 1) ++n;
  }
  return n;
}

void PKRulerLayer::SetObjectWidths(int index, const KxLength& width, int widthMode, const KxLength& secondWidth) {
  PKRulerObject* object = GetObjectAt(index);
  object->SetWidth(width);
  object->SetWidthMode(widthMode);
  object->SetSecondWidth(secondWidth);
}

int PKRulerLayer::CollectRulerObjects(KxTArray<PKRulerObject*>& out, int key, int onlySelected) const {
  int n = 0;
  for (int i = 0; i < GetObjectCount(); ++i) {
    PKRulerObject* object = GetObjectAt(i);
    if (object->GetKind() == static_cast<uint32_t>(key) && (onlySelected != 1 || object->IsSelected())) {
      out.Add(object);
      ++n;
    }
  }
  return n;
}

void PKRulerLayer::SelectOnlyRulerObject(const PKRulerObject* object) {
  for (int i = 0; i < GetObjectCount(); ++i) SetObjectSelected(GetObjectAt(i), GetObjectAt(i) == object ? 1 : 0);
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

// ---- Bounds ----

void PKRulerLayer::UpdateBounds() {
  bool any = false;
  KxRect bounds;
  for (int i = 0; i < GetObjectCount(); ++i) {
    const PKRulerObject* object = GetObjectAt(i);
    for (int v = 0; v < object->GetVertexCount(); ++v) {
      const KxPointD p = object->GetVertex(v);
      const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
      if (!any) {
        bounds = KxRect(x, y, x, y);
        any = true;
      }
      bounds.left = std::min(bounds.left, x);
      bounds.top = std::min(bounds.top, y);
      bounds.right = std::max(bounds.right, x);
      bounds.bottom = std::max(bounds.bottom, y);
    }
  }
  if (any) m_bounds = bounds;
}

KxRect PKRulerLayer::GetRulerBounds() {
  UpdateBounds();
  return m_bounds;
}

KxRect PKRulerLayer::GetObjectBounds(int index) const {
  const PKRulerObject* object = GetObjectAt(index);
  const int n = object->GetVertexCount();
  if (n == 0) return KxRect(0, 0, 0, 0);
  KxRect r(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (int v = 0; v < n; ++v) {
    const KxPointD p = object->GetVertex(v);
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    r.left = std::min(r.left, x);
    r.top = std::min(r.top, y);
    r.right = std::max(r.right, x + 1);
    r.bottom = std::max(r.bottom, y + 1);
  }
  return r;
}

void PKRulerLayer::UpdateObjectBounds() {
  for (int i = 0; i < GetObjectCount(); ++i) GetObjectAt(i)->UpdateBounds();
}

// ---- Units ----

KxPointD PKRulerLayer::PageToRulerD(double x, double y) const { return m_ruler->PageToRuler(x, y); }

KxPointD PKRulerLayer::PageToRuler(int x, int y) const { return m_ruler->PageToRuler(x, y); }

KxPoint PKRulerLayer::RulerToPage(double x, double y) const { return m_ruler->RulerToPage(x, y); }

// ---- Undo ----

void PKRulerLayer::CloneObjects(std::vector<std::unique_ptr<PKRulerObject>>& out) const {
  std::vector<std::unique_ptr<PKRulerObject>> copies;
  copies.reserve(GetObjectCount());
  for (int i = 0; i < GetObjectCount(); ++i)
    if (PKRulerObject* copy = GetObjectAt(i)->Clone()) copies.emplace_back(copy);
  out = std::move(copies);
}

void PKRulerLayer::AssignObjects(const std::vector<std::unique_ptr<PKRulerObject>>& objects) {
  // The stored states are put back as they were, without the orientation
  // AddObject gives new rulers: they were stored that way already.
  PKRulerDataBase* set = m_ruler->GetDataBase();
  PKRulerDataBase stored;
  for (const auto& object : objects)
    if (PKRulerObject* copy = object->Clone()) stored.AddObject(copy);
  stored.GetDefaultConcentrate()->CopyFrom(*set->GetDefaultConcentrate());
  stored.GetDefaultParallel()->CopyFrom(*set->GetDefaultParallel());
  set->RestoreFrom(stored);
  UpdateBounds();
}

}  // namespace PKTOOL
