// The size of the image an export writes, worked out in one place for the export
// itself and for the dialogs that show it beforehand, so that what a dialog shows is
// what the file gets. The export truncates the scaled pixel count, and the dialogs
// show that count, not the product rounded to the nearest: at 75 % of 850 pixels
// the file is 637 pixels wide, and a dialog that rounded would promise 638.
#pragma once

#include <cmath>

namespace PKTOOL {

class PKPageInfo;
struct PKOutputSettings;

// A pixel count times the scale in percent, truncated toward zero.
inline int ScaleExportPixels(double pixels, double scale) { return int(pixels * scale / 100.0); }

// The pixel size written for an output area from its source size in pixels at the
// page's base resolution (for a spread one page's width, which may end in a half
// pixel) and the scale in percent. Both pages of a spread scale their doubled width
// as one, so that the written width is the scaled spread, not twice a rounded page.
inline void ScaleOutputSize(double sourceWidth, double sourceHeight, int bothPages, double scale, int& width,
                            int& height) {
  width = ScaleExportPixels(bothPages ? 2 * sourceWidth : sourceWidth, scale);
  height = ScaleExportPixels(sourceHeight, scale);
}

// The scale an export runs at for a ratio typed in a dialog: in tenths of a percent,
// as the dialogs store it.
inline double OutputScaleOfRatio(double ratio) { return std::round(ratio * 10.0) / 10.0; }

// Fills the source size of every output area from the page: the whole page (one
// page's width for a spread), the finished size and the finished size with the
// bleed on each side, all in pixels at the base resolution counted as the export
// counts its image; the source resolution and whether the page has crop marks.
void SetOutputSourceSizes(PKOutputSettings& settings, const PKPageInfo& info);

}  // namespace PKTOOL
