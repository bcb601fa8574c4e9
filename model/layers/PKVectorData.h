// The vector stroke data bound to a layer. The strokes belong to the vector
// line engine; the layer model keeps the object's extent (1/4800 inch) and
// its display parameter, which drawing settings guards save and restore.
#pragma once

#include <cstdint>

#include "KxRect.h"

namespace PKTOOL {

class PKVectorData {
public:
  virtual ~PKVectorData();
  void SetExtent(const KxRect& extent) { m_extent = extent; }
  const KxRect& GetExtent() const { return m_extent; }
  int32_t GetDisplayParam() const { return m_displayParam; }
  void SetDisplayParam(int32_t value) { m_displayParam = value; }

private:
  KxRect m_extent;
  int32_t m_displayParam = 0;
};

}  // namespace PKTOOL
