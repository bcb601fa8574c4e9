// The stroke store: stroke records over the point and pressure pools. Strokes
// are chained in creation order (firstStroke .. lastStroke, both ends
// self-linked), 16 blocks of 1024 strokes at most. All coordinates are
// vector units.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "PKVectorRecord.h"

namespace PKTOOL {

class PKVectorPacket : public PKVectorRecord {
public:
  static constexpr int kMaxBlocks = 16;
  using Pool = PKVectorPool<_VPACKET, kMaxBlocks, &_VPACKET::freeLink>;

  ~PKVectorPacket() override;

  // Initialises all three pools once.
  void Initialize();
  // Frees all three pools.
  void Terminate();
  // Empties the pools keeping their blocks.
  void Reset();
  bool IsInitialized() const { return m_strokesInitialized; }

  // True when `blocks` more blocks fit in every pool; otherwise shows the
  // capacity alert when asked and returns false. Free entries do not count.
  bool CheckCapacity(bool showAlert, int blocks) const;

  int NewStroke();
  void DeleteStroke(int index);
  void LinkStroke(int index);
  void UnlinkStroke(int index);

  _VPACKET& StrokeAt(int index) { return m_strokes.At(index); }
  const _VPACKET& StrokeAt(int index) const { return m_strokes.At(index); }
  const Pool& StrokePool() const { return m_strokes; }
  int GetFirstStroke() const { return m_firstStroke; }
  int GetLastStroke() const { return m_lastStroke; }
  // The stroke after index in the chain, 0 after the last.
  int NextStroke(int index) const {
    int n = m_strokes.At(index).next;
    return n == index ? 0 : n;
  }
  // The point after index in its stroke, 0 after the last.
  int NextPoint(int index) const {
    int n = PointAt(index).next;
    return n == index ? 0 : n;
  }
  int CountStrokes() const;
  int CountPoints(int stroke) const;
  int GetSerialCounter() const { return m_serialCounter; }
  void SetSerialCounter(int value) { m_serialCounter = value; }

  void CopyStrokeHeader(int dst, const PKVectorPacket& src, int s);
  int CopyPoint(const PKVectorPacket& src, int p);
  int CopyStroke(const PKVectorPacket& src, int s);
  void MoveStroke(int index, int dx, int dy);

  void UpdateStrokeBounds(int index);
  void NormalizePressurePositions(int index);
  // Distance from q to the nearest point of the stroke's curve; see the .cpp.
  double FindNearestPoint(int stroke, const KxPoint& q, KxPoint& nearest, int* pointIndex = nullptr,
                          int* position = nullptr) const;

  void WriteStroke(KxArchive& ar, int index) const;
  // Reads a stroke section into a new, linked stroke. On failure nothing of
  // the stroke stays in the store.
  int ReadStroke(KxArchive& ar);

private:
  Pool m_strokes;
  bool m_strokesInitialized = false;
  int32_t m_firstStroke = 0;
  int32_t m_lastStroke = 0;
  int32_t m_serialCounter = 0;
};

}  // namespace PKTOOL
