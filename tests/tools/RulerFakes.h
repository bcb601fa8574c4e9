// Rulers and a fake guide source for the guided-stroke tests.
#pragma once

#include <map>
#include <vector>

#include "PKRulerGuideSource.h"
#include "PKRulerObject.h"

namespace brushtest {

using namespace PKTOOL;

// Page at 600 dpi: one page pixel is 16 ruler units.
constexpr double kUnits = 16.0;

// A ruler of a kind with its vertices given in page pixels, and what the
// fake source answers for it as a special ruler.
struct FakeRuler : PKRulerObject {
  FakeRuler(uint32_t kind, bool closed, std::vector<KxPointD> pagePoints) : PKRulerObject(kind) {
    for (const KxPointD& p : pagePoints) AddVertex(KxPointD(p.x * kUnits, p.y * kUnits));
    SetClosed(closed ? 1 : 0);
  }
  std::vector<double> directions;
  int vanishPoints = 1;
  KxPointD vanishDirection{100, 0};
};

struct FakeSource : PKRulerGuideSource {
  int snap = 1, rulers = 1, guides = 0, grid = 0;
  double zoom = 1.0;
  std::vector<const PKRulerObject*> outlines;
  std::vector<PKSnapLine> lines;
  std::map<int, std::vector<const PKRulerObject*>> special;
  std::map<int, int> active;
  int IsSnapOn() const override { return snap; }
  int SnapsToRulers() const override { return rulers; }
  int SnapsToGuides() const override { return guides; }
  int SnapsToGrid() const override { return grid; }
  double GetPageResolution() const override { return 600.0; }
  double GetZoomScale() const override { return zoom; }
  void GetRulersNear(const KxRect&, std::vector<const PKRulerObject*>& out) const override { out = outlines; }
  void GetSnapLines(const KxRect&, std::vector<PKSnapLine>& out) const override { out = lines; }
  int IsSpecialRulerActive(int kind) const override { return active.count(kind) ? active.at(kind) : 0; }
  void GetSpecialRulers(int kind, std::vector<const PKRulerObject*>& out) const override {
    out = special.count(kind) ? special.at(kind) : std::vector<const PKRulerObject*>{};
  }
  void GetGuideDirections(const PKRulerObject* ruler, const KxPointD&, std::vector<double>& out) const override {
    out = static_cast<const FakeRuler*>(ruler)->directions;
  }
  int GetActiveVanishPointCount(const PKRulerObject* ruler) const override {
    return static_cast<const FakeRuler*>(ruler)->vanishPoints;
  }
  int GetVanishLinePoint(const PKRulerObject* ruler, const KxPointD& p, double, KxPointD& out) const override {
    const KxPointD d = static_cast<const FakeRuler*>(ruler)->vanishDirection;
    out = KxPointD(p.x + d.x, p.y + d.y);
    return 1;
  }
};

}  // namespace brushtest
