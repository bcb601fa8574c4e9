#include "PKTextFrameControl.h"

#include "KxLength.h"
#include "PKPageInfo.h"

namespace PKTOOL {

void PKTextFrameControl::SetLineStyle(double width, int grow, uint32_t lineColor, uint32_t fillWord) {
  m_lineColor = lineColor;
  m_fillColor = fillWord;
  if (width != m_lineWidth && grow == 1) {
    const PKPageInfo* info = GetOwnerPageInfo();
    const double base = info ? info->GetBaseResolution() : 0.0;
    const int d = KxLength(width - m_lineWidth, KxLength::kUnitMillimeter).GetAsPixel(base) / 2;
    m_frame.left -= d;
    m_frame.top -= d;
    m_frame.right += d;
    m_frame.bottom += d;
  }
  m_lineWidth = width;
}

int PKTextFrameControl::DeleteSelectedTails() {
  int removed = 0;
  for (int i = m_tails.GetCount() - 1; i >= 0; --i)
    if (m_tails[i].selected) {
      m_tails.RemoveAt(i);
      removed = 1;
    }
  return removed;
}

void PKTextFrameControl::SetFrameLeft(int x) {
  const LONG w = m_frame.right - m_frame.left;
  m_frame.left = x;
  m_frame.right = x + w;
}

void PKTextFrameControl::SetFrameTop(int y) {
  const LONG h = m_frame.bottom - m_frame.top;
  m_frame.top = y;
  m_frame.bottom = y + h;
}

void PKTextFrameControl::SetFrameWidth(int w, int keepAspect) {
  m_frame.right = m_frame.left + w;
  if (keepAspect == 1 && m_aspectWidth != 0)
    m_frame.bottom = m_frame.top + (int)((int64_t)w * m_aspectHeight / m_aspectWidth);
}

void PKTextFrameControl::SetFrameHeight(int h, int keepAspect) {
  m_frame.bottom = m_frame.top + h;
  if (keepAspect == 1 && m_aspectHeight != 0)
    m_frame.right = m_frame.left + (int)((int64_t)h * m_aspectWidth / m_aspectHeight);
}

}  // namespace PKTOOL
