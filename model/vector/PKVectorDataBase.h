// The unit in which vector lines are kept, copied and stored: a stroke store,
// a search tree over it and the serial counter of new strokes. It reads and
// writes the vector section ('PKYS' 'VECT', version 0x40000).
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "KxTArray.h"
#include "PKVectorBase.h"
#include "PKVectorPacket.h"
#include "PKVectorSearch.h"

class KxArchive;

namespace PKTOOL {

class PKVectorDataBase : public PKVectorBase {
public:
  static constexpr uint32_t kKind = 0x504B5953u;  // 'PKYS'
  static constexpr uint32_t kType = 0x56454354u;  // 'VECT'
  static constexpr uint32_t kVersion = 0x40000u;

  PKVectorDataBase();
  ~PKVectorDataBase() override;

  void Initialize();
  void Terminate();
  void Reset();
  bool IsInitialized() const { return m_initialized; }

  // Adds a stroke of `count` pieces; returns its index, or 0 when count is 0,
  // the store is full or the serial numbers are used up. A failed addition
  // leaves the data base as it was.
  int AddStroke(const _VCURVE* pieces, int count, const _VVPRESSURE* pressures, int pressureCount,
                const _VSTROKEHEADER& header);
  int ImportStroke(const PKVectorPacket& source, int stroke, bool newSerial, int dx = 0, int dy = 0);
  void ImportAllStrokes(const PKVectorPacket& source, bool newSerial, int dx = 0, int dy = 0,
                        KxTArray<int>* newIndices = nullptr);
  bool CopyAllStrokesTo(PKVectorDataBase& destination, int dx = 0, int dy = 0) const;
  void Compact();

  void Write(KxArchive& ar) const;
  void WriteStrokesInRect(KxArchive& ar, const KxRect& rect);
  void WriteStrokes(KxArchive& ar, const KxTArray<int>& strokes) const;
  // Reads a vector section and adds its strokes. A bad section throws
  // (0x2001000B kind, 0x2001000C version, 0x2001000F damaged data, or the
  // archive's own errors) and leaves the data base as it was.
  void Read(KxArchive& ar);

  PKVectorPacket& Store() { return m_store; }
  const PKVectorPacket& Store() const { return m_store; }
  PKVectorSearch& Search() { return m_search; }
  const PKVectorSearch& Search() const { return m_search; }
  int GetSerialCounter() const { return m_serialCounter; }

  // Deletes a stroke, taking it out of the search tree first.
  void DeleteStroke(int stroke);

private:
  void TakeSerial(int stroke, bool newSerial);
  void WriteHeader(KxArchive& ar) const;

  bool m_initialized = false;
  PKVectorPacket m_store;
  PKVectorSearch m_search;
  int32_t m_serialCounter = 0;
};

}  // namespace PKTOOL
