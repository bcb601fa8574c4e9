// The panel frames' road through the running program: a page whose
// frame-line layer holds a single frame and a double frame opens with both
// frames shown on the page in the frame-line colour, the double frame with
// its white band, and nothing drawn inside the frames or between them. Then
// the frames are dragged with the ruler manipulator: while the button is held
// they show at their new place, drawn from the rulers, and nothing stays at
// the old place; let go, the page draws them there from the frame image, and
// Ctrl+Z brings them back. Pictures in build/e2e/<test>/NN-step.png.
#include <string>

#include "PKFrameLineLayer.h"
#include "PKRulerObject.h"
#include "PkRoadFixture.h"

namespace {

class FrameLineRoad : public PkRoadTest {
protected:
  static constexpr int kWidth = 1000, kHeight = 1414;
  // The two frames in page pixels at 600 dpi: the single one above, the double one below.
  static inline const KxRect kSingle{150, 150, 850, 600};
  static inline const KxRect kDouble{150, 760, 850, 1260};

  // A page of one drawing layer (current) and, above it, a frame-line layer
  // with the two frames and its frame image drawn.
  static bool SaveFramedPage(const std::string& path) {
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
    auto* frames =
        static_cast<PKTOOL::PKFrameLineLayer*>(PKTOOL::CreateLayer(PKTOOL::kLayerFrameLine, 2, doc.GetPageInfo()));
    frames->Initialize("frames", 0, 0);
    const KxLength width(1.0, KxLength::kUnitMillimeter);
    for (int k = 0; k < 2; ++k) {
      const KxRect& r = k == 0 ? kSingle : kDouble;
      KxPointD corners[4] = {{double(r.left), double(r.top)},
                             {double(r.right), double(r.top)},
                             {double(r.right), double(r.bottom)},
                             {double(r.left), double(r.bottom)}};
      for (KxPointD& p : corners) p = frames->PageToRulerD(p.x, p.y);
      PKTOOL::PKRulerObject* frame = frames->AddRulerFromPoints(corners, 4, 1, width, PKTOOL::kRulerStraight);
      if (k == 1) {
        frame->SetWidthMode(1);
        frame->SetSecondWidth(KxLength(3.0, KxLength::kUnitMillimeter));
      }
    }
    frames->RebuildImage();
    doc.GetLayers().InsertLayer(frames, 1, -1);
    doc.GetLayers().SetCurrentLayerByPointer(ink, 0, 1);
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

  // A page rectangle on the screen, within the page shown.
  KxRect OnScreen(const KxRect& r) const {
    const double sx = double(shown.Width()) / kWidth, sy = double(shown.Height()) / kHeight;
    return KxRect(shown.left + int(r.left * sx), shown.top + int(r.top * sy), shown.left + int(r.right * sx),
                  shown.top + int(r.bottom * sy));
  }
  // A band 2 half + 1 screen pixels wide around the edge at page x (vertical) or y.
  KxRect Across(const KxRect& frame, int vertical, int at, int half = 6) const {
    const KxRect f = OnScreen(frame);
    const double s = vertical ? double(shown.Width()) / kWidth : double(shown.Height()) / kHeight;
    const int c = vertical ? shown.left + int(at * s) : shown.top + int(at * s);
    return vertical ? KxRect(c - half, f.top + 20, c + half + 1, f.bottom - 20)
                    : KxRect(f.left + 20, c - half, f.right - 20, c + half + 1);
  }

  KxRect shown;
  // The ruler manipulator's button on the page window's bar, in main window pixels.
  static inline const KxPoint kManipulatorButton{362, 120};
};

TEST_F(FrameLineRoad, APageWithAFrameLineLayerShowsItsFrames) {
  const std::string page = docs + "/page/frames.qpg";
  ASSERT_TRUE(SaveFramedPage(page));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot shot = Shot(1, "frames-page");
  // Each edge of both frames shows as a line in the frame-line colour.
  for (const KxRect& f : {kSingle, kDouble}) {
    SCOPED_TRACE(f.top);
    EXPECT_GT(Blue(shot, Across(f, 1, f.left)), 100) << "left edge";
    EXPECT_GT(Blue(shot, Across(f, 1, f.right)), 100) << "right edge";
    EXPECT_GT(Blue(shot, Across(f, 0, f.top)), 100) << "top edge";
    EXPECT_GT(Blue(shot, Across(f, 0, f.bottom)), 100) << "bottom edge";
    // Nothing inside the frame.
    KxRect inside = OnScreen(f);
    inside.InflateRect(-20, -20);
    EXPECT_EQ(Blue(shot, inside), 0);
  }
  // The double frame's outer line, 3 mm (71 pixels) outside it, with the white band between.
  const int gap = 71;
  EXPECT_GT(Blue(shot, Across(kDouble, 1, kDouble.left - gap)), 100) << "outer line";
  EXPECT_GT(Blue(shot, Across(kDouble, 0, kDouble.bottom + gap)), 100) << "outer line";
  EXPECT_EQ(Blue(shot, Across(kDouble, 1, kDouble.left - gap / 2, 1)), 0) << "the band";
  EXPECT_EQ(Blue(shot, Across(kDouble, 0, kDouble.bottom + gap / 2, 1)), 0) << "the band";
  // Nothing between the frames.
  EXPECT_EQ(Blue(shot, OnScreen(KxRect(200, 640, 800, 660))), 0);

  // The ruler manipulator (the page window bar's button) shows at the view's centre.
  const PkBox box = Box(main);
  driver->Xdotool("mousemove " + N(box.left + kManipulatorButton.x) + " " + N(box.top + kManipulatorButton.y) +
                  " click 1");
  const PkShot withManipulator = Shot(2, "manipulator-shown");
  // Its right arrow: the rightmost pixel that changed near the view's centre.
  int tipX = -1, tipY = -1;
  for (int y = shown.top; y < shown.bottom; ++y)
    for (int x = shown.left; x < shown.right + 200; ++x)
      if (withManipulator.At(x, y) != shot.At(x, y) && x > tipX) tipX = x, tipY = y;
  ASSERT_GT(tipX, 0) << "no manipulator shown";
  // Held: 40 screen pixels to the right.
  const int grabX = tipX - 5, moveBy = 40;
  driver->Xdotool("mousemove " + N(box.left + grabX) + " " + N(box.top + tipY) + " mousedown 1");
  driver->WaitIdle();
  for (int i = 1; i <= 8; ++i) {
    driver->Xdotool("mousemove " + N(box.left + grabX + moveBy * i / 8) + " " + N(box.top + tipY));
    driver->WaitIdle();
  }
  const PkShot held = Shot(3, "frames-dragged-held");
  const int moved = int(moveBy * kWidth / double(shown.Width()));
  EXPECT_GT(Blue(held, Across(kSingle, 1, kSingle.left + moved, 3)), 50) << "the frame at its new place";
  EXPECT_EQ(Blue(held, Across(kSingle, 1, kSingle.left, 3)), 0) << "the old frame image still shown";
  driver->Xdotool("mouseup 1");
  driver->WaitIdle();
  const PkShot dropped = Shot(4, "frames-dropped");
  EXPECT_GT(Blue(dropped, Across(kSingle, 1, kSingle.left + moved, 3)), 50) << "the frame image at the new place";
  EXPECT_EQ(Blue(dropped, Across(kSingle, 1, kSingle.left, 3)), 0);
  EXPECT_GT(Blue(dropped, Across(kDouble, 1, kDouble.left - gap + moved, 3)), 50) << "the double frame moved along";

  PointAtMain();
  driver->Keys("ctrl+z");
  driver->WaitIdle();
  const PkShot undone = Shot(5, "frames-undone");
  EXPECT_GT(Blue(undone, Across(kSingle, 1, kSingle.left, 3)), 50) << "Ctrl+Z did not bring the frame back";
  EXPECT_EQ(Blue(undone, Across(kSingle, 1, kSingle.left + moved, 3)), 0);
  KillProgram();
}

}  // namespace
