// Register as tone (edit menu): the figure of the selected raster layer under
// the selection (its whole figure without one) becomes an image-template
// tone, saved as the next free "jmw####.tne" file of a tone folder the user
// names in a dialog. Black and white pixels of the figure are kept opaque;
// transparent and unselected pixels are left out of the tone's mask. The
// file it leaves is not part of the page, so no undo step is made.
#pragma once

#include <cstdint>
#include <memory>

#include "PKCommandBase.h"

class KxFilePath;
class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKLayerArray;
class PKPageDocument;

class PKCommandEditRegistPatternTone : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumEditRegistTone;
  // There is no figure to register in the area.
  static constexpr uint32_t kNoFigureAlert = 0x8000085eu;

  struct ImageDeleter {
    void operator()(KxVOffscreen* image) const;
  };
  using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;
  // The figure as the tone takes it: a 24-bit picture and its 1-bit mask
  // (set: opaque), both of the area's size.
  struct Figure {
    ImagePtr image;
    ImagePtr mask;
  };

  PKCommandEditRegistPatternTone();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;

  // The layer whose figure is registered: among the drawing layers of the
  // array from the bottom, the first selected one that is a raster layer of
  // final output or a raster V3 layer; null when none is.
  static PKLayer* FindSourceLayer(const PKLayerArray& layers);
  // 1 when the layer has a figure that meets the page's selection (any
  // figure when nothing, or the whole page, is selected).
  static int HasFigure(const PKPageDocument& page, const PKLayer& source);
  // The figure of the source layer: under the selection when there is one
  // (its bounds, less up to two empty rows or columns on each side), else
  // the layer's drawn extent. Empty images when there is nothing.
  static Figure BuildFigure(const PKPageDocument& page, PKLayer& source);
  // Saves the figure as a new image-template tone named name in folder (the
  // next free "jmw####.tne"); written is the file's path. Failures throw and
  // leave no tone object behind.
  static void SaveTone(Figure figure, const KxString& name, const KxFilePath& folder, KxFilePath& written);
};

}  // namespace PKTOOL
