#include "PKRulerObject.h"

namespace PKTOOL {

PKRulerObject* PKRulerObject::Clone() const {
  auto* copy = new PKRulerObject(m_type);
  copy->m_selected = m_selected;
  return copy;
}

}  // namespace PKTOOL
