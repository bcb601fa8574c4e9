// A page as a new one is made: its paper and one 8-bit drawing layer (the
// current one), black inside a rectangle when one is given, painted by the
// caller when a painter is given, saved to a file.
#pragma once

#include <functional>
#include <string>

#include "KxFilePath.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "PKBitmapLayer.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"

namespace pktest {

// Saves the page at path; false when the save failed. The caller makes the
// folder and the image pool.
inline bool SaveDrawingPage(const std::string& path, int width, int height, const KxRect* black = nullptr,
                            const char* layerName = "layer 1", double resolution = 600,
                            const std::function<void(KxVOffscreen*)>& paint = nullptr) {
  PKTOOL::PKPageDocument doc;
  doc.SetNoThumbnail(1);
  *doc.GetPageInfo() = PKTOOL::PKPageInfo(resolution, width, height);
  doc.GetLayers().InsertLayer(doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer",
                                           PKTOOL::kLayerRaster, -1),
                              1, 0);
  PKTOOL::PKLayer* ink = PKTOOL::CreateLayer(PKTOOL::kLayerRasterV3, 1, doc.GetPageInfo());
  dynamic_cast<PKTOOL::PKBitmapLayer*>(ink)->CreateImage(width, height, 8, resolution, layerName);
  if (black) ink->GetImage()->RectFill(*black, 0, 0xFF000000u);
  if (paint) paint(ink->GetImage());
  doc.GetLayers().InsertLayer(ink, 1, -1);
  doc.GetLayers().SetCurrentLayerByPointer(ink, 0, 1);
  KxFilePath file(path.c_str());
  return doc.OnSaveDocument(&file) == 1;
}

}  // namespace pktest
