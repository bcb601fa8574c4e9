// The rulers of one ruler-family layer: PKRuler carries the colours the set is
// drawn in and the page resolution that converts page pixels to ruler units
// (1/9600 inch); PKRulerDataBase is the ordered set of ruler objects, which
// gives each its id and hands out the stamps that tell which selection came
// first. The layer owns its PKRuler, which owns its set, which owns its objects.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxPoint.h"
#include "KxPointD.h"
#include "KxTArray.h"

class KxArchive;

namespace PKTOOL {

class PKBitmap;
class PKPageViewBase;
class PKRulerObject;
class PKRulerConcentrate;
class PKRulerParallel;

class PKRulerDataBase {
public:
  PKRulerDataBase();
  virtual ~PKRulerDataBase();
  PKRulerDataBase(const PKRulerDataBase&) = delete;
  PKRulerDataBase& operator=(const PKRulerDataBase&) = delete;

  // Takes the object over and answers its index: appended with the id one
  // above the largest present (0 for the first), owned by this set. A member
  // already keeps its place and id.
  int AddObject(PKRulerObject* object);
  // Deletes the object at index and closes the gap; any other index removes nothing.
  void RemoveObject(int index);
  void RemoveAll();
  int GetCount() const { return m_objects.GetCount(); }
  PKRulerObject* GetObjectAt(int index) const { return m_objects[index]; }
  // The index of the object, -1 when it is not a member.
  int IndexOf(const PKRulerObject* object) const;
  const KxTArray<PKRulerObject*>& GetObjects() const { return m_objects; }
  PKRulerConcentrate* GetDefaultConcentrate() const { return m_defaultConcentrate; }
  PKRulerParallel* GetDefaultParallel() const { return m_defaultParallel; }

  // This set becomes a copy of other: clones of its objects (kinds the
  // factory does not make are left out) and of its two defaults.
  void CopyFrom(const PKRulerDataBase& other);
  // As CopyFrom, for undo and redo putting a stored set back; the clones get the ids 0, 1, 2, ...
  void RestoreFrom(const PKRulerDataBase& other);

  // ---- Selection stamps ----
  // Mode off: selections between two AdvanceStamp calls share one stamp. Mode
  // on: every selection gets its own rising stamp.
  void SetStampMode(int32_t mode) { m_stampMode = mode; }
  int32_t GetStampMode() const { return m_stampMode; }
  int32_t GetStampCounter() const { return m_stampCounter; }
  void AdvanceStamp();
  void SelectObject(PKRulerObject* object, int flag);
  void SelectVertex(PKRulerObject* object, int index, int value);
  void SelectSegment(PKRulerObject* object, int index, int flag);

  // ---- Stored form ----
  // Reading appends the objects read, each with a fresh id; kinds the factory
  // does not make are passed over.
  void Read(KxArchive& ar);
  void Write(KxArchive& ar) const;
  // One object entry: the new object (the caller's), or null for a kind the
  // factory does not make.
  PKRulerObject* ReadObject(KxArchive& ar);

private:
  // Empties the set, adds the clones in order (taking them over) and copies other's defaults.
  void ReplaceWith(std::vector<std::unique_ptr<PKRulerObject>>& clones, const PKRulerDataBase& other);

  KxTArray<PKRulerObject*> m_objects;  // owned, in insertion order
  PKRulerConcentrate* m_defaultConcentrate;  // owned, not stored
  PKRulerParallel* m_defaultParallel;        // owned, not stored
  int32_t m_stampMode = 0;
  int32_t m_stampCounter = 1;
};

class PKRuler {
public:
  PKRuler();
  virtual ~PKRuler();
  PKRuler(const PKRuler&) = delete;
  PKRuler& operator=(const PKRuler&) = delete;

  PKRulerDataBase* GetDataBase() const { return m_dataBase; }
  // The page's base resolution (dpi); 0 until the owning layer sets it.
  double GetResolution() const { return m_resolution; }
  void SetResolution(double resolution) { m_resolution = resolution; }
  // Colour words; only their low 24 bits are drawn.
  uint32_t GetNormalColor() const { return m_normalColor; }
  uint32_t GetSelectedColor() const { return m_selectedColor; }
  uint32_t GetMarkColor() const { return m_markColor; }
  uint32_t GetSegmentColor() const { return m_segmentColor; }
  void SetColors(uint32_t normal, uint32_t selected, uint32_t mark, uint32_t segment) {
    m_normalColor = normal;
    m_selectedColor = selected;
    m_markColor = mark;
    m_segmentColor = segment;
  }
  // Two words the section stores and nothing interprets.
  int32_t GetReserved(int which) const { return which ? m_reserved2 : m_reserved1; }
  void SetReserved(int32_t first, int32_t second) {
    m_reserved1 = first;
    m_reserved2 = second;
  }

  // Page pixels to ruler units: v / resolution x 9600.
  KxPointD PageToRuler(int x, int y) const;
  KxPointD PageToRuler(double x, double y) const;
  // Ruler units to page pixels: v x resolution / 9600, rounded, or unrounded.
  KxPoint RulerToPage(double x, double y) const;
  KxPointD RulerToPageD(double x, double y) const;

  // Draw one object over the view bitmap (nothing while it is hidden), and the
  // curve of a curve ruler; alpha is limited to 255.
  void DrawObject(const PKPageViewBase* view, PKBitmap* bitmap, PKRulerObject* object, int alpha, int mode) const;
  void DrawCurve(const PKPageViewBase* view, PKBitmap* bitmap, PKRulerObject* object, int alpha, int mode) const;

  // Writes or reads the ruler section by the archive's mode; reading appends
  // to the set.
  void Serialize(KxArchive& ar);

private:
  PKRulerDataBase* m_dataBase;  // owned
  double m_resolution = 0;
  uint32_t m_normalColor = 0;
  uint32_t m_selectedColor = 0;
  uint32_t m_markColor = 0;
  uint32_t m_segmentColor = 0;
  int32_t m_reserved1 = 0;
  int32_t m_reserved2 = 0;
};

}  // namespace PKTOOL
