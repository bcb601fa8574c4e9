// One ruler of a ruler layer, as the layer model sees it: its type, which is
// also the key the special-ruler queries select by (0 to 3 the kinds of the
// older page layout: 0/1 plain, 2 concentration, 3 parallel; 4 concentration,
// 5 parallel and 6 vanishing point of the current layout), and its selected
// flag. The rulers subsystem adds the geometry.
#pragma once

#include <cstdint>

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

private:
  int32_t m_type;
  int32_t m_selected = 0;
};

}  // namespace PKTOOL
