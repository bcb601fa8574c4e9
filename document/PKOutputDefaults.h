// What the application remembers for page output between print and export
// runs: its last print settings (with the print output options), the page
// those settings were made for, its export output settings, and the size of
// page thumbnails. A page without its own print layout starts from these.
// One process-wide object; user-interface thread only.
#pragma once

#include <cstdint>

#include "PKOutputSettings.h"
#include "PKPrintSettings.h"

namespace PKTOOL {

struct PKOutputDefaults {
  PKPrintSettings printSettings;
  // The page of printSettings: base resolution (dpi), page width in pixels at
  // it (one page of a spread) and page height in pixels. 0 until a page set them.
  double rememberedResolution = 0.0;
  int32_t rememberedWidth = 0;
  int32_t rememberedHeight = 0;
  PKOutputSettings exportSettings;
  // Thumbnail size preference: 0 large (75 dpi), 1 small (37.5 dpi).
  int32_t thumbnailSize = 0;

  double GetThumbnailResolution() const { return thumbnailSize == 1 ? 37.5 : 75.0; }
};

PKOutputDefaults& pkGetOutputDefaults();

}  // namespace PKTOOL
