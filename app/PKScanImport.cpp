/*
 * Copies a scanned image pixel by pixel into a new raster layer and inserts that layer into a
 * page. ImportIntoPageFile runs the same import between opening and saving a page file, so an
 * exception from the import skips the save. Unusable input and failed steps leave through
 * kxThrowError, not a return value.
 */
#include "PKScanImport.h"

#include <memory>

#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"

namespace PKTOOL {

PKLayer* PKScanImport::ImportAsLayer(PKPageDocument& page, KxVOffscreen& image, const char* name) {
  const int width = image.GetWidth(), height = image.GetHeight();
  if (width <= 0 || height <= 0 || image.GetResolution() <= 0) kxThrowError(KXERR_FILE_FORMAT);
  std::unique_ptr<PKLayer> layer(CreateLayer(kLayerRasterV3, 1, page.GetPageInfo()));
  auto* bitmap = dynamic_cast<PKBitmapLayer*>(layer.get());
  if (!bitmap) kxThrowError(KXERR_OUT_OF_MEMORY);
  bitmap->CreateImage(width, height, 8, image.GetResolution(), name);
  KxVOffscreen* target = bitmap->GetImage();
  {
    // Both locks end with this block, so neither image is still locked when Optimize runs on the
    // target.
    KxVOffscreenAutoLock from(&image, 0);
    KxVOffscreenAutoLock to(target, 1);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        image.MoveCursor(x, y);
        const uint32_t color = image.Get24BitColor();
        target->MoveCursor(x, y);
        target->Set24BitColor(color);
      }
  }
  target->Optimize();  // white stays without blocks
  layer->SetPosition(0, 0);
  const int index = page.PlaceLayerAboveCurrent(layer.get());
  // The unique_ptr keeps the layer until the insertion has succeeded, so a throw up to here frees
  // it. After release only the page and the caller refer to it.
  if (page.InsertLayer(layer.get(), index, 1) < 0) kxThrowError(KXERR_OUT_OF_MEMORY);
  return layer.release();
}

void PKScanImport::ImportIntoPageFile(const KxFilePath& pageFile, KxVOffscreen& image, const char* name) {
  PKPageDocument page;
  KxFilePath path(pageFile);
  if (!page.OnOpenDocument(path)) kxThrowError(KXERR_FILE_FORMAT);
  ImportAsLayer(page, image, name);
  page.OnSaveDocument(nullptr);
}

}  // namespace PKTOOL
