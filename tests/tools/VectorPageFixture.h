// A tool test whose page's current layer is a vector layer (or, on request,
// a raster layer of 8 bits), with the vector engine installed, and the
// layer's stroke store and file at hand.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKServices.h"
#include "PKVector.h"
#include "PKVectorData.h"
#include "PkMemArchive.h"
#include "ToolTestSupport.h"

namespace tooltest {

class VectorPageTest : public ToolViewTest {
protected:
  std::optional<PKServicesScope> engine;  // the vector engine behind the layer model
  void SetUp() override {
    engine.emplace(pkServicesChanged(PKTOOL::pkWireVectorEngine));
    ToolViewTest::SetUp();
  }
  void TearDown() override {
    ToolViewTest::TearDown();
    engine.reset();
  }
  // A page of 1200 x 1600 pixels at 600 dpi.
  pwtest::TestPageWindow& OpenPage(bool vector) {
    if (!vector) return OpenWithDepth(8);
    PKPageDocument* doc = new PKPageDocument;
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    // The paper layer has its picture, as on a real page: the view's
    // scratch layer is a copy of it.
    PKLayer* paper = doc->AddLayer(0, 0, 2, doc->GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1);
    doc->GetLayers().InsertLayer(paper, 1, 0);
    PKLayer* layer = doc->AddLayer(1200, 1600, 2, 600.0, "lines", kLayerVector, -1);
    doc->GetLayers().InsertLayer(layer, 1, -1);
    doc->GetLayers().SetCurrentLayer(1, 0, 0);
    return Open(doc);
  }
  static PKTOOL::PKVector* VectorOf(pwtest::TestPageWindow& w) {
    return dynamic_cast<PKTOOL::PKVector*>(w.view.GetCurrentLayer()->GetVectorData());
  }
  static const PKVectorPacket& StoreOf(pwtest::TestPageWindow& w) { return VectorOf(w)->DataBase().Store(); }
  // The layer written to its file and read back.
  static std::unique_ptr<PKLayer> Reopened(pwtest::TestPageWindow& w) {
    pktest::MemOut out;
    w.view.GetCurrentLayer()->WriteRecord(out.ar);
    const std::vector<uint8_t> bytes = out.Bytes();
    pktest::MemIn in(bytes);
    std::unique_ptr<PKLayer> back(CreateLayerFromArchive(in.ar, w.view.GetDocument()->GetPageInfo()));
    if (back) back->ReadRecord(in.ar);
    return back;
  }
  static KxPoint EndOf(const PKVectorPacket& st, int s) {
    int last = 0;
    for (int p = st.StrokeAt(s).firstPoint; p != 0; p = st.NextPoint(p)) last = p;
    return KxPoint(st.PointAt(last).endX, st.PointAt(last).endY);
  }
  static int CountInk(KxVOffscreen* image, const KxRect& rect) {
    int n = 0;
    for (uint32_t v : ReadPixels(image, rect)) n += v != 0;
    return n;
  }
};

}  // namespace tooltest
