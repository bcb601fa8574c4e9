/*
 * Keeps ruler objects in a page layer and adds, copies, merges, selects, moves and restores them.
 * The objects belong to the data base inside m_ruler and hold their vertices in ruler units, 9600
 * to the inch, whatever the page's resolution. New rulers pass through AddObject, which gives
 * closed polygons a fixed direction and first vertex; undo states and archive data go into the set
 * without it. After ReleaseContents m_ruler is null: the counting and collecting methods then see
 * no objects, and EnsureRuler supplies an empty set to methods that need one. m_bounds is a cache
 * that UpdateBounds refreshes after geometry changes.
 */
#include "PKRulerLayer.h"

#include <cmath>
#include <limits>
#include <memory>

#include "KxArchive.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "PKCloneTarget.h"
#include "PKPixelConvert.h"
#include "PKRulerOutline.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRuler.h"
#include "PKRulerArchive.h"
#include "PKRulerObject.h"

namespace PKTOOL {

namespace {

// Units per inch of the stored vertices: at a page resolution of 600, one pixel is 16 ruler units.
constexpr double kRulerResolution = 9600.0;

// Whether walking forward from top (wrapping) meets left before right: the
// polygon then runs counter-clockwise on screen (y down).
bool RunsCounterClockwise(int top, int left, int right, int n) {
  for (int k = 1; k < n; ++k) {
    const int i = (top + k) % n;
    if (i == right) return false;
    if (i == left) return true;
  }
  // Not reached when left and right are distinct from top, which MakeClockwise checks before
  // calling.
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
      // The vertex in axes turned by angle, so that top, left and right are extremes in that
      // direction.
      const double x = p.x * c + p.y * s, y = p.y * c - p.x * s;
      // The strict comparisons leave a tie with the lowest index, which lets one vertex win two
      // extremes.
      if (i == 0 || y < topY) topY = y, top = i;
      if (i == 0 || x < leftX) leftX = x, left = i;
      if (i == 0 || x > rightX) rightX = x, right = i;
    }
    // An upright square (0,0), (10,0), (10,10), (0,10) has vertex 0 as both top and left at 0
    // degrees. At 10 degrees top is 1, left 0 and right 2; walking on from 1 meets right first, so
    // the square is already clockwise.
    if (top == left || top == right || left == right) continue;
    if (!RunsCounterClockwise(top, left, right, n)) return;
    std::vector<KxPointD> reversed;
    // The vertices are copied out before any is removed. A, B, C, D ends as A, D, C, B.
    for (int i = n - 1; i >= 1; --i) reversed.push_back(object.GetVertex(i));
    // Removal goes from the last index down, so the indices still to be removed do not shift.
    for (int i = n - 1; i >= 1; --i) object.RemoveVertex(i);
    for (const KxPointD& p : reversed) object.AddVertex(p);
    return;
  }
}

// The vertex nearest the top-left corner of the vertices' box; the first wins ties.
int NearestTopLeft(const PKRulerObject& object) {
  // Without vertices the result is 0, so a caller must know the object has some before using it as
  // an index; AddObject calls this with at least three.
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
  m_roleKind = kLayerRuler;
  m_drawable = 1;
  m_visible = 1;
  // Rulers are never printed or exported.
  m_outputAttribute = 3;
  m_colorDisplayCapable = 1;
  m_active = 1;
  m_drawOwnImage = 1;
  m_colorMode = 0;
}

// Defined where PKRuler is a complete type, as the deleter of the unique_ptr needs.
PKRulerLayer::~PKRulerLayer() = default;

// The set and its objects go, but the layer itself stays usable: EnsureRuler makes a new empty set
// on demand.
void PKRulerLayer::ReleaseContents() {
  m_ruler.reset();
  DeleteVectorData();
}

void PKRulerLayer::SetLocked(int locked) {
  PKBitmapLayer::SetLocked(locked);
  // The selection is dropped on locking so that no ruler stays selected in a locked layer;
  // unlocking does not bring it back.
  if (locked == 1) ClearRulerSelection();
}

void PKRulerLayer::SetInheritedLock(int locked) {
  PKBitmapLayer::SetInheritedLock(locked);
  if (locked == 1) ClearRulerSelection();
}

void PKRulerLayer::ClearRulerSelection() {
  for (int i = 0; i < GetObjectCount(); ++i) {
    PKRulerObject* object = GetObjectAt(i);
    for (int v = 0; v < object->GetVertexCount(); ++v) {
      if (object->GetVertexSelection(v)) object->SelectVertex(v, 0);
      if (object->IsSegmentSelected(v)) object->SelectSegment(v, 0);
    }
    SetObjectSelected(object, 0);
    // For the V3 concentrate and vanish kinds SetObjectSelected changes vertices and not the
    // object's own flag, so the flag is cleared here.
    if (object->GetSelection()) object->SetSelection(0);
  }
}

void PKRulerLayer::MoveBy(KxPoint offset) {
  // The offset is in pixels of the page's high resolution, or of the layer's base resolution when
  // there is no page. At 600, an offset of 10 moves each vertex by 10 / 600 x 9600 = 160 units.
  const double high = m_pageInfo ? m_pageInfo->GetHighResolution() : GetBaseResolution();
  // Written as a negation so that NaN is turned away together with zero and negative values.
  if (!(high > 0.0)) return;
  const double dx = offset.x / high * kRulerResolution, dy = offset.y / high * kRulerResolution;
  for (int i = 0; i < GetObjectCount(); ++i) {
    PKRulerObject* object = GetObjectAt(i);
    for (int v = 0; v < object->GetVertexCount(); ++v) {
      const KxPointD p = object->GetVertex(v);
      object->SetVertex(v, p.x + dx, p.y + dy);
    }
  }
  UpdateBounds();
}

KxRect PKRulerLayer::GetContentRect() const {
  // ComputeBounds leaves r alone when there are no vertices, so a layer without rulers reports its
  // last stored bounds.
  KxRect r = m_bounds;
  ComputeBounds(r);
  const double layerBase = GetBaseResolution();
  const double pageBase = m_pageInfo ? m_pageInfo->GetBaseResolution() : layerBase;
  if (!(layerBase > 0.0)) return KxRect();
  const KxPoint at = GetPosition();
  // The layer's position is in layer pixels, so it is added between the two conversions. With
  // layer base 600, page base 300 and position 4, ruler coordinate 960 becomes 60 + 4 = 64 layer
  // pixels and then 32 page pixels.
  auto toLayer = [&](int v, int shift) { return pkTruncToInt(v * layerBase / kRulerResolution) + shift; };
  auto toPage = [&](int v) { return pkTruncToInt(v * pageBase / layerBase); };
  return KxRect(toPage(toLayer(r.left, at.x)), toPage(toLayer(r.top, at.y)), toPage(toLayer(r.right, at.x)),
                toPage(toLayer(r.bottom, at.y)));
}

// Starts the layer over with an empty ruler set: rulers held before are destroyed, the position
// returns to (0, 0) and the type code to kLayerRuler. Callers that need other values must set them
// afterwards, as Duplicate does.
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

int PKRulerLayer::OnNewDocument() {
  PKBitmapLayer::OnNewDocument();
  // A copy of the name, because Initialize hands the text to SetName, which replaces the name the
  // pointer would otherwise come from.
  const KxString name = m_name;
  Initialize(name.GetStr());
  return 1;
}

int PKRulerLayer::HasOldLayoutRulers() const {
  // Relies on the order of the kind values: kRulerParallel and whatever lies below it count as the
  // old layout.
  for (int i = 0; i < GetObjectCount(); ++i)
    if (GetObjectAt(i)->GetKind() <= kRulerParallel) return 1;
  return 0;
}

// ---- Class data ----

void PKRulerLayer::WriteClassData(KxArchive& ar) {
  PKBitmapLayer::WriteClassData(ar);
  // The base class data comes first and the ruler set second, the order ReadClassData expects. A
  // layer whose contents were released still writes an empty set.
  EnsureRuler()->Serialize(ar);
}

PKRuler* PKRulerLayer::EnsureRuler() {
  if (!m_ruler) {
    auto ruler = std::make_unique<PKRuler>();
    if (m_pageInfo) ruler->SetResolution(m_pageInfo->GetBaseResolution());
    m_ruler = std::move(ruler);
  }
  return m_ruler.get();
}

void PKRulerLayer::ReadClassData(KxArchive& ar) {
  PKBitmapLayer::ReadClassData(ar);
  // Read into a local set that replaces m_ruler at the end, so an exception while reading leaves
  // the previous rulers in place.
  auto ruler = std::make_unique<PKRuler>();
  if (RulerHas(ar, RulerSectionEnd(ar), 4)) ruler->Serialize(ar);
  // The stored resolution is not used: the page's counts.
  if (m_pageInfo) ruler->SetResolution(m_pageInfo->GetBaseResolution());
  m_ruler = std::move(ruler);
  UpdateBounds();
}

// ---- Adding and removing ----

PKRulerObject* PKRulerLayer::AddObject(PKRulerObject* given) {
  // Takes ownership of given unless it is already in the set. Callers must go on with the returned
  // pointer, since a closed polygon is replaced by a new object and given is destroyed on return.
  if (!given) return nullptr;
  PKRulerDataBase* set = EnsureRuler()->GetDataBase();
  if (set->IndexOf(given) >= 0) return given;
  std::unique_ptr<PKRulerObject> object(given);
  // Direction is settled before the first vertex is chosen, because reversing changes the indices
  // that NearestTopLeft returns.
  if (object->IsClosed() && object->GetVertexCount() > 2) MakeClockwise(*object);
  if (object->GetVertexCount() < 3 || !object->IsClosed()) {
    // The local owner lets go only after the set has taken the object, so the object has an owner
    // throughout.
    set->AddObject(object.get());
    UpdateBounds();
    return object.release();
  }
  // A closed polygon is stored anew from the vertex nearest its box's top-left
  // corner; the vertices' flags are not carried over.
  std::unique_ptr<PKRulerObject> stored(CreateRulerObject(object->GetKind()));
  // The kind cannot be created: given is destroyed with the local owner and nothing is added.
  if (!stored) {
    UpdateBounds();
    return nullptr;
  }
  const int n = object->GetVertexCount();
  const int start = NearestTopLeft(*object);
  // Starting at 2 with four vertices stores them in the order 2, 3, 0, 1, which keeps the
  // direction.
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
  // A null points array gives an object without vertices, whatever count says.
  for (int i = 0; points && i < count; ++i) object->AddVertex(points[i]);
  object->SetClosed(closed);
  object->SetWidth(width);
  // The returned pointer may differ from the object built here, because AddObject stores closed
  // polygons anew.
  return AddObject(object.release());
}

PKRulerObject* PKRulerLayer::AddRulerObject(uint32_t kind) {
  std::unique_ptr<PKRulerObject> object(CreateRulerObject(kind));
  if (!object) return nullptr;
  return AddObject(object.release());
}

void PKRulerLayer::RemoveObject(PKRulerObject* object) {
  if (m_ruler) {
    PKRulerDataBase* set = m_ruler->GetDataBase();
    set->RemoveObject(set->IndexOf(object));
  }
  UpdateBounds();
}

int PKRulerLayer::CopyObjectsTo(PKRulerLayer* layer) const {
  // Copying into the layer itself is refused: each clone would lengthen the list this loop is
  // walking.
  if (!layer || layer == this) return 0;
  for (int i = 0; i < GetObjectCount(); ++i)
    if (PKRulerObject* clone = GetObjectAt(i)->Clone()) layer->AddObject(clone);
  return layer->RebuildImage();
}

void PKRulerLayer::MergeFromLayers(const std::vector<PKLayer*>& layers, const char* name) {
  // Clears this layer first, which is why it is skipped below when it appears among the sources.
  Initialize(name);
  uint32_t role = 0;
  bool same = !layers.empty();
  for (PKLayer* layer : layers) {
    if (!layer || layer == this) continue;
    if (layer->GetTypeCode() == kLayerVector) {
      AddRulersFromVectorLayer(layer);
      same = false;
      continue;
    }
    auto* source = dynamic_cast<PKRulerLayer*>(layer);
    if (!source) continue;
    for (int i = 0; i < source->GetObjectCount(); ++i)
      if (PKRulerObject* clone = source->GetObjectAt(i)->Clone()) AddObject(clone);
    const uint32_t r = source->GetRoleKind();
    // The role survives when the ruler layers merged share one nonzero role: roles 3 and 3 keep 3,
    // while 3 and 5, or any 0, clear same. A vector layer clears it too; entries that are skipped
    // have no say.
    if (r == 0 || (role != 0 && r != role)) same = false;
    role = r;
  }
  if (same && role != 0) SetRoleKind(role);
}

int PKRulerLayer::BuildFromLayers(const std::vector<PKLayer*>& layers, const char* name) {
  Initialize(name);
  // Takes rulers from vector layers alone; ruler layers in the list are passed over, unlike in
  // MergeFromLayers.
  for (PKLayer* layer : layers)
    if (layer && layer != this && layer->GetTypeCode() == kLayerVector) AddRulersFromVectorLayer(layer);
  return GetObjectCount();
}

PKLayer* PKRulerLayer::Duplicate(int withContents, double resolution, const KxRect*, const char* nameSuffix) {
  std::unique_ptr<PKLayer> made(PKLayer::Duplicate(withContents, resolution, nullptr, nullptr));
  auto* copy = dynamic_cast<PKRulerLayer*>(made.get());
  // A base copy that is not a ruler layer is handed back as it came, since there is no ruler set
  // to fill.
  if (!copy) return made.release();
  KxString name = m_name;
  if (nameSuffix) name += nameSuffix;
  // Must come before the assignments below, as it resets the type code and the position, and it
  // creates the m_ruler that is used without a check further down.
  copy->Initialize(name.GetStr());
  // The frame-line, perspective and 3D ruler layers copy as their own kind,
  // and a copy keeps the place its rulers are drawn at.
  copy->m_typeCode = m_typeCode;
  copy->SetPosition(m_position.x, m_position.y);
  copy->m_lineWidth = m_lineWidth;
  copy->m_imageColor = m_imageColor;
  copy->m_fillColor = m_fillColor;
  copy->m_showProgress = m_showProgress;
  copy->m_objectDrawMode = m_objectDrawMode;
  if (withContents) {
    // The clones pass through AddObject, so closed polygons lose their vertex flags in the copy.
    CopyObjectsTo(copy);
    if (m_image && m_outputAttribute == 1) CopyImageInto(*copy, resolution);
  }
  const double own = m_ruler ? m_ruler->GetResolution() : 0.0;
  // A resolution that is not positive means the source's own, or 0 when the source has no ruler
  // set.
  copy->m_ruler->SetResolution(resolution > 0.0 ? resolution : own);
  if (m_ruler)
    copy->m_ruler->SetColors(m_ruler->GetNormalColor(), m_ruler->GetSelectedColor(), m_ruler->GetMarkColor(),
                             m_ruler->GetSegmentColor());
  return made.release();
}

void PKRulerLayer::CopyImageInto(PKRulerLayer& copy, double resolution) const {
  // m_image must not be null; Duplicate checks that before calling.
  const double own = m_image->GetResolution();
  // No requested resolution, or an image without a known one, also counts as the same, since there
  // is then nothing to scale by.
  const bool sameResolution = !(resolution > 0.0) || resolution == own || !(own > 0.0);
  // An image 1200 wide at 600 becomes 600 wide at 300.
  const int width = sameResolution ? m_image->GetWidth() : pkTruncToInt(m_image->GetWidth() / own * resolution);
  const int height = sameResolution ? m_image->GetHeight() : pkTruncToInt(m_image->GetHeight() / own * resolution);
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(sameResolution ? m_image->GetBitCount() : 2);
  if (!image) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  try {
    KxVirtualMemory* pool = kxGetVirtualMemory();
    if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE, "", "", "", "", "");
    image->Create(pool, width, height, sameResolution ? own : resolution);
    if (sameResolution) {
      image->CopyAll(m_image);
    } else {
      // The rulers drawn again at the new resolution, in the last render's width.
      const double widthPixels = m_lineWidth.GetAs(KxLength::kUnitInch) * resolution;
      pkDrawRulerOutlines(*this, image, resolution, widthPixels, 0xff000000u, 0);
    }
  } catch (...) {
    // The unfinished image is freed, the copy is left without an image rather than with a stale
    // one, and the error goes on to the caller.
    KxVOffscreen::DeleteOffscreen(image);
    if (copy.m_image) KxVOffscreen::DeleteOffscreen(copy.m_image);
    copy.m_image = nullptr;
    throw;
  }
  // The copy's former image is deleted only once the new one is complete.
  if (copy.m_image) KxVOffscreen::DeleteOffscreen(copy.m_image);
  copy.m_image = image;
  copy.m_width = width;
  copy.m_height = height;
  copy.m_bitDepth = image->GetBitCount();
}

PKLayer* PKRulerLayer::CloneForDocument(int withContents, const PKCloneTarget& target, const KxRect* whiteRect,
                                        const char* nameSuffix) {
  PKPageInfo* page = target.GetPageInfo();
  std::unique_ptr<PKLayer> copy(
      Duplicate(withContents, m_ruler ? m_ruler->GetResolution() : 0.0, whiteRect, nameSuffix));
  if (copy && page) {
    // The page is set first. The layer then takes the page's high resolution as its base, while
    // the ruler set converts with the page's base resolution, replacing what Duplicate gave it.
    copy->SetPageInfo(page);
    if (page->GetHighResolution() != copy->GetBaseResolution()) copy->SetBaseResolution(page->GetHighResolution());
    if (auto* ruler = dynamic_cast<PKRulerLayer*>(copy.get()); ruler && ruler->m_ruler)
      ruler->m_ruler->SetResolution(page->GetBaseResolution());
  }
  return copy.release();
}

PKLayer* PKRulerLayer::CopySelectedArea(PKSelectAreaBase*) {
  // The area is ignored and the whole layer is copied. Without a page the 0 makes Duplicate keep
  // the source's ruler resolution.
  const double working = m_pageInfo ? m_pageInfo->GetBaseResolution() : 0.0;
  return Duplicate(1, working, nullptr, nullptr);
}

void PKRulerLayer::EraseSelectedArea(PKSelectAreaBase*, PKRasterEditRecorder*, KxRect* erased) {
  // Rulers are not erased by area, so the reported rectangle is a default one.
  if (erased) *erased = KxRect();
}

// ---- Objects ----

PKRulerObject* PKRulerLayer::GetObjectAt(int index) const {
  // The range check also covers a null m_ruler, because the count is then 0 and no index passes.
  return index >= 0 && index < GetObjectCount() ? m_ruler->GetDataBase()->GetObjectAt(index) : nullptr;
}

int PKRulerLayer::GetObjectCount() const { return m_ruler ? m_ruler->GetDataBase()->GetCount() : 0; }

int PKRulerLayer::ContainsObject(const PKRulerObject* object) const {
  return object && m_ruler && m_ruler->GetDataBase()->IndexOf(object) >= 0 ? 1 : 0;
}

int PKRulerLayer::IsObjectSelected(int index) const {
  const PKRulerObject* object = GetObjectAt(index);
  return object ? object->IsSelected() : 0;
}

int PKRulerLayer::IsQuadrilateral(const PKRulerObject* object) const {
  // Tests the number of vertices alone; an open ruler with four vertices passes as well.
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
  // The size of the whole array, including entries it held before the call; CollectObjectsOfKind
  // returns just what it added.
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
  // Straight and curve rulers are counted as one group. With two straight and three curve rulers
  // either kind gives 5, whereas CollectObjectsOfKind finds 2 or 3.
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
    // Segment s starts at vertex s, so the closing segment has the last index and exists only when
    // the ruler is closed: four vertices have segments 0 to 2 when open and 0 to 3 when closed.
    if (object->IsClosed() && count > 0 && object->IsSegmentSelected(count - 1) == 1) ++n;
  }
  return n;
}

int PKRulerLayer::CountSelectedVertices() const {
  int n = 0;
  for (int i = 0; i < GetObjectCount(); ++i) {
    const PKRulerObject* object = GetObjectAt(i);
    if (object->GetKind() == kRulerParallelV3) {
      // A V3 parallel ruler counts as one selected vertex when the object is selected, however
      // many vertices it has.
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
  if (!object) return;
  object->SetWidth(width);
  object->SetWidthMode(widthMode);
  object->SetSecondWidth(secondWidth);
}

int PKRulerLayer::CollectRulerObjects(KxTArray<PKRulerObject*>& out, int key, int onlySelected) const {
  int n = 0;
  for (int i = 0; i < GetObjectCount(); ++i) {
    PKRulerObject* object = GetObjectAt(i);
    // Only an onlySelected of exactly 1 filters by selection.
    if (object->GetKind() == static_cast<uint32_t>(key) && (onlySelected != 1 || object->IsSelected())) {
      out.Add(object);
      ++n;
    }
  }
  return n;
}

void PKRulerLayer::SelectOnlyRulerObject(const PKRulerObject* object) {
  // A null object matches nothing and so deselects every ruler.
  for (int i = 0; i < GetObjectCount(); ++i) SetObjectSelected(GetObjectAt(i), GetObjectAt(i) == object ? 1 : 0);
}

void PKRulerLayer::SetObjectSelected(PKRulerObject* object, int flag) {
  if (!object) return;
  if (object->GetKind() == kRulerConcentrateV3) {
    // This kind's selection is carried by its first vertex.
    object->SelectVertex(0, flag ? 1 : 0);
  } else if (object->GetKind() == kRulerVanishV3) {
    // Its points, through points and handles all together.
    for (int v = 0; v < object->GetVertexCount(); ++v) object->SelectVertex(v, flag ? 1 : 0);
  } else if (PKRulerDataBase* set = object->GetOwner()) {
    // An object in a set is selected through that set; one without an owner, such as a ruler not
    // yet added, keeps the flag itself.
    set->SelectObject(object, flag);
  } else {
    object->SetSelection(flag ? 1 : 0);
  }
}

// ---- Bounds ----

void PKRulerLayer::UpdateBounds() { ComputeBounds(m_bounds); }

// Writes out only if some vertex exists, so callers see their earlier value otherwise. Right and
// bottom are the largest truncated coordinates themselves: a single vertex at (10.5, 20) gives 10,
// 20, 10, 20.
void PKRulerLayer::ComputeBounds(KxRect& out) const {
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
  if (any) out = bounds;
}

KxRect PKRulerLayer::GetRulerBounds() {
  UpdateBounds();
  return m_bounds;
}

KxRect PKRulerLayer::GetObjectBounds(int index) const {
  const PKRulerObject* object = GetObjectAt(index);
  const int n = object ? object->GetVertexCount() : 0;
  if (n == 0) return KxRect(0, 0, 0, 0);
  // Inverted extremes that the first vertex replaces on all four sides; objects without vertices
  // have already returned.
  KxRect r(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (int v = 0; v < n; ++v) {
    const KxPointD p = object->GetVertex(v);
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    r.left = std::min(r.left, x);
    r.top = std::min(r.top, y);
    // One past the vertex, unlike ComputeBounds: a single vertex at (10.5, 20) gives 10, 20, 11,
    // 21.
    r.right = std::max(r.right, x + 1);
    r.bottom = std::max(r.bottom, y + 1);
  }
  return r;
}

void PKRulerLayer::UpdateObjectBounds() {
  // Refreshes the bounds each object keeps for itself; m_bounds is not touched.
  for (int i = 0; i < GetObjectCount(); ++i) GetObjectAt(i)->UpdateBounds();
}

// ---- Units ----

KxPointD PKRulerLayer::PageToRulerD(double x, double y) const {
  if (m_ruler) return m_ruler->PageToRuler(x, y);
  // A temporary ruler at the page's base resolution does the conversion when the set has been
  // released, so this const method need not create one.
  PKRuler released;
  released.SetResolution(m_pageInfo ? m_pageInfo->GetBaseResolution() : 0.0);
  return released.PageToRuler(x, y);
}

KxPointD PKRulerLayer::PageToRuler(int x, int y) const { return PageToRulerD(x, y); }

KxPoint PKRulerLayer::RulerToPage(double x, double y) const {
  if (m_ruler) return m_ruler->RulerToPage(x, y);
  PKRuler released;
  released.SetResolution(m_pageInfo ? m_pageInfo->GetBaseResolution() : 0.0);
  return released.RulerToPage(x, y);
}

// ---- Undo ----

void PKRulerLayer::CloneObjects(std::vector<std::unique_ptr<PKRulerObject>>& out) const {
  // Filled apart and moved into out at the end, so a failure while cloning leaves the caller's
  // list as it was.
  std::vector<std::unique_ptr<PKRulerObject>> copies;
  copies.reserve(GetObjectCount());
  for (int i = 0; i < GetObjectCount(); ++i)
    if (PKRulerObject* copy = GetObjectAt(i)->Clone()) copies.emplace_back(copy);
  out = std::move(copies);
}

void PKRulerLayer::AssignObjects(const std::vector<std::unique_ptr<PKRulerObject>>& objects) {
  // The stored states are put back as they were, without the orientation
  // AddObject gives new rulers: they were stored that way already.
  PKRulerDataBase* set = EnsureRuler()->GetDataBase();
  PKRulerDataBase stored;
  // Clones go into the set, so the caller's undo state stays intact and can be applied again.
  for (const auto& object : objects)
    if (PKRulerObject* copy = object->Clone()) stored.AddObject(copy);
  // The list holds no default rulers, so the set's present defaults are copied into stored before
  // RestoreFrom reads it.
  stored.GetDefaultConcentrate()->CopyFrom(*set->GetDefaultConcentrate());
  stored.GetDefaultParallel()->CopyFrom(*set->GetDefaultParallel());
  set->RestoreFrom(stored);
  UpdateBounds();
}

// The snapshot is independent of the layer and belongs to the caller; a layer without a ruler set
// gives an empty one.
std::unique_ptr<PKRulerDataBase> PKRulerLayer::CopyRulerSet() const {
  auto copy = std::make_unique<PKRulerDataBase>();
  if (m_ruler) copy->CopyFrom(*m_ruler->GetDataBase());
  return copy;
}

void PKRulerLayer::RestoreRulerSet(const PKRulerDataBase& stored) {
  // Unlike AssignObjects, the snapshot's own defaults are passed on, not those the set has now.
  EnsureRuler()->GetDataBase()->RestoreFrom(stored);
  UpdateBounds();
}

}  // namespace PKTOOL
