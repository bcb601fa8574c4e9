// The special rulers, which guide strokes by direction rather than along a
// drawn line: the shared part (a centre, a selection flag, the active flag and
// the guide lines last drawn), the concentration ruler (kind 4, its centre the
// concentration point and its one vertex) and the parallel ruler (kind 5, an
// angle in degrees and no vertices). Ruler units of 1/9600 inch.
#pragma once

#include <vector>

#include "PKRulerObject.h"

namespace PKTOOL {

class PKRulerSpecialObject : public PKRulerObject {
public:
  // One guide line as last drawn (ruler units): kind 0 the parallel ruler's
  // lines (key1 0, key2 the line number); kinds 1 and 2 the vanishing-point
  // ruler's.
  struct _DRAWLINEINFO {
    int32_t kind = 0;
    int32_t key1 = 0;
    int32_t key2 = 0;
    KxPointD a;
    KxPointD b;
  };

  // One through line of a vanishing point (ruler units): the point the guide
  // line passes through and a rotation handle on either side of it.
  struct _THROUGHPOINTINFO2 {
    KxPointD through{0, 0};
    KxPointD handleA{0, 0};
    KxPointD handleB{0, 0};
    int32_t throughSelected = 0;
    int32_t handleASelected = 0;
    int32_t handleBSelected = 0;
  };

  explicit PKRulerSpecialObject(uint32_t kind);
  ~PKRulerSpecialObject() override;

  void Draw(const PKPageViewBase* view, const PKRuler* ruler, PKBitmap* bitmap, int mode, int alpha,
            uint32_t selectedColor, uint32_t segmentColor, uint32_t markColor, uint32_t normalColor) override = 0;
  int IsActive() const override;
  void SetActive(int value) override;

  // ---- The guide lines last drawn ----
  virtual int GetDrawLineCount() const;
  // The first line of kind 0 with both keys; 0 when there is none.
  virtual int FindDrawLine(int key1, int key2, KxPointD& a, KxPointD& b) const;
  virtual int FindDrawLineByKey(int key2, KxPointD& a, KxPointD& b) const;
  // The ends of every line in order; answers the count.
  virtual int GetDrawLines(KxTArray<KxPointD>& a, KxTArray<KxPointD>& b) const;
  virtual int FindDrawLineOfKind2(KxPointD& a, KxPointD& b) const;
  virtual int FindDrawLineOfKind1(KxPointD& a, KxPointD& b) const;

  const KxPointD& GetCentre() const { return m_centre; }
  void SetCentre(const KxPointD& centre) { m_centre = centre; }
  int32_t GetSelectionFlag() const { return m_selectionFlag; }
  void SetSelectionFlag(int32_t flag) { m_selectionFlag = flag; }

protected:
  // Copies the plain fields and the centre, the selection flag and the two
  // ints after it; the guide lines are not copied.
  void CopySpecialFrom(const PKRulerObject& other);
  // The plain record then the special block; the own block follows.
  void ReadSpecial(KxArchive& ar);
  void WriteSpecial(KxArchive& ar) const;

  KxPointD m_centre{0, 0};
  int32_t m_selectionFlag = 0;
  int32_t m_copiedInt = 0;  // copied, neither stored nor read
  int32_t m_storedInt = 0;  // stored and read back as it is
  KxTArray<_DRAWLINEINFO> m_drawLines;
};

// A special ruler held by its centre: every vertex index is the centre, its
// selection the selection flag; no segments, attributes or stamps.
class PKRulerCentreObject : public PKRulerSpecialObject {
public:
  using PKRulerSpecialObject::PKRulerSpecialObject;
  KxPointD GetVertex(int index) const override;
  const double* GetVertexData(int index) const override;
  void SetVertex(int index, double x, double y) override;
  int GetVertexSelection(int index) const override;
  int IsVertexSelected(int index) const override;
  int IsSegmentSelected(int index) const override;
  int GetVertexAttribute(int index) const override;
  int GetSegmentStamp(int index) const override;
  void SelectSegment(int index, int flag) override;
};

class PKRulerConcentrateV3 : public PKRulerCentreObject {
public:
  PKRulerConcentrateV3();
  int IsSelected() const override;
  void CopyFrom(const PKRulerObject& other) override;
  int GetVertexCount() const override;
  void SelectVertex(int index, int value) override;
  void Move(const PKRulerMove& move) override;
  void ResetPlacement(const PKPageViewBase* view) override;
  int MakeHorizontal() override;
  int MakeVertical() override;
  void Read(KxArchive& ar) override;
  void Write(KxArchive& ar) const override;
  void Draw(const PKPageViewBase* view, const PKRuler* ruler, PKBitmap* bitmap, int mode, int alpha,
            uint32_t selectedColor, uint32_t segmentColor, uint32_t markColor, uint32_t normalColor) override;
  void DrawPreview(KxVOffscreen* offscreen, const PKPageInfo* pageInfo, uint32_t color) override;

  // The two stroke directions (degrees in [0, 360)) through a pen point in
  // page pixels at the page's resolution, appended: towards and away from the centre.
  void GetGuideDirections(const KxPointD& penPoint, double resolution, std::vector<double>& out) const;
};

class PKRulerParallelV3 : public PKRulerCentreObject {
public:
  PKRulerParallelV3();
  void CopyFrom(const PKRulerObject& other) override;
  int GetVertexCount() const override;
  void SelectVertex(int index, int value) override;
  void Move(const PKRulerMove& move) override;
  void ResetPlacement(const PKPageViewBase* view) override;
  int MakeHorizontal() override;
  int MakeVertical() override;
  void Read(KxArchive& ar) override;
  void Write(KxArchive& ar) const override;
  void Draw(const PKPageViewBase* view, const PKRuler* ruler, PKBitmap* bitmap, int mode, int alpha,
            uint32_t selectedColor, uint32_t segmentColor, uint32_t markColor, uint32_t normalColor) override;
  void DrawPreview(KxVOffscreen* offscreen, const PKPageInfo* pageInfo, uint32_t color) override;

  double GetAngle() const { return m_angle; }
  void SetAngle(double degrees) { m_angle = degrees; }
  // The angle and the angle + 180, each in [0, 360), appended; the pen point is not used.
  void GetGuideDirections(const KxPointD& penPoint, double resolution, std::vector<double>& out) const;

private:
  double m_angle = 0;  // degrees, 0 along +x of the page view
};

}  // namespace PKTOOL
