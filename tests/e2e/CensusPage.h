// The page the command census works on: the page the program made for a
// story (its paper, crop marks and drawing layer) with, added over it, a
// drawing layer with a black block (so that filters and clipboard commands
// have pixels to work on), a vector layer with one stroke, a layer group
// holding a drawing layer, and a locked drawing layer, named in the interface
// language; the layer given is current. Written over the page file it read.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "PKServices.h"
#include "PKVector.h"
#include "PkRoadFixture.h"
#include "win32/codepage.h"

namespace pkroad {

enum class CensusLayer { kRaster, kVector, kGroup, kLocked };

inline bool SaveCensusPage(const std::string& path, CensusLayer current) {
  using namespace PKTOOL;
  PkRoadTest::EnsureMemoryPool();
  PKServicesScope engine(pkServicesChanged(pkWireVectorEngine));
  PKPageDocument doc;
  doc.SetNoThumbnail(1);
  try {
    KxFilePath made(path.c_str());
    if (doc.OnOpenDocument(made) != 1) return false;
  } catch (const KxException& e) {
    ADD_FAILURE() << path << " did not open: code " << std::hex << e.GetErrorCode();
    return false;
  }
  int width = 0, height = 0;
  doc.GetPageInfo()->GetPixelSizeTo(&width, &height);
  auto raster = [&](const char* utf8Name, bool block) {
    PKLayer* layer = CreateLayer(kLayerRasterV3, 1, doc.GetPageInfo());
    const std::string name = pkUtf8ToAnsi(utf8Name);
    dynamic_cast<PKBitmapLayer*>(layer)->CreateImage(width, height, 8, 600, name.c_str());
    layer->SetName(name.c_str());
    if (block) layer->GetImage()->RectFill(KxRect(width / 4, height / 4, width / 2, height / 2), 0, 0xFF000000u);
    doc.GetLayers().InsertLayer(layer, 1, -1);
    return layer;
  };
  PKLayer* drawing = raster("线稿", true);

  PKLayer* lines = CreateLayer(kLayerVector, 1, doc.GetPageInfo());
  const std::string vectorName = pkUtf8ToAnsi("矢量");
  dynamic_cast<PKBitmapLayer*>(lines)->CreateImage(width, height, 2, 600, vectorName.c_str());
  lines->SetName(vectorName.c_str());
  auto* vector = dynamic_cast<PKVector*>(lines->GetVectorData());
  if (!vector) return false;
  _VSTROKEHEADER header{};
  header.drawFlags = 1;
  header.color = 0xFF000000u;
  header.pen.tipRatio = 1.0f;
  header.pen.tipSize = 16.0f;
  // One stroke across the upper third, in vector units (8 to a pixel).
  const int x0 = 8 * width / 8, x1 = 8 * width * 7 / 8, y = 8 * height / 3;
  std::vector<_VVPRESSURE> pressures;
  for (int at = 0; at < x1 - x0; at += 100) pressures.push_back(_VVPRESSURE{1.0f, 1.0f, 0.0f, float(at)});
  pressures.push_back(_VVPRESSURE{1.0f, 1.0f, 0.0f, float(x1 - x0)});
  const _VCURVE piece[1] = {{x0, y, (x0 + x1) / 2, y, x1, y, float(x1 - x0), 0, int32_t(pressures.size()), 0}};
  if (!vector->DataBase().AddStroke(piece, 1, pressures.data(), int(pressures.size()), header)) return false;
  KxVOffscreen* image = lines->GetImage();
  vector->Draw(image, vector->InitDrawRequest(lines->GetPosition(), image->GetRect(), nullptr, 1, false));
  doc.GetLayers().InsertLayer(lines, 1, -1);

  PKLayer* member = raster("组内图层", false);
  member->SetFolderDepth(1);
  PKLayer* group = CreateLayer(kLayerFolder, 1, doc.GetPageInfo());
  group->SetName(pkUtf8ToAnsi("图层组").c_str());
  doc.GetLayers().InsertLayer(group, 1, -1);

  PKLayer* locked = raster("锁定图层", false);
  locked->SetLocked(1);

  PKLayer* chosen = current == CensusLayer::kRaster   ? drawing
                    : current == CensusLayer::kVector ? lines
                    : current == CensusLayer::kGroup  ? group
                                                      : locked;
  doc.GetLayers().SetCurrentLayerByPointer(chosen, 0, 1);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  KxFilePath file(path.c_str());
  return doc.OnSaveDocument(&file) == 1;
}

}  // namespace pkroad
