// Fake rulers and a fake guide source for the guided-stroke tests.
#pragma once

#include <map>
#include <vector>

#include "PKRulerGuideSource.h"
#include "PKRulerObject.h"

namespace brushtest {

using namespace PKTOOL;

// Page at 600 dpi: one page pixel is 16 ruler units.
constexpr double kUnits = 16.0;

struct FakeRuler : PKRulerObject {
  FakeRuler(int type, int kind, bool closed, std::vector<KxPointD> pagePoints)
      : PKRulerObject(type), kind(kind), closed(closed) {
    for (const KxPointD& p : pagePoints) points.push_back(KxPointD(p.x * kUnits, p.y * kUnits));
  }
  int GetOutlineKind() const override { return kind; }
  int IsOutlineClosed() const override { return closed; }
  int GetOutlinePointCount() const override { return static_cast<int>(points.size()); }
  KxPointD GetOutlinePoint(int i) const override { return points[static_cast<size_t>(i)]; }
  void GetDirectionsThrough(const KxPointD&, double, std::vector<double>& out) const override { out = directions; }
  int GetActiveVanishPointCount() const override { return vanishPoints; }
  int GetVanishLinePoint(const KxPointD& p, double, KxPointD& out) const override {
    out = KxPointD(p.x + vanishDirection.x, p.y + vanishDirection.y);
    return 1;
  }
  int kind;
  bool closed;
  std::vector<KxPointD> points;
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
};

}  // namespace brushtest
