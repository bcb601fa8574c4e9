// The layer merge's road through the running program: a page whose two ruler
// layers each hold a closed ruler (a panel's outline), the upper one current;
// the lower one added to the selection with Shift and a click on its row in
// the layer palette; Layer > Merge (Ctrl+Shift+E) and the frame-line kind
// chosen in the merge dialog make
// a frame-line layer of both outlines, which the page shows as frames in the
// frame-line colour; saved, the page file holds it; Ctrl+Z takes it away.
// Pictures in build/e2e/<test>/NN-step.png.
#include <string>
#include <vector>

#include "PKFrameLineLayer.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PkRoadFixture.h"

namespace {

class LayerMergeRoad : public PkRoadTest {
protected:
  static constexpr int kWidth = 1000, kHeight = 1414;
  // The two outlines in page pixels at 600 dpi.
  static inline const KxRect kUpperPanel{150, 150, 850, 600};
  static inline const KxRect kLowerPanel{150, 760, 850, 1260};

  // A page of one drawing layer and, above it, two ruler layers of one
  // closed ruler each, in green, the upper one current.
  static bool SaveRulerPage(const std::string& path) {
    EnsureMemoryPool();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    PKTOOL::PKPageDocument doc;
    doc.SetNoThumbnail(1);
    *doc.GetPageInfo() = PKTOOL::PKPageInfo(600, kWidth, kHeight);
    doc.GetLayers().InsertLayer(doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer",
                                             PKTOOL::kLayerRaster, -1),
                                1, 0);
    PKTOOL::PKLayer* ink = PKTOOL::CreateLayer(PKTOOL::kLayerRasterV3, 1, doc.GetPageInfo());
    dynamic_cast<PKTOOL::PKBitmapLayer*>(ink)->CreateImage(kWidth, kHeight, 8, 600, "layer 1");
    doc.GetLayers().InsertLayer(ink, 1, -1);
    PKTOOL::PKLayer* upper = nullptr;
    for (int k = 0; k < 2; ++k) {
      const KxRect& r = k == 0 ? kLowerPanel : kUpperPanel;
      auto* rulers = static_cast<PKTOOL::PKRulerLayer*>(PKTOOL::CreateLayer(PKTOOL::kLayerRuler, 2, doc.GetPageInfo()));
      rulers->Initialize(k == 0 ? "lower panel" : "upper panel");
      KxPointD corners[4] = {{double(r.left), double(r.top)},
                             {double(r.right), double(r.top)},
                             {double(r.right), double(r.bottom)},
                             {double(r.left), double(r.bottom)}};
      for (KxPointD& p : corners) p = rulers->PageToRulerD(p.x, p.y);
      rulers->AddRulerFromPoints(corners, 4, 1, KxLength(0.5, KxLength::kUnitMillimeter), PKTOOL::kRulerStraight);
      rulers->SetMainColor(0xFF00FF00u);
      doc.GetLayers().InsertLayer(rulers, 1, -1);
      upper = rulers;
    }
    doc.GetLayers().SetCurrentLayerByPointer(upper, 0, 1);
    KxFilePath file(path.c_str());
    return doc.OnSaveDocument(&file) == 1;
  }

  // Pixels of the rectangle in the frame-line colour (blue well above red).
  static int Blue(const PkShot& shot, const KxRect& r) {
    int n = 0;
    for (int y = std::max<int>(0, r.top); y < std::min<int>(shot.height, r.bottom); ++y)
      for (int x = std::max<int>(0, r.left); x < std::min<int>(shot.width, r.right); ++x) {
        const uint32_t p = shot.At(x, y);
        n += int(p & 255) > int((p >> 16) & 255) + 60;
      }
    return n;
  }
  // A band 13 screen pixels high across the top edge of a page rectangle.
  KxRect TopEdge(const KxRect& r) const {
    const double sx = double(shown.Width()) / kWidth, sy = double(shown.Height()) / kHeight;
    const int y = shown.top + int(r.top * sy);
    return KxRect(shown.left + int(r.left * sx) + 20, y - 6, shown.left + int(r.right * sx) - 20, y + 7);
  }

  static constexpr int kLayerNameX = 120, kLayerRow = 21;  // a layer row's name, and its height
  KxRect shown;
};

TEST_F(LayerMergeRoad, TwoRulerLayersMergeIntoAFrameLineLayer) {
  const std::string page = docs + "/page/rulers.qpg";
  ASSERT_TRUE(SaveRulerPage(page));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot rulers = Shot(1, "ruler-layers");
  for (const KxRect& r : {kUpperPanel, kLowerPanel})
    ASSERT_EQ(Blue(rulers, TopEdge(r)), 0) << "frames shown before the merge (01-ruler-layers.png)";

  // The lower ruler layer, the row below the current one, added with Shift.
  const Window layers = driver->WaitShown("UTILITY", kLayerPaletteTitle, pktest::kWaitMs);
  ASSERT_NE(layers, 0u) << "no layer palette";
  const std::vector<int> current = SelectedLayerRows(driver->Settled(layers));
  ASSERT_EQ(current.size(), 1u) << "not one layer selected at the start";
  driver->Xdotool("mousemove --window " + N((long)layers) + " " + N(ClientOffset(kSizable).x + kLayerNameX) + " " +
                  N(current[0] + kLayerRow) + " keydown shift click 1 keyup shift");
  driver->WaitIdle();
  const PkShot selected = Shot(layers, 2, "both-selected");
  ASSERT_EQ(SelectedLayerRows(selected).size(), 2u)
      << "Shift and a click did not select both ruler layers (02-both-selected.png)";

  // Layer > Merge: the merge dialog, its kind list (Alt+T) moved from the
  // ruler layer to the frame-line layer. (A click on the main window's status
  // bar gives it the keys again.)
  driver->Xdotool("mousemove --window " + W() + " 20 " + N(Box(main).Height() - 12) + " click 1");
  driver->WaitIdle();
  PointAtMain();
  driver->Keys("ctrl+shift+e");
  const Window dialog = WaitDialog(pktest::kWaitMs);
  if (!dialog) Screen(3, "no-merge-dialog");
  ASSERT_NE(dialog, 0u) << "Ctrl+Shift+E opened no merge dialog (03-no-merge-dialog.png)";
  PointAtCaption(dialog);
  driver->Keys("alt+t Down");
  EXPECT_TRUE(driver->Settled(dialog).SavePng(shots + "/03-merge-dialog.png"));
  driver->Keys("Return");
  const bool closed = DialogsGone(pktest::kWaitMs);
  const PkShot merged = Shot(4, "merged");
  if (!closed) Screen(4, "merge-refused");
  ASSERT_TRUE(closed) << "the merge ended in a dialog (04-merge-refused.png)";
  for (const KxRect& r : {kUpperPanel, kLowerPanel})
    EXPECT_GT(Blue(merged, TopEdge(r)), 100) << "no frame at the outline's top edge (04-merged.png)";

  // Saved: the page file holds a frame-line layer of both outlines.
  ASSERT_NO_FATAL_FAILURE(Save(page));
  {
    PKTOOL::PKPageDocument doc;
    std::string why;
    ASSERT_TRUE(pkroad::OpenSavedPage(doc, page, &why)) << why;
    const PKTOOL::PKFrameLineLayer* frames = nullptr;
    for (int i = doc.GetLayers().First(); i < doc.GetLayers().GetCount(); ++i)
      if (auto* f = dynamic_cast<const PKTOOL::PKFrameLineLayer*>(doc.GetLayers().GetLayer(i))) frames = f;
    ASSERT_NE(frames, nullptr) << "the saved page holds no frame-line layer";
    ASSERT_EQ(frames->GetObjectCount(), 2);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(frames->GetObjectAt(k)->IsClosed(), 1);
  }

  // One undo step takes the frames away.
  PointAtMain();
  driver->Keys("ctrl+z");
  driver->WaitIdle();
  const PkShot undone = Shot(5, "undone");
  for (const KxRect& r : {kUpperPanel, kLowerPanel})
    EXPECT_EQ(Blue(undone, TopEdge(r)), 0) << "Ctrl+Z left the frames (05-undone.png)";
  KillProgram();
}

}  // namespace
