// Composing a list of layers into this raster layer's new image: the general
// form (with a direct resampling for one layer of the target depth), the form
// that can be cancelled, and the form with its arguments in one record.
//
// The layers draw themselves block by block through their DrawInto; raster
// layers reach the compositing kernels through the installed renderer
// (PKLayerRenderer), so the pixels are those of the page display.
#include <vector>

#include "KxAbort.h"
#include "KxException.h"
#include "KxProgressBar.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxWaitCursor.h"
#include "PKBitmapLayer.h"
#include "PKComposeHelpers.h"
#include "PKComposeRecord.h"
#include "PKDrawRequest.h"
#include "PKLayerTypes.h"
#include "PKLockLayerSettings.h"
#include "PKPageInfo.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kProcessingText = 20100;
constexpr uint32_t kWhite = 0xFFFFFF;

// The qualified call to PKBitmapLayer::DrawInto bypasses virtual dispatch, so a class derived from
// PKBitmapLayer is drawn by the base raster code even if it overrides DrawInto. Layers outside
// that class still go through their own override.
void DrawAsRaster(PKLayer* layer, KxVOffscreen* destination, const PKDrawRequest& request) {
  if (layer->IsBitmapLayerClass())
    static_cast<PKBitmapLayer*>(layer)->PKBitmapLayer::DrawInto(destination, nullptr, request);
  else
    layer->DrawInto(destination, nullptr, request);
}

}  // namespace

// Takes one of three routes: a single layer already at the target depth is resampled, depths 16
// and 32 are drawn straight into m_image, and other depths go through a work image that is
// converted block by block.
void PKBitmapLayer::ComposeLayers(PKLayer* const* layers, int count, int depth, double resolution, const char* name,
                                  int forceVisible) {
  PKCheckComposeArguments(this, layers, count, resolution);
  const double t = resolution;

  if (count == 1 && layers[0] && layers[0]->GetBitDepth() == depth) {
    // One layer of the target depth: resample its content, no drawing pass.
    KxWaitCursor wait;
    PKLayer* source = layers[0];
    KxVOffscreen* sourceImage = source->GetImage();
    RECT content{};
    const double c = source->GetResolution();
    // The test of c comes first because c divides every coordinate below. A layer without an image
    // or extent still yields an image of the page area.
    const bool hasContent = sourceImage && c > 0.0 && sourceImage->GetExtentRect(content);
    KxRect placed;
    if (hasContent) {
      const KxPoint at = PKScalePoint(source->GetPositionInLayerPixels(), t, c);
      // Each edge is scaled and truncated by itself, so the size follows from the edges. With t =
      // 300 and c = 600, left 101 gives 50 and right 204 gives 102, a width of 52. A sliver from
      // 100 to 101 gives 50 and 50, which is empty and is not resampled.
      placed = KxRect(static_cast<int>(content.left * t / c), static_cast<int>(content.top * t / c),
                      static_cast<int>(content.right * t / c), static_cast<int>(content.bottom * t / c));
      placed.OffsetRect(at.x, at.y);
    }
    KxRect area = PKComposedArea(m_pageInfo, nullptr, 0, t, PKAreaRule::kOwnBase);
    if (area.IsRectEmpty()) area = placed;
    else if (!placed.IsRectEmpty()) area.UnionRect(area, placed);
    CreateImage(area.Width(), area.Height(), depth, t, name);
    // The destination is relative to the corner of area, since the image starts there. If area
    // starts at x = -20 and placed at x = 30, the content lands in column 50.
    if (hasContent && !placed.IsRectEmpty())
      m_image->ChangeResolution2(placed.left - area.left, placed.top - area.top, placed.Width(), placed.Height(),
                                 sourceImage, content.left, content.top, content.right - content.left,
                                 content.bottom - content.top, KxVOffscreen::CHANGE_RESOLUTION_LOW, 0);
    PKMoveToComposedOrigin(*this, PKScalePoint(KxPoint(area.left, area.top), GetBaseResolution(), m_resolution));
    return;
  }

  const KxRect area = PKComposedArea(m_pageInfo, layers, count, t, PKAreaRule::kOwnBase);
  CreateImage(area.Width(), area.Height(), depth, t, name);
  // Only these depths are drawn into directly and need a white ground; the others get their pixels
  // from the work image.
  if (depth == 16 || depth == 32) m_image->SetClearColor(kWhite);
  KxTArray<RECT, 0> blocks;
  KxPoint origin;
  {
    KxVOffscreenAutoLock lock(m_image, 1);
    const int n = m_image->GetBlockArea(m_image->GetRect(), blocks, 1);
    // With no blocks the new image is kept, but the layer is not moved to the composed origin.
    if (n == 0) return;
    origin = PKScalePoint(KxPoint(area.left, area.top), GetBaseResolution(), m_resolution);
    const KxString text = PKLayerText(kProcessingText);

    if (depth == 16 || depth == 32) {
      KxWaitCursor wait;
      KxProgressBar progress(n, text);
      for (int b = 0; b < n; ++b) {
        const PKDrawRequest request = PKBlockRequest(blocks[b], origin);
        for (int i = count - 1; i >= 0; --i) {
          PKLayer* layer = layers[i];
          if (!layer) continue;
          // The guard lives for one pass of the loop, so the settings changed below are put back
          // after each layer and must be applied again for every block.
          PKLockLayerSettings guard(layer, 0, 0, 0);
          if (forceVisible == 1) layer->SetVisible(1);
          if (depth != 32 && layer->KeepsImage()) layer->SetColorMode(0);
          layer->DrawInto(m_image, nullptr, request);
        }
        progress.Step();
      }
    } else {
      // Blend in a work image with coverage, then bring it to the target depth.
      const int workDepth = (depth == 1 || depth == 2 || depth == 8) ? 16 : 32;
      // The work image has the size of m_image, so the rectangles in blocks address the same
      // pixels in both.
      PKImagePtr work = PKCreateWorkImage(workDepth, m_image->GetWidth(), m_image->GetHeight(), t, kWhite);
      {
        KxVOffscreenAutoLock workLock(work.get(), 1);
        KxWaitCursor wait;
        KxProgressBar progress(n, text);
        for (int b = 0; b < n; ++b) {
          const PKDrawRequest request = PKBlockRequest(blocks[b], origin);
          for (int i = count - 1; i >= 0; --i) {
            PKLayer* layer = layers[i];
            if (!layer) continue;
            PKLockLayerSettings guard(layer, 0, 0, 0);
            if (forceVisible == 1) layer->SetVisible(1);
            if (workDepth != 32 && layer->KeepsImage()) layer->SetColorMode(0);
            // A group draws itself with its own opacity. Any other layer has its opacity set to
            // 256 under the guard and is drawn through DrawAsRaster.
            if (layer->IsGroupLayer()) {
              layer->DrawInto(work.get(), nullptr, request);
            } else {
              layer->SetOpacity(256);
              DrawAsRaster(layer, work.get(), request);
            }
          }
          progress.Step();
        }
      }
      work->Optimize();
      KxProgressBar progress(n, text);
      for (int b = 0; b < n; ++b) {
        const RECT& r = blocks[b];
        // Depths 1 and 2 are reduced by Monochromic; every other depth in this branch goes through
        // Grayish.
        if (depth == 1 || depth == 2)
          m_image->Monochromic(r.left, r.top, r.right - r.left, r.bottom - r.top, work.get(), r.left, r.top, 0, 1);
        else
          m_image->Grayish(r.left, r.top, r.right - r.left, r.bottom - r.top, work.get(), r.left, r.top, 0);
        progress.Step();
      }
    }
  }
  PKMoveToComposedOrigin(*this, origin);
}

// Returns 1 when the layers were drawn and this layer was moved, and 0 when the image has no
// blocks or the user aborted. Any other exception raised while drawing drops the image and is
// passed on. Every depth is drawn directly into m_image, without a work image.
int PKBitmapLayer::ComposeLayersAbortable(PKLayer* const* layers, int count, int depth, double resolution,
                                          const char* name, int forceVisible) {
  PKCheckComposeArguments(this, layers, count, resolution);
  const KxRect area = PKComposedArea(m_pageInfo, layers, count, resolution, PKAreaRule::kPageHigh);
  CreateImage(area.Width(), area.Height(), depth, resolution, name);
  if (depth == 16 || depth == 32) m_image->SetClearColor(kWhite);
  // This must match the kPageHigh rule used for the area; without page information the layer's
  // base resolution stands in.
  const double high = m_pageInfo ? m_pageInfo->GetHighResolution() : GetBaseResolution();
  const KxPoint origin = PKScalePoint(KxPoint(area.left, area.top), high, m_resolution);
  try {
    // Declared inside the try block so that unwinding releases the lock before a handler calls
    // PKDropImage.
    KxVOffscreenAutoLock lock(m_image, 1);
    KxTArray<RECT, 0> blocks;
    const int n = m_image->GetBlockArea(m_image->GetRect(), blocks, 1);
    if (n == 0) return 0;
    KxWaitCursor wait;
    KxProgressBar progress(n, PKLayerText(kProcessingText));
    KxAbort abort(1);
    KxTArray<PKLayer*> members;
    for (int b = 0; b < n; ++b) {
      const PKDrawRequest request = PKBlockRequest(blocks[b], origin);
      for (int i = count - 1; i >= 0; --i) {
        PKLayer* layer = layers[i];
        if (!layer) continue;
        // Checked before each layer of each block, so 10 blocks and 3 layers give up to 30 chances
        // to stop. An abort leaves by exception, which also ends the progress display and the
        // lock.
        abort.CheckAbort();
        PKLockLayerSettings guard(layer, 0, 0, 0);
        if (forceVisible == 1) layer->SetVisible(1);
        if (layer->KeepsImage()) layer->SetColorMode(0);
        layer->SetOpacity(256);
        if (layer->IsGroupLayer()) {
          // Tested after forceVisible has been applied, so a hidden group is still drawn when that
          // argument is 1. The continue skips this group for the current block only.
          if (!layer->IsVisible()) continue;
          // The array is reused for every group and block, so the members of the previous group
          // have to be cleared first.
          members.SetSize(0);
          layer->CollectLayers(members);
          // Members are drawn one by one, last to first like the outer list. Visibility, colour
          // mode and opacity were set on the group itself, not on these members.
          for (int m = members.GetCount() - 1; m >= 0; --m) {
            PKLayer* member = members[m];
            if (member->GetTypeCode() == kLayerTone) DrawAsRaster(member, m_image, request);
            else member->DrawInto(m_image, nullptr, request);
          }
        } else if (layer->GetTypeCode() == kLayerTone) {
          DrawAsRaster(layer, m_image, request);
        } else {
          layer->DrawInto(m_image, nullptr, request);
        }
      }
      progress.Step();
    }
  } catch (const KxException& e) {
    // An abort is an ordinary result here: the image stays in place, drawn as far as it got, and
    // the move to the composed origin is skipped. A caller must look at the return value before
    // using it.
    if (e.GetErrorCode() == KXERR_USER_ABORT) return 0;
    PKDropImage(*this);
    throw;
  } catch (...) {
    PKDropImage(*this);
    throw;
  }
  PKMoveToComposedOrigin(*this, origin);
  return 1;
}

// Copies the first count pointers into a contiguous array, the form ComposeLayersAbortable takes,
// and returns its result. Only the array is owned here, not the layers.
int PKBitmapLayer::ComposeLayersFromRecord(PKComposeRecord record) {
  int count = record.count;
  // count may be smaller than the list: 3 with five entries composes entries 0 to 2. A negative
  // count must be refused before the cast to size_t, which would turn -1 into a huge size.
  if (count < 0 || count > record.layers.GetCount()) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  std::vector<PKLayer*> layers(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) layers[static_cast<size_t>(i)] = record.layers[i];
  return ComposeLayersAbortable(layers.data(), count, record.depth, record.resolution, record.name,
                                record.forceVisible);
}

}  // namespace PKTOOL
