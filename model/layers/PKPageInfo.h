// The page geometry a layer belongs to: the base resolution (unit of page
// pixels and of clip rectangles), the high resolution (unit of layer
// positions), the three lower levels that replace default layer resolutions,
// the page size and the crop-mark display flag. The page document owns the
// full record; layers borrow it.
#pragma once

#include "KxLength.h"

namespace PKTOOL {

class PKPageInfo {
public:
  // A page of the base resolution (dpi) with the derived levels and a size
  // of width x height base-resolution pixels.
  explicit PKPageInfo(double baseResolution = 600.0, int widthPixels = 0, int heightPixels = 0);

  double GetBaseResolution() const { return m_base; }
  // 1200 for a 600 or 1200 dpi page, 1440 for 720 or 1440, else the base.
  double GetHighResolution() const;
  double GetStandardLevel() const { return m_standard; }
  double GetLowLevel() const { return m_low; }
  double GetDraftLevel() const { return m_draft; }
  void SetLevels(double draft, double low, double standard);

  const KxLength& GetPageWidth() const { return m_width; }
  const KxLength& GetPageHeight() const { return m_height; }
  void SetPageSize(const KxLength& width, const KxLength& height);
  int GetPagePixelWidth() const { return m_width.GetAsPixel(m_base); }
  int GetPagePixelHeight() const { return m_height.GetAsPixel(m_base); }
  void GetPixelSizeTo(int* width, int* height) const;

  int GetCropMarkDisplay() const { return m_cropMarkDisplay; }
  void SetCropMarkDisplay(int show) { m_cropMarkDisplay = show; }

private:
  double m_base;
  double m_standard;
  double m_low;
  double m_draft;
  KxLength m_width;
  KxLength m_height;
  int m_cropMarkDisplay = 1;
};

}  // namespace PKTOOL
