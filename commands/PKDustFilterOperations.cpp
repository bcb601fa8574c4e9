/*
 * Replaces small specks on the current layer and records the result for undo. Raster layers go
 * through RunDustFilterOnCurrentLayer, which puts the page's backup image back, translates the
 * 2-bit colours into pixel values of the layer's depth and calls RemoveDustRegions.
 * ApplyDustFilterWithUndo wraps that run in a PKRasterChangeStep, or commits a preview's result
 * without running again; vector layers branch off to PKLineFilter before that step is made.
 */
#include "PKCurrentLayerFilters.h"

#include <vector>

#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKAppHost.h"
#include "PKBitmapLayerBackup.h"
#include "PKCommandStrings.h"
#include "PKDustRemoval.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKLineFilter.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKRasterChangeStep.h"
#include "PKUndoManager.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kFilterHistoryName = 17001;  // "滤镜"
// The layer role of an image the dust filter takes as 8-bit with 2-bit colour codes.
constexpr uint32_t kRoleCodedImage = 116;

PKPageEditViewBase* EditView(PKPageDocument* page) { return PKPageDocument::FindPageEditView(page); }

// Puts the page's backup of the layer (taken now when it holds another layer) back into its image.
void RestoreFromBackup(PKPageDocument* page, PKLayer* layer) {
  PKBitmapLayerBackup* backup = page->GetLayerBackup();
  if (!backup || !PKBitmapLayerBackup::Accepts(layer)) return;
  // When the backup belongs to another layer or is empty, the image as it stands now becomes the
  // starting point.
  if (backup->GetLayerId() != layer->GetId() || !backup->GetImage()) page->BackupLayer(layer);
  const KxVOffscreen* before = backup->GetImage();
  KxVOffscreen* image = layer->GetImage();
  // A backup of another size or depth is not copied; the image then stays as it is.
  if (!before || before->GetWidth() != image->GetWidth() || before->GetHeight() != image->GetHeight() ||
      before->GetBitCount() != image->GetBitCount())
    return;
  image->CopyAll(const_cast<KxVOffscreen*>(before));
  image->Optimize();
}

}  // namespace

// The factor is 1 / 25.4, inches per millimetre: 0.5 mm at 600 dpi gives 11.81, so 12 pixels.
int DustSizeInPixels(double sizeMm, double dpi) { return qzDouble2Int(dpi * sizeMm * 0.03937007874015748); }

void RunDustFilterOnCurrentLayer(PKPageDocument* page, double sizeMm, uint8_t dustColour, uint8_t drawColour) {
  if (!page) return;
  PKLayer* layer = page->GetCurrentLayer();
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!image || layer->GetTypeCode() == kLayerVector) return;
  KxWaitCursor wait;
  // A layer without a positive resolution of its own uses its image's.
  const double dpi = layer->GetResolution() > 0 ? layer->GetResolution() : image->GetResolution();
  const int size = DustSizeInPixels(sizeMm, dpi);
  RestoreFromBackup(page, layer);

  std::vector<uint8_t> dust;
  int draw = drawColour, depth = 2;
  const bool transparentDust = dustColour == KxVOffscreen::cbTransmit2Bit;
  const bool transparentDraw = drawColour == KxVOffscreen::cbTransmit2Bit;
  // Tested before the bit count: a coded image is passed on with depth 8, but its pixels hold
  // 2-bit codes, so both colours go through unchanged.
  if (layer->GetStoredRoleKind() == kRoleCodedImage) {
    dust.push_back(dustColour);
    depth = 8;
  } else if (image->GetBitCount() == 8) {
    depth = 8;
    // Black and white both draw with the current grey level; 0.5 gives 127, as the cast drops the
    // fraction.
    draw = transparentDraw ? 0 : int(pkGetAppHost()->GetDrawingGreyLevel() * 255.0);
    if (transparentDust) {
      dust.push_back(0);
    } else {
      for (int v = 1; v < 256; ++v) dust.push_back(uint8_t(v));  // every inked level
    }
  } else if (image->GetBitCount() == 1) {
    depth = 1;
    // One bit tells only empty from inked: codes 3 and 2 both become 1, code 0 stays 0.
    draw = transparentDraw ? 0 : 1;
    dust.push_back(transparentDust ? 0 : 1);
  } else {
    dust.push_back(dustColour);
  }
  RemoveDustRegions(page, layer, image, 0, 0, image->GetWidth(), image->GetHeight(), 1, size, dust.data(),
                    int(dust.size()), draw, depth, nullptr, 0);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
}

int ApplyDustFilterWithUndo(PKPageDocument* page, double sizeMm, uint8_t dustColour, uint8_t drawColour,
                            int alreadyApplied) {
  if (!page) return 0;
  PKLayer* layer = page->GetCurrentLayer();
  if (!layer || !layer->GetImage()) return 0;
  if (layer->GetTypeCode() == kLayerVector) {
    // Vector layers lose their short strokes, as their own undo step.
    const int steps = page->GetUndoManager() ? page->GetUndoManager()->GetUndoCount() : 0;
    PKLineFilter(page).RemoveVectorDust(layer, sizeMm);
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
    return page->GetUndoManager() && page->GetUndoManager()->GetUndoCount() > steps ? 1 : 0;
  }
  KxWaitCursor wait;
  KxString name;
  LoadCommandString(name, kDustFilterName);
  PKRasterChangeStep step(page, layer, kFilterHistoryName, name.GetStr());
  if (!alreadyApplied) {
    try {
      RunDustFilterOnCurrentLayer(page, sizeMm, dustColour, drawColour);
    } catch (...) {
      // The filter may have stopped halfway, so the image goes back to the backup and the views
      // are redrawn before the exception passes on; Commit is not reached.
      RestoreFromBackup(page, layer);
      pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
      throw;
    }
  }
  KxVOffscreen* image = layer->GetImage();
  const int stored = step.Commit(KxRect(0, 0, image->GetWidth(), image->GetHeight()), EditView(page));
  if (stored) layer->PushModify();
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
  return stored;
}

}  // namespace PKTOOL
