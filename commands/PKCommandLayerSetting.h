// Layer settings (a double click on a layer row): the property palette
// comes up at the page of the current layer's special settings (its tone,
// text, 2DRX or 3DRX data, crop marks, grid or template), or at the
// attribute page for a layer without such settings; a panel layer opens in
// a page window of its own instead. It changes nothing by itself and
// records nothing.
#pragma once

#include <cstdint>

#include "PKCommandBase.h"

namespace PKTOOL {

class PKLayer;

class PKCommandLayerSetting : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerSetting;
  // The page of a layer that has settings but none to show.
  static constexpr int32_t kNothingToShow = 0x7fffffff;

  PKCommandLayerSetting();
  // 1 when the palette was shown or the panel opened; 0 without a current
  // layer or when it is locked (also through a folder).
  int Execute(PKCommandContext* context) override;

  // Whether the layer has special settings of its own: tone, text, balloon
  // and raster V3 layers, panel layers, groups that keep 2DRX or 3DRX data,
  // crop-mark and grid layers, and template layers with an image.
  static int HasSettingsPage(const PKLayer& layer);
  // The property palette's layer page that shows them (the kinds of the
  // layer page's tabs): 1 tone, 2 text, 3 balloon (2 with Shift down when a
  // balloon holds text, a text layer 3 with Shift down), 4 2DRX, 5 3DRX,
  // 9 crop marks, 10 grid, 11 template; 0 the attribute page.
  static int32_t GetSettingsPage(const PKLayer& layer);
};

}  // namespace PKTOOL
