// The vanishing-point ruler on the page view. Its points, handles, guide rays,
// horizon and degree lines are not drawn yet, and no guide lines are recorded
// for the perspective menu; a redraw still re-places every line's handles, as
// the drawing will.
#include "PKRulerVanishV3.h"

namespace PKTOOL {

void PKRulerVanishV3::Draw(const PKPageViewBase*, const PKRuler*, PKBitmap*, int, int, uint32_t, uint32_t, uint32_t,
                           uint32_t) {
  for (int i = 0; i < m_count; ++i)
    for (int k = 0; k < m_points[i].lines.GetCount(); ++k) PlaceHandles(i, k);
}

void PKRulerVanishV3::DrawPreview(KxVOffscreen*, const PKPageInfo*, uint32_t) {}

}  // namespace PKTOOL
