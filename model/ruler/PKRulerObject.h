// One ruler of a ruler layer, as the layer model sees it: its type, which is
// also the key the special-ruler queries select by (0 to 3 the kinds of the
// older page layout: 0/1 plain, 2 concentration, 3 parallel; 4 concentration,
// 5 parallel and 6 vanishing point of the current layout), and its selected
// flag. The rulers subsystem adds the geometry.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPointD.h"

namespace PKTOOL {

class PKRulerObject {
public:
  explicit PKRulerObject(int32_t type) : m_type(type) {}
  virtual ~PKRulerObject() = default;
  PKRulerObject(const PKRulerObject&) = delete;
  PKRulerObject& operator=(const PKRulerObject&) = delete;

  int32_t GetType() const { return m_type; }
  int IsSelected() const { return m_selected; }
  void SetSelected(int selected) { m_selected = selected; }

  // ---- Geometry the drawing tools follow (the rulers subsystem answers; the
  //      base is a ruler without an outline, directions or vanishing points) ----
  // Outline kind: 0 a polyline through the points, 1 a uniform quadratic B-spline.
  virtual int GetOutlineKind() const { return 0; }
  virtual int IsOutlineClosed() const { return 0; }
  virtual int GetOutlinePointCount() const { return 0; }
  // Point i in ruler units of 1/9600 inch.
  virtual KxPointD GetOutlinePoint(int) const { return KxPointD(0, 0); }
  // Concentration and parallel rulers: the directions (degrees) of the ruler's
  // lines through a page point at the page's resolution (dpi).
  virtual void GetDirectionsThrough(const KxPointD&, double, std::vector<double>& out) const { out.clear(); }
  // Vanishing-point rulers: how many vanishing points are active, and for a
  // page point and an angle (degrees) a second page point of the vanishing line
  // that fits; 0 when none does.
  virtual int GetActiveVanishPointCount() const { return 0; }
  virtual int GetVanishLinePoint(const KxPointD&, double, KxPointD&) const { return 0; }

  // ---- Copies and the record the ruler undo item compares ----
  // A new object of the same type with this one's data (the rulers subsystem's
  // kinds copy their geometry too).
  virtual PKRulerObject* Clone() const;
  // The record's leading flag and the int kept between its two widths (for a
  // frame, the double-line flag).
  virtual int32_t GetLeadingFlag() const { return 0; }
  virtual int32_t GetWidthFlag() const { return 0; }
  // The first two ints of vertex i (its point is GetOutlinePoint).
  virtual void GetVertexFlags(int, int32_t& first, int32_t& second) const { first = second = 0; }

private:
  int32_t m_type;
  int32_t m_selected = 0;
};

}  // namespace PKTOOL
