// One ruler of a ruler set: a straight or polygonal ruler (kind 0), a curve or
// ellipse ruler (kind 1, its vertices the control points of a uniform
// quadratic B-spline), the older concentration and parallel rulers (kinds 2
// and 3, plain objects) and, through PKRulerSpecialObject, the concentration
// (4), parallel (5) and vanishing-point (6) rulers of the current layout.
//
// All geometry is in ruler units of 1/9600 inch. An object joins a set
// (PKRulerDataBase::AddObject), which gives it its id and its owner, owns it
// from then on and hands out the stamps with which its parts are selected.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "KxPointD.h"
#include "KxTArray.h"

class KxArchive;
class KxVOffscreen;

namespace PKTOOL {

class PKBitmap;
class PKPageInfo;
class PKPageViewBase;
class PKRuler;
class PKRulerDataBase;

// Kinds the factory makes.
enum : uint32_t {
  kRulerStraight = 0,
  kRulerCurve = 1,
  kRulerConcentrate = 2,
  kRulerParallel = 3,
  kRulerConcentrateV3 = 4,
  kRulerParallelV3 = 5,
  kRulerVanishV3 = 6,
};

// One vertex. segmentStamp is 0 while the segment from this vertex to the next
// is not selected, otherwise the stamp it was selected with (the last vertex
// of a closed ruler runs back to vertex 0; that of an open one has no
// segment). attribute is kept, copied and stored and means nothing here.
struct RULERVERTEX {
  double x = 0;
  double y = 0;
  int32_t attribute = 0;
  int32_t segmentStamp = 0;
  int32_t selected = 0;  // the caller's non-zero value while selected
};

// How a ruler moves (ruler units): whole moves a selected object as one;
// otherwise the selected vertices move, and with keepEdges a closed ruler's
// unselected edges next to the moved part keep their directions. pointer is
// the pointer position, or null.
struct PKRulerMove {
  double dx = 0;
  double dy = 0;
  int32_t whole = 0;
  const KxPointD* pointer = nullptr;
  int32_t keepEdges = 0;
};

// The plain fields of a ruler object, which a copy takes as a whole: all but
// its kind, its owner and its id, and whether its bounds are frozen (a setting
// of the object's own maker).
struct PKRulerObjectFields {
  int32_t m_visible = 1;
  int32_t m_mark = 0;
  int32_t m_selection = 0;
  KxTArray<RULERVERTEX> m_vertices;
  int32_t m_closed = 0;
  KxRectD m_bounds{0, 0, 0, 0};
  KxLength m_width{0.0, KxLength::kUnitPixel};
  int32_t m_widthMode = 0;
  KxLength m_secondWidth{0.0, KxLength::kUnitPixel};
  int32_t m_kind0Flag = 1;
  int32_t m_axisIndex = -1;
  int32_t m_active = 1;
};

class PKRulerObject : protected PKRulerObjectFields {
public:
  explicit PKRulerObject(uint32_t kind = kRulerStraight);
  PKRulerObject(const PKRulerObject&) = delete;
  PKRulerObject& operator=(const PKRulerObject&) = delete;

  // ---- Virtual operations, in slot order ----
  virtual ~PKRulerObject();
  virtual int IsSelected() const;
  // Copies the plain fields (PKRulerObjectFields) and the class's own.
  virtual void CopyFrom(const PKRulerObject& other);
  virtual int GetVertexCount() const;
  // The vertex less the view's frame origin at 9600 dpi; the plain vertex without a view.
  virtual KxPointD GetViewVertex(int index, const PKPageViewBase* view) const;
  virtual KxPointD GetVertex(int index) const;
  // x, then y, of the vertex (the centre of the special kinds).
  virtual const double* GetVertexData(int index) const;
  // Moves one vertex, keeping its flags; an index outside the vertices is ignored.
  virtual void SetVertex(int index, double x, double y);
  virtual int GetVertexSelection(int index) const;
  virtual int IsVertexSelected(int index) const;
  virtual int IsSegmentSelected(int index) const;
  virtual int CountSelectedSegments() const;
  virtual int GetVertexAttribute(int index) const;
  virtual int GetSegmentStamp(int index) const;
  // Through the owner set's stamps; nothing while the object has no owner.
  virtual void SelectVertex(int index, int value);
  virtual void SelectSegment(int index, int flag);
  // Leaves the bounds to the caller (UpdateBounds).
  virtual void Move(const PKRulerMove& move);
  // The bounds anew from the vertices; answers the vertex count.
  virtual int UpdateBounds();
  virtual void ResetPlacement(const PKPageViewBase* view);
  // Straighten the selected segments (or turn a selected ellipse); 1 when something changed.
  virtual int MakeHorizontal();
  virtual int MakeVertical();
  // The object record (one section).
  virtual void Read(KxArchive& ar);
  virtual void Write(KxArchive& ar) const;
  virtual void Draw(const PKPageViewBase* view, const PKRuler* ruler, PKBitmap* bitmap, int mode, int alpha,
                    uint32_t selectedColor, uint32_t segmentColor, uint32_t markColor, uint32_t normalColor);
  virtual void DrawPreview(KxVOffscreen* offscreen, const PKPageInfo* pageInfo, uint32_t color);
  virtual int IsActive() const;
  virtual void SetActive(int value);

  // ---- Identity and fields ----
  uint32_t GetKind() const { return m_kind; }
  PKRulerDataBase* GetOwner() const { return m_owner; }
  int32_t GetId() const { return m_id; }
  int32_t GetSelection() const { return m_selection; }
  // The raw selection stamp (the set's SelectObject hands out stamps).
  void SetSelection(int32_t selection) { m_selection = selection; }
  int32_t IsVisible() const { return m_visible; }
  void SetVisible(int32_t visible) { m_visible = visible; }
  int32_t GetMark() const { return m_mark; }
  void SetMark(int32_t mark) { m_mark = mark; }
  int32_t IsClosed() const { return m_closed; }
  void SetClosed(int32_t closed) { m_closed = closed; }
  const KxRectD& GetBounds() const { return m_bounds; }
  int32_t AreBoundsFrozen() const { return m_boundsFrozen; }
  void SetBoundsFrozen(int32_t frozen) { m_boundsFrozen = frozen; }
  const KxLength& GetWidth() const { return m_width; }
  void SetWidth(const KxLength& width) { m_width = width; }
  int32_t GetWidthMode() const { return m_widthMode; }
  void SetWidthMode(int32_t mode) { m_widthMode = mode; }
  const KxLength& GetSecondWidth() const { return m_secondWidth; }
  void SetSecondWidth(const KxLength& width) { m_secondWidth = width; }
  int32_t GetKind0Flag() const { return m_kind0Flag; }
  void SetKind0Flag(int32_t flag) { m_kind0Flag = flag; }
  // The vertex records themselves (plain kinds).
  const RULERVERTEX& GetVertexRecord(int index) const { return m_vertices[index]; }
  int GetVertexRecordCount() const { return m_vertices.GetCount(); }

  // ---- Vertex primitives; each unites or recomputes the bounds unless frozen ----
  void AddVertex(const KxPointD& p);
  void AddVertexRecord(const RULERVERTEX& v);
  // index -1 appends.
  void InsertVertex(const KxPointD& p, int index);
  void RemoveVertex(int index);

  // A new object of this kind from the factory with this one's data; no owner,
  // id -1. Null when the factory makes no object of the kind.
  PKRulerObject* Clone() const;

  // ---- Curves and ellipses ----
  // The three control points of span s, the ends of an open curve replaced so
  // that it starts at the first vertex and ends at the last.
  void GetSpan(KxPointD out[3], int s) const;
  void GetViewSpan(KxPointD out[3], int s, const PKPageViewBase* view) const;
  // The ellipse rule: -1 unless the vertex count is a multiple of 4, else the
  // first i < n/2 whose diameter to vertex i + n/2 is the longest.
  void ComputeAxisIndex();
  // 1 computes the axis index, anything else clears it (-1).
  void SetEllipseMode(int mode);
  // Marks the major axis of an ellipse ruler (a vertex count that is a
  // multiple of 4): the vertex farthest from its opposite one.
  void FindMajorAxis() { ComputeAxisIndex(); }
  int32_t GetAxisIndex() const { return m_axisIndex; }
  int IsEllipse() const { return m_axisIndex != -1 ? 1 : 0; }
  void RotateEllipseTo(double degrees);
  void PlaceEllipse(double degrees, const KxPointD& centre);
  // The line from display-bitmap point a to b (rulerA, rulerB the same ends as
  // view points in ruler units, GetViewVertex), with a tick every millimetre
  // when the preference asks for it; a line of no length draws nothing.
  void DrawGraduatedLine(const PKPageViewBase* view, const PKRuler* ruler, PKBitmap* bitmap, const KxPoint& a,
                         const KxPoint& b, const KxPointD& rulerA, const KxPointD& rulerB, int width, uint32_t color,
                         int mode) const;

protected:
  friend class PKRulerDataBase;
  void SetOwner(PKRulerDataBase* owner) { m_owner = owner; }
  void SetId(int32_t id) { m_id = id; }
  // Copies the plain fields of other (the common part of every CopyFrom).
  void CopyPlainFrom(const PKRulerObject& other);
  // Reads and writes the plain object record (one section).
  void ReadPlainRecord(KxArchive& ar);
  void WritePlainRecord(KxArchive& ar) const;
  void UniteBoundsWith(double x, double y);
  void RecomputeBoundsUnlessFrozen();
  // The set's stamps for the segment or vertex selections, through the owner.
  RULERVERTEX* Vertices() const { return m_vertices.GetData(); }
  KxTArray<RULERVERTEX>& VertexArray() { return m_vertices; }

  uint32_t m_kind;
  PKRulerDataBase* m_owner = nullptr;  // not owned
  int32_t m_id = -1;
  int32_t m_boundsFrozen = 0;
};

// The older concentration ruler: a plain object with one vertex (0, 0).
class PKRulerConcentrate : public PKRulerObject {
public:
  PKRulerConcentrate();
  void CopyFrom(const PKRulerObject& other) override;
  void Read(KxArchive& ar) override;
  void Write(KxArchive& ar) const override;
};

// The older parallel ruler: a plain object with vertices (0, 0) and (1, 0).
class PKRulerParallel : public PKRulerObject {
public:
  PKRulerParallel();
  void CopyFrom(const PKRulerObject& other) override;
  void Read(KxArchive& ar) override;
  void Write(KxArchive& ar) const override;
};

// A new object of the kind (0 to 6), or null for any other kind.
PKRulerObject* CreateRulerObject(uint32_t kind);

}  // namespace PKTOOL
