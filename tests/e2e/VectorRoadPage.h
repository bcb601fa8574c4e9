// A page for the roads that work on vector strokes: a raster layer under a
// vector layer holding four straight strokes 2 pixels wide (two across at
// y 300 and 700, one down at x 200, one slanting from (700, 150) to
// (500, 1250), in page pixels at 600 dpi); the vector layer is current.
#pragma once

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "PKServices.h"
#include "PKVector.h"
#include "PkRoadFixture.h"
#include "PkSavedPage.h"

inline bool SaveVectorStrokesPage(const std::string& path, int width, int height) {
  using namespace PKTOOL;
  PkRoadTest::EnsureMemoryPool();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  PKServicesScope engine(pkServicesChanged(pkWireVectorEngine));
  PKPageDocument doc;
  doc.SetNoThumbnail(1);
  *doc.GetPageInfo() = PKPageInfo(600, width, height);
  doc.GetLayers().InsertLayer(
      doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1), 1, 0);
  PKLayer* lines = CreateLayer(kLayerVector, 1, doc.GetPageInfo());
  dynamic_cast<PKBitmapLayer*>(lines)->CreateImage(width, height, 2, 600, "strokes");
  auto* vector = dynamic_cast<PKVector*>(lines->GetVectorData());
  if (!vector) return false;
  _VSTROKEHEADER header{};
  header.drawFlags = 1;
  header.color = 0xFF000000u;
  header.pen.tipRatio = 1.0f;
  header.pen.tipSize = 16.0f;  // vector units: 2 pixels
  // Straight strokes (vector units, 8 to a pixel) with a pressure sample every 100 units.
  const int strokes[4][4] = {{800, 2400, 7200, 2400}, {800, 5600, 7200, 5600}, {1600, 1200, 1600, 10000},
                             {5600, 1200, 4000, 10000}};
  for (const auto& s : strokes) {
    const double length = std::hypot(double(s[2] - s[0]), double(s[3] - s[1]));
    std::vector<_VVPRESSURE> pressures;
    for (double at = 0; at < length; at += 100) pressures.push_back(_VVPRESSURE{1.0f, 1.0f, 0.0f, float(at)});
    pressures.push_back(_VVPRESSURE{1.0f, 1.0f, 0.0f, float(length)});
    const _VCURVE piece[1] = {{s[0], s[1], (s[0] + s[2]) / 2, (s[1] + s[3]) / 2, s[2], s[3], float(length), 0,
                               int32_t(pressures.size()), 0}};
    if (!vector->DataBase().AddStroke(piece, 1, pressures.data(), int(pressures.size()), header)) return false;
  }
  KxVOffscreen* image = lines->GetImage();
  vector->Draw(image, vector->InitDrawRequest(lines->GetPosition(), image->GetRect(), nullptr, 1, false));
  doc.GetLayers().InsertLayer(lines, 1, -1);
  doc.GetLayers().SetCurrentLayerByPointer(lines, 0, 1);
  KxFilePath file(path.c_str());
  return doc.OnSaveDocument(&file) == 1;
}
