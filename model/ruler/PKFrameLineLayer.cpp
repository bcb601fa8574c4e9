#include "PKFrameLineLayer.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "KxAlert.h"
#include "KxLength.h"
#include "PKRulerObject.h"

namespace PKTOOL {

namespace {

// Information alerts of the frame commands.
constexpr uint32_t kAlertNoParallelEdges = 0x80000813;    // no facing pair of edges to join
constexpr uint32_t kAlertNotTwoFrames = 0x80000815;       // fewer than two frames selected
constexpr uint32_t kAlertMoreThanTwoFrames = 0x8000081D;  // three or more frames selected

constexpr double kDegreesPerRadian = 57.29577951308232;

void ShowAlert(uint32_t id) {
  KxAlert message;
  message.SetAlertID(id, 0);
  message.doAlert(nullptr);
}

double Normalize(double degrees) {
  while (degrees < 0) degrees += 360;
  while (degrees >= 360) degrees -= 360;
  return degrees;
}

// Direction of the vector from b to a, in degrees.
double AngleOf(const KxPointD& a, const KxPointD& b) {
  return Normalize(std::atan2(a.y - b.y, a.x - b.x) * kDegreesPerRadian);
}

double Distance(const KxPointD& a, const KxPointD& b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool Facing(double d) {
  return (d >= -3 && d <= 3) || (d >= 357 && d <= 363) || (-d >= 357 && -d <= 363);
}

bool LinedUp(double a, double b) {
  double d = std::fabs(a - b);
  return d <= 8 || d >= 352;
}

}  // namespace

PKFrameLineLayer::PKFrameLineLayer() {
  m_typeCode = kLayerFrameLine;
  m_drawOwnImage = 1;
}

PKFrameLineLayer::~PKFrameLineLayer() = default;

void PKFrameLineLayer::Initialize(const char* name) {
  PKRulerLayer::Initialize(name);
  m_typeCode = kLayerFrameLine;
}

void PKFrameLineLayer::SetRoleKind(uint32_t kind) {
  PKRulerLayer::SetRoleKind(kind);
  if (kind == 1) m_outputAttribute = 1;
}

void PKFrameLineLayer::MoveBy(KxPoint offset) {
  m_imageStale = 1;
  PKRulerLayer::MoveBy(offset);
}

void PKFrameLineLayer::MoveSelection(const KxPoint& offset, int whole) {
  m_imageStale = 1;
  PKRulerLayer::MoveSelection(offset, whole);
}

int PKFrameLineLayer::MergeSelectedRulers() {
  PKRulerObject* a = nullptr;
  PKRulerObject* b = nullptr;
  for (int i = 0; i < GetObjectCount(); ++i) {
    if (!IsObjectSelected(i)) continue;
    if (!a) {
      a = GetObjectAt(i);
    } else if (!b) {
      b = GetObjectAt(i);
    } else {
      ShowAlert(kAlertMoreThanTwoFrames);
      return 0;
    }
  }
  if (!b) {
    ShowAlert(kAlertNotTwoFrames);
    return 0;
  }
  if (!a->IsClosed() || !b->IsClosed()) return 0;

  const int na = a->GetVertexCount();
  const int nb = b->GetVertexCount();
  if (na < 3 || nb < 3) {
    ShowAlert(kAlertNoParallelEdges);
    return 0;
  }
  auto at = [](const PKRulerObject* o, int n, int i) { return o->GetVertex(((i % n) + n) % n); };
  const int limit = KxLength(20.0, KxLength::kUnitMillimeter).GetAsPixel(9600.0);

  for (int i = 0; i < na; ++i) {
    const double angleA = AngleOf(at(a, na, i), at(a, na, i + 1));
    int chosen = -1;
    double best = 0;
    for (int j = 0; j < nb; ++j) {
      const double angleB = Normalize(AngleOf(at(b, nb, j), at(b, nb, j + 1)) + 180);
      if (!Facing(angleA - angleB)) continue;
      const double d1 = Distance(at(b, nb, j + 1), at(a, na, i));
      const double d2 = Distance(at(b, nb, j), at(a, na, i + 1));
      if (static_cast<int64_t>(d1) > limit || static_cast<int64_t>(d2) > limit) continue;
      const double mean = (d1 + d2) / 2;
      if (chosen < 0 || mean < best) {
        chosen = j;
        best = mean;
      }
    }
    if (chosen < 0) continue;
    const int j = chosen;
    const double o = AngleOf(at(a, na, i - 1), at(a, na, i));
    const double p = AngleOf(at(a, na, i + 2), at(a, na, i + 1));
    const double q = Normalize(AngleOf(at(b, nb, j - 1), at(b, nb, j)) + 180);
    const double r = Normalize(AngleOf(at(b, nb, j + 2), at(b, nb, j + 1)) + 180);
    if (!LinedUp(o, r) || !LinedUp(p, q)) continue;

    PKRulerObject* merged = CreateRulerObject(a->GetKind());
    try {
      for (int k = 0; k < na - 2; ++k) merged->AddVertex(at(a, na, i + 2 + k));
      for (int k = 0; k < nb - 2; ++k) merged->AddVertex(at(b, nb, j + 2 + k));
      merged->SetClosed(1);
      merged->SetWidth(a->GetWidth());
      merged->SetWidthMode(a->GetWidthMode());
      merged->SetSecondWidth(a->GetSecondWidth());
    } catch (...) {
      delete merged;
      throw;
    }
    RemoveObject(a);
    RemoveObject(b);
    AddObject(merged);
    RebuildImage();
    return 1;
  }
  ShowAlert(kAlertNoParallelEdges);
  return 0;
}

}  // namespace PKTOOL
