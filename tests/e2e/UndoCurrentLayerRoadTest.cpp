// Undo gives back the current layer, in the running program: a page of three
// drawing layers, the middle one current. Filter > Effects > Mosaic makes a
// tone layer current; Ctrl+Z gives the middle layer back (the page window's
// description and the layer palette's highlighted row), Ctrl+Y the tone
// layer. Layer > Delete Layer (the question answered 是) makes another layer
// current, Ctrl+Z brings the middle layer back as the current one, Ctrl+Y
// deletes it again with the layer the delete chose current. Pictures in
// build/e2e/<test>/NN-step.png.
#include <string>
#include <vector>

#include "FilterRoadSteps.h"

namespace {

class UndoCurrentLayerRoad : public PkFilterRoadTest {
protected:
  static constexpr int kWidth = 800, kHeight = 1000;
  static constexpr int kLayerNameX = 120, kLayerRow = 21;  // a layer row's name, and its height

  // Paper and three 8-bit drawing layers, each with a block of its own, the
  // middle one current.
  static bool SaveThreeLayerPage(const std::string& path) {
    EnsureMemoryPool();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    PKTOOL::PKPageDocument doc;
    doc.SetNoThumbnail(1);
    *doc.GetPageInfo() = PKTOOL::PKPageInfo(600, kWidth, kHeight);
    doc.GetLayers().InsertLayer(doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer",
                                             PKTOOL::kLayerRaster, -1),
                                1, 0);
    PKTOOL::PKLayer* middle = nullptr;
    for (int k = 0; k < 3; ++k) {
      PKTOOL::PKLayer* layer = PKTOOL::CreateLayer(PKTOOL::kLayerRasterV3, 1, doc.GetPageInfo());
      const std::string name = pkUtf8ToAnsi(Name(k));
      dynamic_cast<PKTOOL::PKBitmapLayer*>(layer)->CreateImage(kWidth, kHeight, 8, 600, name.c_str());
      layer->SetName(name.c_str());
      layer->GetImage()->RectFill(KxRect(100 + 200 * k, 100, 250 + 200 * k, 300), 0, 0xFF000000u);
      doc.GetLayers().InsertLayer(layer, 1, -1);
      if (k == 1) middle = layer;
    }
    doc.GetLayers().SetCurrentLayerByPointer(middle, 0, 1);
    KxFilePath file(path.c_str());
    return doc.OnSaveDocument(&file) == 1;
  }
  // The layers' names, bottom (0) to top (2), as the description gives them.
  static std::string Name(int k) {
    static const char* const names[] = {"下层", "中层", "上层"};
    return names[k];
  }

  // The page window's current layer as it describes it: its place among the
  // layers (the paper is 0) and its name.
  std::string Current() {
    for (const std::string& line : driver->Describe(main))
      if (line.rfind("R\t", 0) == 0 && line.find("\tlayer ") != std::string::npos) return line.substr(line.find("layer "));
    return "none";
  }
  static std::string Layer(int index, int k) { return "layer " + N(index) + " " + Name(k); }

  void Keys(const char* keys) {
    PointAtMain();
    driver->Keys(keys);
    driver->WaitIdle();
  }
};

TEST_F(UndoCurrentLayerRoad, UndoingAMosaicAndADeleteGivesBackTheLayerThatWasCurrent) {
  const std::string page = docs + "/page/three.qpg";
  ASSERT_TRUE(SaveThreeLayerPage(page));
  KxRect shown;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const Window layers = driver->WaitShown("UTILITY", kLayerPaletteTitle, pktest::kWaitMs);
  ASSERT_NE(layers, 0u) << "no layer palette";
  const std::vector<int> middleRow = SelectedLayerRows(Shot(layers, 1, "middle-current"));
  ASSERT_EQ(middleRow.size(), 1u) << "not one layer highlighted at the start (01-middle-current.png)";
  ASSERT_EQ(Current(), Layer(2, 1));

  // Filter > Effects > Mosaic with its dialog's OK: a tone layer over the
  // page, current; Ctrl+Z takes it away and the middle layer is current.
  ChooseFilter("e", "m");
  ASSERT_NE(FilterDialog(), 0u) << "the mosaic opened no dialog";
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(20000)) << "the mosaic dialog did not close on OK";
  driver->WaitIdle();
  Shot(layers, 2, "mosaic");
  const std::string mosaic = Current();
  EXPECT_NE(mosaic, Layer(2, 1)) << "the mosaic's layer is not current (02-mosaic.png)";
  Keys("ctrl+z");
  const PkShot mosaicUndone = Shot(layers, 3, "mosaic-undone");
  EXPECT_EQ(Current(), Layer(2, 1)) << "undoing the mosaic left another layer current";
  EXPECT_EQ(SelectedLayerRows(mosaicUndone), middleRow) << "the layer palette highlights another row (03-mosaic-undone.png)";
  Keys("ctrl+y");
  EXPECT_EQ(Current(), mosaic) << "Ctrl+Y did not make the mosaic's layer current again";
  Keys("ctrl+z");
  EXPECT_EQ(Current(), Layer(2, 1)) << "undoing the mosaic again left another layer current";
  if (Current() != Layer(2, 1)) {
    // Chosen again in the palette, so that the delete below starts as the user's.
    driver->Xdotool("mousemove --window " + N((long)layers) + " " + N(ClientOffset(kSizable).x + kLayerNameX) + " " +
                    N(middleRow[0]) + " click 1");
    driver->WaitIdle();
  }
  ASSERT_EQ(Current(), Layer(2, 1));

  // Layer > Delete Layer, by its letters; the question answered 是(Y).
  driver->AltToMenuBar(main);
  driver->Keys("l d");
  const Window question = WaitDialog(pktest::kWaitMs);
  ASSERT_NE(question, 0u) << "Layer > Delete Layer asked nothing";
  PointAtCaption(question);
  driver->Keys("y");
  ASSERT_TRUE(DialogsGone(pktest::kWaitMs)) << "the question stayed";
  driver->WaitIdle();
  Shot(layers, 4, "deleted");
  const std::string afterDelete = Current();
  ASSERT_EQ(afterDelete, Layer(1, 0)) << "the delete left another layer current";

  Keys("ctrl+z");
  const PkShot undone = Shot(layers, 5, "undone");
  EXPECT_EQ(Current(), Layer(2, 1)) << "Ctrl+Z did not make the deleted layer current again";
  EXPECT_EQ(SelectedLayerRows(undone), middleRow) << "the layer palette highlights another row (05-undone.png)";

  Keys("ctrl+y");
  Shot(layers, 6, "redone");
  EXPECT_EQ(Current(), afterDelete) << "Ctrl+Y left another layer current than the delete did";
  KillProgram();
}

}  // namespace
