// The ruler layer's edits of its objects: turning and scaling, moving the
// selection, deleting and inserting points, joining and splitting rulers,
// curves made polylines, straightening, and the tests the frame operations use
// (self-crossing outlines, objects on the page). Ruler units of 1/9600 inch.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "KxLength.h"
#include "PKAppHost.h"
#include "PKGeometry.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRuler.h"
#include "PKRulerGeometry.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKRulerSpecialObject.h"
#include "PKRulerVanishV3.h"
#include "PKVector.h"

namespace PKTOOL {

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr double kRulerResolution = 9600.0;

// A parallel ruler only turns its angle. In the other kinds each vertex turns about c. With y
// growing downward the signs give a counter-clockwise turn on screen: at 90 degrees a point 100
// units right of c (dx 100, dy 0) lands 100 units above it.
void Rotate(PKRulerLayer& layer, double degrees, const KxPointD& c, bool selectedOnly) {
  const double theta = degrees * kDegree;
  const double s = std::sin(theta), co = std::cos(theta);
  for (int i = 0; i < layer.GetObjectCount(); ++i) {
    PKRulerObject* object = layer.GetObjectAt(i);
    if (selectedOnly && !object->IsSelected()) continue;
    if (object->GetKind() == kRulerParallelV3) {
      auto* parallel = static_cast<PKRulerParallelV3*>(object);
      // The centre plays no part here. Subtracting makes the lines turn the same way as the
      // vertices of the other kinds, since the stored angle runs clockwise.
      parallel->SetAngle(parallel->GetAngle() - degrees);
      continue;
    }
    for (int v = 0; v < object->GetVertexCount(); ++v) {
      const double* p = object->GetVertexData(v);
      const double dx = p[0] - c.x, dy = p[1] - c.y;
      // Truncation goes toward zero (10.9 gives 10, -10.9 gives -10), so many small turns need not
      // add up to exactly one large turn.
      object->SetVertex(v, std::trunc(dx * co + c.x + dy * s), std::trunc(dy * co - dx * s + c.y));
    }
  }
}

int Scale(PKRulerLayer& layer, int mode, double percent, const KxPointD& c, bool selectedOnly) {
  const double f = percent + 100.0;
  // A reduction by 100 % or more has no sound factor.
  if (!(f > 0.0)) return 0;
  // The two modes are inverses: percent 25 enlarges by 1.25 and reduces by 100 / 125 = 0.8. The
  // vertices are not truncated, so one undoes the other apart from floating-point rounding.
  const double factor = mode == 1 ? f * 0.01 : 100.0 / f;
  int scaled = 0;
  for (int i = 0; i < layer.GetObjectCount(); ++i) {
    PKRulerObject* object = layer.GetObjectAt(i);
    if (selectedOnly && !object->IsSelected()) continue;
    if (object->GetKind() == kRulerParallelV3) continue;
    // The size test below reads the object's box, which has to match the present vertices.
    object->UpdateBounds();
    double size = 0;
    // This kind is measured by how far its centre, vertex 0, lies from the scaling centre. When
    // the two coincide the size is 0 and a reduction skips the object.
    if (object->GetKind() == kRulerConcentrateV3) {
      const KxPointD centre = object->GetVertex(0);
      size = std::hypot(centre.x - c.x, centre.y - c.y);
    } else {
      size = std::max(object->GetBounds().Width(), object->GetBounds().Height());
    }
    const double mm = KxLength(size, KxLength::kUnitPixel, kRulerResolution).GetAs(KxLength::kUnitMillimeter);
    // The limits apply to the size before scaling: an object of 900 mm enlarged by 25 % ends at
    // 1125 mm and is refused only the next time. At 9600 units to 25.4 mm, 0.1 mm is about 38
    // units. The negated comparisons also skip a size that is not a number.
    if (mode == 1 ? !(mm <= 1000.0) : !(mm >= 0.1)) continue;
    for (int v = 0; v < object->GetVertexCount(); ++v) {
      const double* p = object->GetVertexData(v);
      object->SetVertex(v, c.x + (p[0] - c.x) * factor, c.y + (p[1] - c.y) * factor);
    }
    scaled = 1;
  }
  return scaled;
}

// Inserting points, joining and splitting work on these two kinds alone; the other kinds are
// passed over there.
bool IsLine(const PKRulerObject* object) {
  return object->GetKind() == kRulerStraight || object->GetKind() == kRulerCurve;
}

int CountSelectedVerticesOf(const PKRulerObject* object) {
  int j = 0;
  for (int v = 0; v < object->GetVertexCount(); ++v)
    if (object->IsVertexSelected(v)) ++j;
  return j;
}

// The fewest vertices a ruler of the layer type keeps; 0 where single points
// are not deleted at all.
int MinimumVertices(uint32_t type) {
  if (!LayerTypeHas(type, kColRulerObjects)) return 0;
  return type == kLayerFrameLine ? 3 : 2;
}

// Deletes the selected points of a vanishing-point ruler; false when one had to stay.
bool DeleteVanishPoints(PKRulerVanishV3& vanish) {
  bool all = true;
  const int k = vanish.GetVanishPointCount();
  // The flags are read before anything is deleted, because removing a point renumbers those after
  // it.
  std::vector<bool> selected(k);
  for (int i = 0; i < k; ++i) {
    PKRulerVanishV3::_VANISHPOINTINFO2 info;
    vanish.GetVanishPoint(info, i);
    selected[i] = info.selected != 0;
  }
  // Going from the last point down keeps the indices of the points still to be visited valid after
  // a removal.
  for (int i = k - 1; i >= 0; --i) {
    if (selected[i]) {
      // The first three points always stay.
      if (i <= 2 || !vanish.RemoveVanishPoint(i)) all = false;
    }
    if (!vanish.DeleteSelectedThroughLines(i, 0)) all = false;
  }
  return all;
}

bool AllVanishPointsSelected(const PKRulerVanishV3& vanish) {
  for (int i = 0; i < vanish.GetVanishPointCount(); ++i) {
    PKRulerVanishV3::_VANISHPOINTINFO2 info;
    vanish.GetVanishPoint(info, i);
    if (!info.selected) return false;
  }
  return true;
}

// Puts the factory's new object under ownership at once, until release() hands it to AddObject or
// to a caller. Only straight and curve kinds are asked for here.
std::unique_ptr<PKRulerObject> NewOfKind(uint32_t kind) {
  return std::unique_ptr<PKRulerObject>(CreateRulerObject(kind));
}

}  // namespace

// ---- Turning and scaling ----

void PKRulerLayer::RotateAll(double degrees, const KxPointD& centre) { Rotate(*this, degrees, centre, false); }

void PKRulerLayer::RotateSelected(double degrees, const KxPointD& centre) { Rotate(*this, degrees, centre, true); }

int PKRulerLayer::ScaleAll(int mode, double percent, const KxPointD& centre) {
  return Scale(*this, mode, percent, centre, false);
}

int PKRulerLayer::ScaleSelected(int mode, double percent, const KxPointD& centre) {
  return Scale(*this, mode, percent, centre, true);
}

// Unlike Scale, this has separate factors for x and y and no size limits, and a negative factor
// mirrors about the centre. Any selectedOnly value other than 1 takes all visible objects of more
// than one vertex.
void PKRulerLayer::ScaleObjects(double cx, double cy, double fx, double fy, int selectedOnly) {
  for (int i = 0; i < GetObjectCount(); ++i) {
    PKRulerObject* object = GetObjectAt(i);
    if (!object->IsVisible() || (selectedOnly == 1 && !object->IsSelected())) continue;
    if (object->GetVertexCount() <= 1) continue;
    for (int v = 0; v < object->GetVertexCount(); ++v) {
      const double* p = object->GetVertexData(v);
      object->SetVertex(v, cx + (p[0] - cx) * fx, cy + (p[1] - cy) * fy);
    }
  }
}

// ---- Moving ----

namespace {

void MoveObjects(PKRulerLayer& layer, const KxPoint& offset, int whole, const KxPointD* pointer) {
  const PKPageInfo* page = layer.GetPageInfo();
  // Without a page, or with a resolution that is not positive, 1200 pixels per inch is assumed,
  // which also keeps the divisions below from dividing by zero. At 1200 an offset of 3 pixels
  // becomes 24 ruler units.
  const double high = page && page->GetHighResolution() > 0 ? page->GetHighResolution() : 1200.0;
  PKRulerMove move;
  move.dx = offset.x / high * kRulerResolution;
  move.dy = offset.y / high * kRulerResolution;
  move.whole = whole;
  move.pointer = pointer;
  const bool frames = layer.GetTypeCode() == kLayerFrameLine;
  for (int i = 0; i < layer.GetObjectCount(); ++i) {
    PKRulerObject* object = layer.GetObjectAt(i);
    // One move record serves all objects, so this flag is set anew for each; otherwise a frame's
    // setting would carry over to the next object.
    move.keepEdges = frames && object->IsClosed() && object->GetKind() == kRulerStraight ? 1 : 0;
    // Every object is called, selected or not: what moves is decided in the object's own Move,
    // from its selection and the whole flag.
    object->Move(move);
  }
  layer.UpdateBounds();
}

}  // namespace

void PKRulerLayer::MoveSelection(const KxPoint& offset, int whole) { MoveObjects(*this, offset, whole, nullptr); }

void PKRulerLayer::MoveSelectionWithPoint(const KxPoint& offset, int whole, const KxPoint& pointer) {
  // The point lives only until this call returns, so an object's Move must not keep the pointer it
  // finds in the move record.
  const KxPointD at(pointer.x, pointer.y);
  MoveObjects(*this, offset, whole, &at);
}

// ---- Deleting and inserting points ----

int PKRulerLayer::DeleteSelectedPoints() {
  int result = 1;
  const int minimum = MinimumVertices(GetTypeCode());
  // Objects that go whole are only noted during the walk. RemoveObject deletes them and would
  // shift the indices the loop is using.
  std::vector<PKRulerObject*> doomed;
  for (int i = 0; i < GetObjectCount(); ++i) {
    PKRulerObject* object = GetObjectAt(i);
    const uint32_t kind = object->GetKind();
    if (kind == kRulerVanishV3) {
      auto* vanish = static_cast<PKRulerVanishV3*>(object);
      if (vanish->GetVanishPointCount() == 0 || AllVanishPointsSelected(*vanish))
        doomed.push_back(object);
      else if (!DeleteVanishPoints(*vanish))
        result = 0;
      continue;
    }
    if (kind == kRulerParallelV3 || kind == kRulerConcentrateV3) {
      if (object->IsSelected()) doomed.push_back(object);
      continue;
    }
    const int n = object->GetVertexCount();
    const int j = CountSelectedVerticesOf(object);
    if (j == 0) continue;
    // This comes before the minimum test, so a fully selected object goes even in a layer type
    // that does not delete single points.
    if (j == n) {
      doomed.push_back(object);
      continue;
    }
    // An object gives up all its selected points or none. With a minimum of 3, five vertices with
    // two selected become three; with three selected only two would remain, so all five stay and
    // the answer is 0.
    if (minimum == 0 || n - j < minimum) {
      result = 0;
      continue;
    }
    // After a removal the next vertex slides into position v, so v advances only past a vertex
    // that is kept.
    for (int v = 0; v < object->GetVertexCount();) {
      if (object->IsVertexSelected(v))
        object->RemoveVertex(v);
      else
        ++v;
    }
  }
  for (PKRulerObject* object : doomed) RemoveObject(object);
  UpdateBounds();
  return result;
}

int PKRulerLayer::CanDeleteSelectedPoints() const {
  const int minimum = MinimumVertices(GetTypeCode());
  for (int i = 0; i < GetObjectCount(); ++i) {
    const PKRulerObject* object = GetObjectAt(i);
    const int n = object->GetVertexCount();
    // Objects without vertices are settled first, since their zero selected vertices would
    // otherwise equal n and count as fully selected.
    if (n == 0) {
      if (object->IsSelected() == 1) return 1;
      continue;
    }
    const int j = CountSelectedVerticesOf(object);
    if (j == n) return 1;
    if (j > 0 && minimum > 0 && n - j >= minimum) return 1;
  }
  return 0;
}

void PKRulerLayer::InsertPointsOnSelectedEdges() {
  for (int i = 0; i < GetObjectCount(); ++i) {
    PKRulerObject* object = GetObjectAt(i);
    if (object->GetVertexCount() < 2 || !IsLine(object)) continue;
    for (int s = 0; s + 1 < object->GetVertexCount(); ++s) {
      if (!object->IsSegmentSelected(s)) continue;
      const KxPointD a = object->GetVertex(s), b = object->GetVertex(s + 1);
      // An edge from (0, 0) to (100, 40) gets the vertex (50, 20) at s + 1. The old edge becomes
      // segments s and s + 1, and both are selected again below.
      object->InsertVertex(KxPointD((a.x + b.x) / 2, (a.y + b.y) / 2), s + 1);
      object->SelectVertex(s + 1, 1);
      object->SelectSegment(s, 1);
      object->SelectSegment(s + 1, 1);
      // Without this step the selected second half would be halved on the next pass, and its
      // second half after that, while the vertex count grows as fast as s: the loop would not end.
      ++s;  // past the new vertex
    }
    // The closing edge runs from the last vertex to vertex 0, which the loop above does not reach.
    // The count is taken again because insertions have changed it; the midpoint is appended and so
    // gets index n.
    const int n = object->GetVertexCount();
    if (object->IsClosed() && object->IsSegmentSelected(n - 1)) {
      const KxPointD a = object->GetVertex(n - 1), b = object->GetVertex(0);
      object->InsertVertex(KxPointD((a.x + b.x) / 2, (a.y + b.y) / 2), -1);
      object->SelectVertex(n, 1);
      object->SelectSegment(n - 1, 1);
      object->SelectSegment(n, 1);
    }
  }
}

// ---- Joining and splitting ----

int PKRulerLayer::JoinSelectedEnds() {
  struct End {
    PKRulerObject* object;
    bool first;
  };
  std::vector<End> ends;
  for (int i = 0; i < GetObjectCount(); ++i) {
    PKRulerObject* object = GetObjectAt(i);
    const int n = object->GetVertexCount();
    // A single vertex has no two ends to join.
    if (object->IsClosed() || !IsLine(object) || n < 2) continue;
    if (object->IsVertexSelected(0)) ends.push_back({object, true});
    if (object->IsVertexSelected(n - 1)) ends.push_back({object, false});
  }
  // The ends are counted over the whole layer, so a third selected end anywhere prevents the join.
  if (ends.size() != 2) return 0;
  PKRulerObject* a = ends[0].object;
  PKRulerObject* b = ends[1].object;
  // Closing adds and moves no vertex: the new edge simply links the last vertex to the first.
  if (a == b) {
    a->SetClosed(1);
    return 1;
  }
  // B's selected end lands next to A's selected end.
  const int m = b->GetVertexCount();
  // The list starts with B's selected end. Appended to A (a0 a1, with a1 selected), B's b0 b1 with
  // b0 selected gives a0 a1 b0 b1. Inserted one by one at the front of A, with a0 selected, it
  // gives b1 b0 a0 a1, so b0 still meets a0.
  std::vector<KxPointD> points;
  for (int k = 0; k < m; ++k) points.push_back(b->GetVertex(ends[1].first ? k : m - 1 - k));
  for (const KxPointD& p : points) a->InsertVertex(p, ends[0].first ? 0 : -1);
  // B is deleted here, which is why its points were copied out first. The joined ruler is A, with
  // A's kind and settings.
  RemoveObject(b);
  return 1;
}

int PKRulerLayer::SplitAtSelectedVertex() {
  if (GetTypeCode() == kLayerFrameLine) return 0;
  PKRulerObject* a = nullptr;
  int at = -1, count = 0;
  for (int i = 0; i < GetObjectCount(); ++i) {
    PKRulerObject* object = GetObjectAt(i);
    if (!IsLine(object)) continue;
    for (int v = 0; v < object->GetVertexCount(); ++v)
      if (object->IsVertexSelected(v)) ++count, a = object, at = v;
  }
  if (count != 1) return 0;
  const int n = a->GetVertexCount();
  std::vector<std::unique_ptr<PKRulerObject>> pieces;
  if (a->IsClosed()) {
    auto piece = NewOfKind(a->GetKind());
    // Runs once round and repeats the split vertex, so that it becomes both ends of the open
    // ruler: four vertices split at 1 give 1, 2, 3, 0, 1.
    for (int k = 0; k <= n; ++k) piece->AddVertex(a->GetVertex((at + k) % n));
    pieces.push_back(std::move(piece));
  } else {
    auto before = NewOfKind(a->GetKind());
    // Both pieces start at the split vertex: five vertices split at 2 give 2, 1, 0 and 2, 3, 4.
    // Splitting at an end leaves one piece with a single vertex, which is dropped below.
    for (int v = at; v >= 0; --v) before->AddVertex(a->GetVertex(v));
    auto after = NewOfKind(a->GetKind());
    for (int v = at; v < n; ++v) after->AddVertex(a->GetVertex(v));
    for (auto* piece : {&before, &after})
      if ((*piece)->GetVertexCount() > 1) pieces.push_back(std::move(*piece));
  }
  for (auto& piece : pieces) AddObject(piece.release());
  // The original goes last, as the pieces are built from its vertices and kind.
  RemoveObject(a);
  return 1;
}

// ---- Curves to polylines ----

PKRulerObject* PKRulerLayer::MakePolylineFromCurve(const PKRulerObject* object) const {
  if (!object || object->GetKind() != kRulerCurve) return nullptr;
  auto polyline = NewOfKind(kRulerStraight);
  const int n = object->GetVertexCount();
  if (!object->IsClosed() && n < 3) {
    // Two control points make a straight curve.
    for (int v = 0; v < n; ++v) polyline->AddVertex(object->GetVertex(v));
  } else {
    // Each span is shaped by three neighbouring control points. A closed curve wraps round and has
    // as many spans as vertices; an open one has two fewer.
    const int spans = object->IsClosed() ? n : n - 2;
    for (int s = 0; s < spans; ++s) {
      KxPointD q[3];
      object->GetSpan(q, s);
      // An open curve starts on its first vertex, which no later sample meets.
      if (s == 0 && !object->IsClosed()) polyline->AddVertex(EvaluateQuadraticBSpline(q, 0.0));
      const int steps = CountCurveSteps(q, 128.0, 8, 64);
      // Sampling starts at j = 1 because the previous span already ended on this one's start; a
      // closed curve's last span ends where the first begins. With 8 steps per span, an open curve
      // of five vertices gives 1 + 3 * 8 = 25 points, a closed one of four gives 32.
      for (int j = 1; j <= steps; ++j) polyline->AddVertex(EvaluateQuadraticBSpline(q, double(j) / steps));
    }
  }
  polyline->SetClosed(object->IsClosed());
  polyline->SetWidthMode(object->GetWidthMode());
  polyline->SetSecondWidth(object->GetSecondWidth());
  polyline->SetWidth(object->GetWidth());
  polyline->SetKind0Flag(0);
  polyline->SetEllipseMode(0);
  return polyline.release();
}

void PKRulerLayer::ConvertCurvesToPolylines() {
  std::vector<PKRulerObject*> curves;
  std::vector<std::unique_ptr<PKRulerObject>> polylines;
  for (int i = 0; i < GetObjectCount(); ++i) {
    PKRulerObject* object = GetObjectAt(i);
    if (object->GetKind() != kRulerCurve) continue;
    curves.push_back(object);
    polylines.emplace_back(MakePolylineFromCurve(object));
  }
  // Curves are removed and polylines added only after the walk, since both change the list being
  // indexed. The polylines therefore end up behind the objects that were not converted.
  for (PKRulerObject* curve : curves) RemoveObject(curve);
  for (auto& polyline : polylines) AddObject(polyline.release());
}

// ---- Rulers from vector strokes ----

int PKRulerLayer::AddRulersFromVectorLayer(const PKLayer* layer) {
  auto* vector = layer && layer->GetTypeCode() == kLayerVector ? dynamic_cast<PKVector*>(layer->GetVectorData())
                                                                : nullptr;
  if (!vector) return 0;
  const PKVectorPacket& strokes = vector->DataBase().Store();
  // These widths stay in force when there is no application host to ask for the preferences.
  double widthMm = 1.0, secondMm = 5.0;
  if (PKAppHost* host = pkGetAppHost()) host->GetRulerStrokeWidths(widthMm, secondMm);
  const PKPageInfo* page = GetPageInfo();
  const double resolution = page && page->GetBaseResolution() > 0 ? page->GetBaseResolution() : 600.0;
  // 1/4800 inch to 1/9600 inch.
  constexpr double kScale = kRulerResolution / 4800.0;
  int added = 0;
  // Index 0 ends the chain of strokes, and likewise the chain of points within a stroke.
  for (int s = strokes.GetFirstStroke(); s != 0; s = strokes.NextStroke(s)) {
    const _VPACKET& stroke = strokes.StrokeAt(s);
    std::unique_ptr<PKRulerObject> ruler = NewOfKind(kRulerCurve);
    KxPointD a(stroke.startX * kScale, stroke.startY * kScale);
    ruler->AddVertex(a);
    for (int p = stroke.firstPoint; p != 0; p = strokes.NextPoint(p)) {
      const _VRECORD& record = strokes.PointAt(p);
      const KxPointD c(record.ctrlX * kScale, record.ctrlY * kScale), b(record.endX * kScale, record.endY * kScale);
      // With A (0, 0), C (100, 0) and B (100, 100) the vertices added are (50, 0), (100, 50) and
      // (100, 100). B then serves as A for the next piece.
      ruler->AddVertex(KxPointD((a.x + c.x) / 2, (a.y + c.y) / 2));
      ruler->AddVertex(KxPointD((c.x + b.x) / 2, (c.y + b.y) / 2));
      ruler->AddVertex(b);
      a = b;
    }
    ruler->SetWidth(KxLength(widthMm, KxLength::kUnitMillimeter, resolution));
    ruler->SetSecondWidth(KxLength(secondMm, KxLength::kUnitMillimeter, resolution));
    ruler->SetWidthMode(0);
    ruler->SetClosed(0);
    AddObject(ruler.release());
    ++added;
  }
  return added;
}

// ---- Straightening and the selected segments ----

int PKRulerLayer::StraightenHorizontally() {
  // The loop does not stop at the first change: every object has to get its call.
  int any = 0;
  for (int i = 0; i < GetObjectCount(); ++i)
    if (GetObjectAt(i)->MakeHorizontal() == 1) any = 1;
  return any;
}

int PKRulerLayer::StraightenVertically() {
  int any = 0;
  for (int i = 0; i < GetObjectCount(); ++i)
    if (GetObjectAt(i)->MakeVertical() == 1) any = 1;
  return any;
}

// The two arrays run in step: entry k of one belongs to entry k of the other, and an object
// appears once for each of its selected segments.
void PKRulerLayer::CollectSelectedObjects(KxTArray<PKRulerObject*>& objects, KxTArray<int>& indices) const {
  for (int i = 0; i < GetObjectCount(); ++i) {
    PKRulerObject* object = GetObjectAt(i);
    if (object->IsEllipse()) {
      if (object->IsSelected()) objects.Add(object), indices.Add(-1);
      continue;
    }
    const int n = object->GetVertexCount();
    for (int j = 0; j + 1 < n; ++j)
      if (object->IsSegmentSelected(j)) objects.Add(object), indices.Add(j);
    // The closing edge exists only on a closed object; the test of n keeps the index from becoming
    // -1.
    if (object->IsClosed() && n > 0 && object->IsSegmentSelected(n - 1)) objects.Add(object), indices.Add(n - 1);
  }
}

// ---- Tests of outlines ----

int PKRulerLayer::IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                    double y4, KxPointD& out) {
  return IntersectLines(x1, y1, x2, y2, x3, y3, x4, y4, out);
}

int PKRulerLayer::FindSelfIntersection(const PKRulerObject* object, KxPointD& point) const {
  const int n = object ? object->GetVertexCount() : 0;
  // With fewer than four vertices any two edges share a vertex, so there is no pair to test.
  if (n < 4) return 1;
  auto near = [](const KxPointD& p, const KxPointD& q) {
    return std::fabs(p.x - q.x) < 1e-8 && std::fabs(p.y - q.y) < 1e-8;
  };
  // Every pair of edges that share no vertex, each pair once.
  for (int i = 0; i < n; ++i) {
    const KxPointD a = object->GetVertex(i), b = object->GetVertex((i + 1) % n);
    // Starting at i + 2 leaves out the neighbouring edge. For four vertices the pairs tested are 0
    // with 2 and 1 with 3.
    for (int j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // these two meet at vertex 0
      const KxPointD c = object->GetVertex(j), d = object->GetVertex((j + 1) % n);
      KxPointD hit;
      if (IntersectSegments(c.x, c.y, d.x, d.y, a.x, a.y, b.x, b.y, hit) != 1) continue;
      // An outline that merely touches an end of edge i is not taken as crossing there. The
      // caller's point is written only for a real hit.
      if (near(hit, a) || near(hit, b)) continue;
      point = hit;
      return 0;
    }
  }
  return 1;
}

int PKRulerLayer::TestObjectInPage(const PKRulerObject* object, int mode) const {
  const int n = object ? object->GetVertexCount() : 0;
  if (n == 0) return 1;
  // Without a page there is nothing to be outside of.
  if (!m_pageInfo) return 1;
  const int w = m_pageInfo->GetPageWidth().GetAsPixel(kRulerResolution);
  const int h = m_pageInfo->GetPageHeight().GetAsPixel(kRulerResolution);
  auto inside = [&](int v) {
    const KxPointD p = object->GetVertex(v);
    const double x = std::trunc(p.x), y = std::trunc(p.y);
    // Truncating first widens the page by less than one unit on each side: -0.9 becomes 0 and
    // counts as inside, and with w = 1000 an x of 1000.9 is inside while 1001 is not.
    return x >= 0 && x < w + 1.0 && y >= 0 && y < h + 1.0;
  };
  if (mode == 1) {
    for (int v = 0; v < n; ++v)
      if (!inside(v)) return 0;
    return 1;
  }
  // Only vertices are tested, so an object whose edges cross the page while all its vertices lie
  // outside answers 0.
  for (int v = 0; v < n; ++v)
    if (inside(v)) return 1;
  return 0;
}

}  // namespace PKTOOL
