// What the application remembers for page output between print and export
// runs: its last print settings (with the print output options) and the page
// they were made for, its export settings, and the size of page thumbnails.
// A page without its own print layout starts from these. The application's
// settings record owns them (and keeps them in the preference file); the page
// services hand them out, a stand-alone default when no application is wired.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "PKOutputPreferences.h"

namespace PKTOOL {

struct PKOutputDefaults {
  // The print settings and the page they were made for (DocWidth: one page
  // of a spread, in pixels at DocResolution; 0 until a page set them).
  PKPrintDefaults print;
  PKExportDefaults exports;
  // Thumbnail size preference: 0 large (75 dpi), 1 small (37.5 dpi).
  int32_t thumbnailSize = 0;

  double GetThumbnailResolution() const { return thumbnailSize == 1 ? 37.5 : 75.0; }
};

// The application's output defaults (PKPageServices::GetOutputDefaults).
PKOutputDefaults& pkGetOutputDefaults();

}  // namespace PKTOOL
