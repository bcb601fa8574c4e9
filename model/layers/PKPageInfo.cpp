#include "PKPageInfo.h"

namespace PKTOOL {

PKPageInfo::PKPageInfo(double baseResolution, int widthPixels, int heightPixels)
    : m_base(baseResolution),
      m_width(widthPixels, KxLength::kUnitPixel, baseResolution),
      m_height(heightPixels, KxLength::kUnitPixel, baseResolution) {
  // Levels below the base: a 1200 dpi page works in 600/300/150 like a 600 dpi one.
  double standard = baseResolution >= 1200.0 ? baseResolution / 2 : baseResolution;
  m_standard = standard;
  m_low = standard / 2;
  m_draft = standard / 4;
}

double PKPageInfo::GetHighResolution() const {
  if (m_base == 600.0 || m_base == 1200.0) return 1200.0;
  if (m_base == 720.0 || m_base == 1440.0) return 1440.0;
  return m_base;
}

void PKPageInfo::SetLevels(double draft, double low, double standard) {
  m_draft = draft;
  m_low = low;
  m_standard = standard;
}

void PKPageInfo::SetPageSize(const KxLength& width, const KxLength& height) {
  m_width = width;
  m_height = height;
}

void PKPageInfo::GetPixelSizeTo(int* width, int* height) const {
  if (width) *width = GetPagePixelWidth();
  if (height) *height = GetPagePixelHeight();
}

}  // namespace PKTOOL
