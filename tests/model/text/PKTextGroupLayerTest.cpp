// The balloon layer: its frame kinds and children, the class data (older files
// without corner points, save and reopen), frames fitted to a text from a ruler
// template and from a raster template (frames in millimetres at 600 dpi), the
// settings record of the balloon dialogs, cancelled edits, copies into another
// resolution and the material record's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "KxArchive.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmap.h"
#include "PKBitmapLayer.h"
#include "PKCloneTarget.h"
#include "PKDoItem.h"
#include "PKDrawRequest.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKRasterDrawEntry.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKServices.h"
#include "PKTextGroupLayer.h"
#include "PKTextLayer.h"
#include "PkImagePool.h"
#include "PkMemArchive.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "kxKernelPath.h"

using namespace PKTOOL;
using pktest::MemIn;
using pktest::MemOut;

void PrintTo(const KxPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
void PrintTo(const KxRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

constexpr double kDpi = 600.0;
constexpr double kMmPerPixel = 25.4 / kDpi;
constexpr uint8_t kInk = 200;

uint8_t At(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight() || !image->GetBlockExist(x, y)) return 0;
  image->MoveCursor(x, y);
  return image->GetBitCount() == 2 ? image->Get2BitColor() : image->Get8BitColor();
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string PathOf(const PKLayer* layer) {
  KxFilePath path;
  layer->GetDocumentFilePath(path);
  return static_cast<const char*>(path);
}

class BalloonTest : public ::testing::Test {
protected:
  void SetUp() override { pktest::EnsurePool(); }

  std::unique_ptr<PKTextGroupLayer> Balloon() {
    std::unique_ptr<PKTextGroupLayer> b(dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, &page)));
    EXPECT_TRUE(b);
    if (b) {
      b->SetResolution(kDpi);
      b->SetBitDepth(2);
    }
    return b;
  }
  // A closed rectangle in ruler units (1/9600 inch).
  PKRulerLayer* Ruler(double l, double t, double r, double b, bool closed = true) {
    auto* ruler = dynamic_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, &page));
    EXPECT_NE(ruler, nullptr);
    ruler->Initialize("frame");
    const KxPointD points[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    ruler->AddRulerFromPoints(points, 4, closed ? 1 : 0, KxLength(), kRulerStraight);
    return ruler;
  }
  // An 8-bit raster frame: a rectangle of value kInk in a 600 x 600 image.
  PKBitmapLayer* Raster(const KxRect& ink) {
    auto* layer = dynamic_cast<PKBitmapLayer*>(CreateLayer(kLayerRasterV3, 1, &page));
    EXPECT_NE(layer, nullptr);
    layer->CreateImage(600, 600, 8, kDpi, "frame");
    KxVOffscreenAutoLock lock(layer->GetImage(), 1);
    for (int y = ink.top; y < ink.bottom; ++y)
      for (int x = ink.left; x < ink.right; ++x) {
        layer->GetImage()->MoveCursor(x, y);
        layer->GetImage()->Set8BitColor(kInk);
      }
    return layer;
  }
  // A text layer whose frame is width x height layer pixels at (x, y).
  PKTextLayer* Text(int x, int y, int width, int height) {
    auto* text = dynamic_cast<PKTextLayer*>(CreateLayer(kLayerText, -1, &page));
    EXPECT_NE(text, nullptr);
    const KxPoint position(x * 2, y * 2);  // high resolution 1200
    text->SetResolutionAndPosition(kDpi, &position);
    text->SetSize(width, height);
    text->SetName("words");
    return text;
  }

  // Frames compose into the balloon's image through the program's renderer.
  PKRasterDrawEntry renderer;
  PKServicesScope wiring{pkServicesChanged([this](PKServices& s) { s.layerRenderer = &renderer; })};
  PKPageInfo page{kDpi, 2000, 2000};
};

// ---- Frame kinds and children ----

TEST_F(BalloonTest, FrameKindFrameLayersAndIconFollowTheChildren) {
  auto empty = Balloon();
  EXPECT_EQ(empty->GetFrameKind(), 0u);
  EXPECT_EQ(empty->CountFrameLayers(), 0);
  EXPECT_EQ(empty->GetFrameLayer(0), nullptr);
  EXPECT_EQ(empty->GetKindIconIndex(), 35);
  EXPECT_EQ(empty->GetEditorKind(), 3);

  auto ruler = Balloon();
  PKRulerLayer* frame = Ruler(0, 0, 9600, 9600);
  ruler->AddChildOnTop(frame);
  ruler->AddChildOnTop(Text(0, 0, 10, 10));
  EXPECT_EQ(ruler->GetFrameKind(), PKTextGroupLayer::kRulerFrame);
  EXPECT_EQ(ruler->GetFrameLayer(5), frame);
  EXPECT_EQ(ruler->CountFrameLayers(), 1);
  EXPECT_EQ(ruler->GetKindIconIndex(), 8);

  auto raster = Balloon();
  PKBitmapLayer* first = Raster(KxRect(0, 0, 1, 1));
  PKBitmapLayer* second = Raster(KxRect(0, 0, 1, 1));
  raster->AddChildOnTop(Ruler(0, 0, 9600, 9600));
  raster->AddChildOnTop(first);
  raster->AddChildOnTop(second);
  EXPECT_EQ(raster->GetFrameKind(), 1u);  // a raster child wins over a ruler
  EXPECT_EQ(raster->CountFrameLayers(), 2);
  EXPECT_EQ(raster->GetFrameLayer(1), second);
  EXPECT_EQ(raster->GetFrameLayer(2), nullptr);

  raster->AddChildOnTop(Text(0, 0, 10, 10));
  raster->AddChildOnTop(Text(0, 0, 10, 10));
  raster->RemoveTextLayers();
  EXPECT_EQ(raster->FindLastTextLayer(), nullptr);
  EXPECT_EQ(raster->GetChildArray()->GetCount(), 3);
}

// ---- Class data ----

// The balloon section as files written before the corner points existed
// held it: everything up to the fill colour.
std::vector<uint8_t> OlderClassData(PKTextGroupLayer& plain) {
  MemOut out;
  plain.PKGroupLayer::WriteClassData(out.ar);
  out.ar.BeginSection();
  const int32_t fit = 1, keep = 1, l = 10, t = 20, r = 110, b = 70, ox = -4, oy = 6, tails = 1;
  const double sx = 1.5, sy = 2.0;
  out.ar << fit << keep << sx << sy << l << t << r << b << ox << oy << tails;
  for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) out.ar << v;
  KxLength(0.5, KxLength::kUnitMillimeter, kDpi).WriteArchive(out.ar);
  KxLength(2.0, KxLength::kUnitMillimeter, kDpi).WriteArchive(out.ar);
  out.ar << uint32_t(0xFF0000FFu) << uint32_t(0u);
  out.ar.EndSection();
  out.ar.BeginSection();
  out.ar.EndSection();
  return out.Bytes();
}

TEST_F(BalloonTest, AnOlderRecordWithoutCornerPointsComputesThemAndWritingAppendsThem) {
  auto plain = Balloon();
  const std::vector<uint8_t> older = OlderClassData(*plain);

  auto b = Balloon();
  b->SetStoredRect(KxRect(100, 200, 700, 500));
  b->SetPosition(1200, 2400);  // (600, 1200) at 600 dpi
  MemIn in(older);
  b->ReadClassData(in.ar);
  EXPECT_EQ(b->GetFitMode(), 1);
  EXPECT_EQ(b->GetScaleY(), 2.0);
  EXPECT_EQ(b->GetFrameRect(), KxRect(10, 20, 110, 70));
  EXPECT_EQ(b->GetTextOffset(), KxPoint(-4, 6));
  ASSERT_EQ(b->GetTailCount(), 1);
  EXPECT_EQ(b->GetTails()[0].point[2].y, 6.0);
  EXPECT_NEAR(b->GetTailWidth().GetAs(KxLength::kUnitMillimeter), 2.0, 1e-9);
  EXPECT_EQ(b->GetOutlineColour(), 0xFF0000FFu);
  EXPECT_FALSE(b->IsFilled());
  KxPointD c[4];
  b->GetCornerPoints(c);
  const double left = 700 * kMmPerPixel, top = 1400 * kMmPerPixel, right = 1300 * kMmPerPixel,
               bottom = 1700 * kMmPerPixel;
  EXPECT_NEAR(c[0].x, left, 1e-9);
  EXPECT_NEAR(c[0].y, top, 1e-9);
  EXPECT_NEAR(c[1].y, bottom, 1e-9);
  EXPECT_NEAR(c[2].x, right, 1e-9);
  EXPECT_NEAR(c[3].y, top, 1e-9);

  MemOut again;
  b->WriteClassData(again.ar);
  EXPECT_EQ(again.Bytes().size(), older.size() + 64);
  auto back = Balloon();
  MemIn in2(again.Bytes());
  back->ReadClassData(in2.ar);
  KxPointD d[4];
  back->GetCornerPoints(d);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(d[i].x, c[i].x) << i;
    EXPECT_EQ(d[i].y, c[i].y) << i;
  }
}

TEST_F(BalloonTest, CornerPointsCountAsUnsetOnlyWhenAllAreWithinATinyDistanceOfZero) {
  struct Case {
    double value;
    bool computed;
  } cases[] = {{0.0, true}, {5e-9, true}, {-5e-9, true}, {1e-7, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    auto b = Balloon();
    b->SetStoredRect(KxRect(0, 0, 600, 600));
    KxPointD stored[4] = {{0, 0}, {0, 0}, {0, k.value}, {0, 0}};
    b->SetCornerPoints(stored);
    MemOut out;
    b->WriteClassData(out.ar);
    auto back = Balloon();
    MemIn in(out.Bytes());
    back->ReadClassData(in.ar);
    KxPointD c[4];
    back->GetCornerPoints(c);
    if (k.computed) {
      EXPECT_NEAR(c[2].x, 25.4, 1e-9);  // 600 pixels at 600 dpi
    } else {
      EXPECT_EQ(c[2].x, 0.0);
      EXPECT_EQ(c[2].y, k.value);
    }
  }
}

// A move carries the corner points (millimetres on the page) by the offset,
// given in pixels at the page's high resolution (1200 dpi here).
TEST_F(BalloonTest, AMoveCarriesTheCornerPointsByTheOffsetInMillimetres) {
  auto b = Balloon();
  b->SetSize(600, 300);
  b->SetStoredRect(KxRect(100, 200, 700, 500));
  const KxPointD stored[4] = {{10.0, 20.0}, {10.0, 30.0}, {40.0, 30.0}, {40.0, 20.0}};
  b->SetCornerPoints(stored);
  b->MoveBy(KxPoint(1200, -600));
  KxPointD c[4];
  b->GetCornerPoints(c);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(c[i].x, stored[i].x + 25.4, 1e-9) << i;
    EXPECT_NEAR(c[i].y, stored[i].y - 12.7, 1e-9) << i;
  }
  EXPECT_EQ(b->GetStoredRect(), KxRect(0, 0, 600, 300));
}

// A text added after a move lands in the middle of the text area, which is
// kept relative to the balloon's rectangle: the move makes that rectangle the
// whole image, and the balloon's own image moves with it as it is, whether
// it still covers the page or not (a balloon dropped under the pointer).
TEST_F(BalloonTest, ATextAddedAfterAMoveLandsInTheMiddleOfTheTextArea) {
  for (const KxPoint offset : {KxPoint(1200, -600), KxPoint(-2400, -1800), KxPoint(0, 0)}) {
    SCOPED_TRACE(::testing::Message() << "moved by (" << offset.x << ", " << offset.y << ")");
    auto b = Balloon();
    b->AddChildOnTop(Raster(KxRect(300, 200, 500, 400)));
    b->RebuildImage();
    ASSERT_NE(b->GetImage(), nullptr);
    b->SetStoredRect(KxRect(300, 200, 500, 400));
    // Image pixels (320, 220) to (480, 380): the middle (400, 300) is (800, 600) at 1200 dpi.
    b->SetFrameRect(KxRect(20, 20, 180, 180));
    b->MoveBy(offset);
    EXPECT_EQ(b->GetPosition(), offset) << "the balloon moved by another offset";
    b->AddTextLayer();
    PKTextLayer* text = b->FindLastTextLayer();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetPosition(), KxPoint(800 + offset.x, 600 + offset.y));
  }
}

namespace {

// A view that shows its overlays on a display bitmap of its own.
class OverlayView : public PKPageViewBase {
public:
  OverlayView() { bitmap.Create(64, 64, 32); }
  PKBitmap* GetDisplayBitmap() const override { return const_cast<PKBitmap*>(&bitmap); }
  PKBitmap bitmap;
};

}  // namespace

// The balloon's outline on the view: two pixels wide and red when it is
// selected, one pixel and blue otherwise, one pixel outside its rectangle.
TEST_F(BalloonTest, TheOutlineIsTwoPixelsRedWhenSelectedAndOnePixelBlueOtherwise) {
  auto b = Balloon();
  b->SetSize(20, 20);
  b->SetStoredRect(KxRect(10, 10, 30, 30));
  b->SetOpacity(256);
  struct Case {
    int selected;
    uint32_t colour;
    bool wide;
  } cases[] = {{1, 0xFF0000FFu, true}, {0, 0xFFFF0000u, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    OverlayView shown;
    b->SetSelected(c.selected);
    b->DrawOverlayOnView(&shown);
    EXPECT_EQ(shown.bitmap.GetPixel(20, 9), c.colour);  // top edge, one pixel outside
    EXPECT_EQ(shown.bitmap.GetPixel(20, 10), c.wide ? c.colour : 0u);
    EXPECT_EQ(shown.bitmap.GetPixel(20, 20), 0u);  // inside: no fill
  }
}

TEST_F(BalloonTest, SavedAndReopenedTheBalloonItsChildrenAndItsTemplateAreTheSame) {
  pktest::ScratchFolder folder("balloon");
  ASSERT_FALSE(folder.Path().empty());
  auto b = Balloon();
  b->SetName("balloon");
  b->AddChildOnTop(Raster(KxRect(10, 10, 50, 40)));
  PKTextLayer* text = Text(100, 100, 40, 20);
  text->SetText("AB");
  b->AddChildOnTop(text);
  auto* frameTemplate = dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, &page));
  frameTemplate->SetResolution(kDpi);
  frameTemplate->AddChildOnTop(Raster(KxRect(5, 5, 25, 25)));
  frameTemplate->SetFrameRect(KxRect(1, 2, 3, 4));
  b->SetTemplate(frameTemplate);
  b->SetFitMode(1);
  b->SetScale(1.25, 0.75);
  b->SetFrameRect(KxRect(3, 4, 50, 60));
  b->SetTextOffset(KxPoint(-7, 9));
  KxTArray<_TAILINFO> tails;
  _TAILINFO tail;
  tail.point[0] = KxPointD(1.5, 2.5);
  tail.point[1] = KxPointD(3.5, 4.5);
  tail.point[2] = KxPointD(5.5, -6.5);
  tails.Add(tail);
  b->SetTails(tails);
  b->SetOutlineColour(0xFF00FF00u);
  b->SetFillColour(0x00FFFFFFu);

  b->SetFolderPath(KxFilePath(folder.Path().c_str()));
  b->CreateLayerFile();
  b->OnSaveDocument(nullptr);
  const std::string path = PathOf(b.get());
  const std::vector<uint8_t> bytes = ReadAll(path);
  ASSERT_FALSE(bytes.empty());

  std::unique_ptr<PKLayer> opened(OpenLayerFile(KxFilePath(path.c_str()), &page));
  auto* back = dynamic_cast<PKTextGroupLayer*>(opened.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetFitMode(), 1);
  EXPECT_EQ(back->GetScaleX(), 1.25);
  EXPECT_EQ(back->GetFrameRect(), KxRect(3, 4, 50, 60));
  EXPECT_EQ(back->GetTextOffset(), KxPoint(-7, 9));
  ASSERT_EQ(back->GetTailCount(), 1);
  EXPECT_EQ(back->GetTails()[0].point[2].y, -6.5);
  EXPECT_EQ(back->GetOutlineColour(), 0xFF00FF00u);
  EXPECT_EQ(back->GetFillColour(), 0x00FFFFFFu);
  ASSERT_EQ(back->GetChildArray()->GetCount(), 2);
  ASSERT_NE(back->FindLastTextLayer(), nullptr);
  EXPECT_STREQ(back->FindLastTextLayer()->GetText().GetStr(), "AB");
  ASSERT_NE(back->GetTemplate(), nullptr);
  EXPECT_EQ(back->GetTemplate()->GetFrameRect(), KxRect(1, 2, 3, 4));
  ASSERT_EQ(back->GetTemplate()->GetChildArray()->GetCount(), 1);
  EXPECT_EQ(At(back->GetTemplate()->GetFrameLayer(0)->GetImage(), 10, 10), kInk);
  EXPECT_EQ(At(back->GetFrameLayer(0)->GetImage(), 45, 35), kInk);

  // Saved again unchanged, the file is the same byte for byte.
  back->OnSaveDocument(nullptr);
  EXPECT_EQ(ReadAll(path), bytes);
}

// ---- Building the frame ----

// A ruler template: a 1 x 0.5 inch rectangle at (1, 1) inch; its group
// rectangle the rectangle at 600 dpi, its text area 400 x 200 pixels at
// (100, 50) inside it. The text: 800 x 200 pixels at (1200, 1200).
class RulerFrameTest : public BalloonTest {
protected:
  std::unique_ptr<PKTextGroupLayer> Fitted(bool keepAspect, const KxTArray<_TAILINFO>* tails = nullptr,
                                           bool closed = true) {
    auto b = Balloon();
    auto* t = dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, &page));
    t->SetResolution(kDpi);
    t->AddChildOnTop(Ruler(9600, 9600, 19200, 14400, closed));
    t->SetStoredRect(KxRect(600, 600, 1200, 900));
    t->SetFrameRect(KxRect(100, 50, 500, 250));
    b->SetTemplate(t);
    b->AddChildOnTop(Text(1200, 1200, 800, 200));
    b->SetFitMode(1);
    b->SetKeepAspect(keepAspect ? 1 : 0);
    if (tails) b->SetTails(*tails);
    b->BuildFrame(1, 0, 0);
    return b;
  }
};

TEST_F(RulerFrameTest, FittedWithKeptAspectTheFrameIsTwiceTheTemplateAroundTheTextInMillimetres) {
  auto b = Fitted(true);
  // Twice as wide, as high: both scales take the larger.
  EXPECT_EQ(b->GetScaleX(), 2.0);
  EXPECT_EQ(b->GetScaleY(), 2.0);
  EXPECT_EQ(b->GetFrameRect(), KxRect(200, 100, 1000, 500));
  ASSERT_EQ(b->GetChildArray()->GetCount(), 2);
  PKLayer* frame = b->GetChildArray()->GetLayer(0);
  EXPECT_EQ(frame->GetTypeCode(), uint32_t(kLayerRasterV3));
  EXPECT_EQ(b->FindLastTextLayer(), b->GetChildArray()->GetLayer(1));
  // The text centre (1600, 1300) at 600 dpi is the frame's text-area centre:
  // the frame runs from 1000 to 2200 across and 1000 to 1600 down, that is
  // 42.33 mm to 93.13 mm and 42.33 mm to 67.73 mm. Its layer covers the page
  // grown by half the 1 mm line (23 pixels) and sits at (-23, -23).
  EXPECT_EQ(frame->GetPosition(), KxPoint(-46, -46));
  KxVOffscreen* image = frame->GetImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 2200 + 46);
  EXPECT_EQ(image->GetHeight(), 2000 + 46);
  auto page = [&](int x, int y) { return At(image, x + 23, y + 23); };
  const uint8_t black = KxVOffscreen::cbBlack2Bit, white = KxVOffscreen::cbWhite2Bit;
  EXPECT_EQ(page(1600, 1000), black);  // top edge
  EXPECT_EQ(page(1600, 1600), black);  // bottom edge
  EXPECT_EQ(page(1000, 1300), black);  // left edge
  EXPECT_EQ(page(2200, 1300), black);  // right edge
  EXPECT_EQ(page(1600, 1300), white);  // filled inside
  EXPECT_NE(page(1600, 960), black);   // outside, beyond half the line
  EXPECT_NE(page(960, 1300), black);
  EXPECT_NEAR(1000 * kMmPerPixel, 42.333, 1e-3);
}

TEST_F(RulerFrameTest, WithoutKeptAspectEachSideTakesItsOwnScale) {
  auto b = Fitted(false);
  EXPECT_EQ(b->GetScaleX(), 2.0);
  EXPECT_EQ(b->GetScaleY(), 1.0);
  EXPECT_EQ(b->GetFrameRect(), KxRect(200, 50, 1000, 250));
}

// The frame is rendered in black and white; its real colours become the frame
// layer's colours, and the layer shows them (colour mode) unless they are the
// plain black outline with a white fill or none.
TEST_F(RulerFrameTest, TheFrameLayerShowsItsColoursUnlessTheyArePlainBlackAndWhite) {
  struct Case {
    const char* what;
    uint32_t outline, fill;
    int colourMode;
  } cases[] = {
      {"black on white", 0xFF000000u, 0xFFFFFFFFu, 0},
      {"black, not filled", 0xFF000000u, 0x00FF0000u, 0},
      {"black on blue", 0xFF000000u, 0xFFFF0000u, 1},
      {"red, not filled", 0xFF0000FFu, 0x00FFFFFFu, 1},
      {"red on white", 0xFF0000FFu, 0xFFFFFFFFu, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = Balloon();
    auto* t = dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, &page));
    t->SetResolution(kDpi);
    t->AddChildOnTop(Ruler(9600, 9600, 19200, 14400));
    t->SetStoredRect(KxRect(600, 600, 1200, 900));
    t->SetFrameRect(KxRect(100, 50, 500, 250));
    b->SetTemplate(t);
    b->AddChildOnTop(Text(1200, 1200, 800, 200));
    b->SetFitMode(1);
    b->SetKeepAspect(1);
    b->SetOutlineColour(c.outline);
    b->SetFillColour(c.fill);
    b->BuildFrame(1, 0, 0);
    PKLayer* frame = b->GetChildArray()->GetLayer(0);
    ASSERT_EQ(frame->GetTypeCode(), uint32_t(kLayerRasterV3));
    EXPECT_EQ(frame->GetColorMode(), c.colourMode);
    EXPECT_EQ(frame->GetMainColor(), c.outline);
    EXPECT_EQ(frame->GetSubColor(), c.fill);
    // The image itself is black and white whatever the colours.
    EXPECT_EQ(At(frame->GetImage(), 1600 + 23, 1000 + 23), KxVOffscreen::cbBlack2Bit);
  }
}

TEST_F(RulerFrameTest, ATailOnAClosedFrameGrowsItAndAnOpenFrameTakesNone) {
  KxTArray<_TAILINFO> tails;
  _TAILINFO tail;
  // From inside the frame out below its bottom edge (millimetres from the
  // frame's top-left corner).
  tail.point[0] = KxPointD(25.4, 20.0);
  tail.point[1] = KxPointD(27.0, 30.0);
  tail.point[2] = KxPointD(30.0, 40.0);
  tails.Add(tail);
  auto with = Fitted(true, &tails);
  KxVOffscreen* image = with->GetChildArray()->GetLayer(0)->GetImage();
  ASSERT_NE(image, nullptr);
  // The tip at (1000 + 30 mm, 1000 + 40 mm) less half the line, at 600 dpi.
  const int tipX = 1000 + int(std::lround((30.0 - 0.5) / kMmPerPixel));
  const int tipY = 1000 + int(std::lround((40.0 - 0.5) / kMmPerPixel));
  EXPECT_EQ(At(image, tipX + 23, tipY - 20 + 23), KxVOffscreen::cbBlack2Bit);
  EXPECT_EQ(with->GetFrameRect(), KxRect(200, 100, 1000, 500));  // the tail grew it below only

  auto open = Fitted(true, &tails, false);
  KxVOffscreen* plain = open->GetChildArray()->GetLayer(0)->GetImage();
  EXPECT_NE(At(plain, tipX + 23, tipY - 20 + 23), KxVOffscreen::cbBlack2Bit);
  BalloonSettings settings;
  open->GetSettings(settings);
  EXPECT_EQ(settings.tailsUnavailable, 1);
  with->GetSettings(settings);
  EXPECT_EQ(settings.tailsUnavailable, 0);
}

TEST_F(RulerFrameTest, AnEmptyTemplateTextAreaKeepsTheStoredScales) {
  auto b = Balloon();
  auto* t = dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, &page));
  t->SetResolution(kDpi);
  t->AddChildOnTop(Ruler(9600, 9600, 19200, 14400));
  t->SetFrameRect(KxRect(100, 50, 100, 50));
  b->SetTemplate(t);
  b->AddChildOnTop(Text(1200, 1200, 800, 200));
  b->SetFitMode(1);
  b->SetScale(1.5, 1.5);
  b->BuildFrame(1, 0, 0);
  EXPECT_EQ(b->GetScaleX(), 1.5);
  EXPECT_EQ(b->GetScaleY(), 1.5);
  EXPECT_TRUE(std::isfinite(b->GetScaleX()));
}

// A raster template: a 200 x 100 box at (100, 100) of a 600 x 600
// image; its group rectangle the box, its text area the box's inner 100 x 50.
class RasterFrameTest : public BalloonTest {
protected:
  std::unique_ptr<PKTextGroupLayer> Built(double scale, bool withText) {
    auto b = Balloon();
    b->SetBitDepth(8);
    auto* t = dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, &page));
    t->SetResolution(kDpi);
    t->AddChildOnTop(Raster(KxRect(100, 100, 300, 200)));
    t->SetStoredRect(KxRect(100, 100, 300, 200));
    t->SetFrameRect(KxRect(50, 25, 150, 75));
    b->AddChildOnTop(Raster(KxRect(0, 0, 1, 1)));  // the frame as it stood
    b->SetFrameRect(t->GetFrameRect());  // a balloon starts as a copy of its template
    b->SetTemplate(t);
    if (withText) b->AddChildOnTop(Text(1000, 1000, 100, 50));
    b->SetScale(scale, scale);
    b->BuildFrame(1, 0, 0);
    return b;
  }
  // The ink's bounds of the frame layer in page pixels.
  static KxRect InkOnPage(PKLayer* frame) {
    KxVOffscreen* image = frame->GetImage();
    KxRect r(1 << 20, 1 << 20, -1, -1);
    for (int y = 0; y < image->GetHeight(); ++y)
      for (int x = 0; x < image->GetWidth(); ++x)
        if (At(image, x, y) == kInk) {
          r.left = std::min<int>(r.left, x);
          r.top = std::min<int>(r.top, y);
          r.right = std::max<int>(r.right, x + 1);
          r.bottom = std::max<int>(r.bottom, y + 1);
        }
    const KxPoint p = frame->GetPosition();
    r.OffsetRect(p.x / 2, p.y / 2);
    return r;
  }
};

TEST_F(RasterFrameTest, ScalesOfOneCopyTheTemplatePixelForPixelAroundTheText) {
  auto b = Built(1.0, true);
  PKLayer* frame = b->GetFrameLayer(0);
  ASSERT_NE(frame, nullptr);
  // The text centre (1050, 1025) is the template's text-area centre: the box
  // (100 + 50 + 50, 100 + 25 + 25) = (200, 150) lands there.
  EXPECT_EQ(InkOnPage(frame), KxRect(950, 975, 1150, 1075));
  EXPECT_EQ(b->GetAppliedScaleX(), 1.0);
  EXPECT_EQ(b->GetFrameRect(), KxRect(50, 25, 150, 75));
}

TEST_F(RasterFrameTest, AScaleOfTwoStretchesTheTemplateAboutItsCentre) {
  auto b = Built(2.0, true);
  PKLayer* frame = b->GetFrameLayer(0);
  ASSERT_NE(frame, nullptr);
  const KxRect ink = InkOnPage(frame);
  EXPECT_EQ(ink.Width(), 400);
  EXPECT_EQ(ink.Height(), 200);
  EXPECT_EQ(b->GetFrameRect(), KxRect(100, 50, 300, 150));
  // Centred on the text.
  EXPECT_EQ((ink.left + ink.right) / 2, 1050);
  EXPECT_EQ((ink.top + ink.bottom) / 2, 1025);
}

// Stretched by three about the template's place, the box reaches 100 pixels
// past the image's origin and the page's left edge: it still lands whole and
// centred on the text.
TEST_F(RasterFrameTest, AFrameStretchedPastThePageEdgeLandsWholeOnTheText) {
  auto b = Built(3.0, true);
  PKLayer* frame = b->GetFrameLayer(0);
  ASSERT_NE(frame, nullptr);
  const KxRect ink = InkOnPage(frame);
  EXPECT_EQ(ink.Width(), 600);
  EXPECT_EQ(ink.Height(), 300);
  EXPECT_EQ((ink.left + ink.right) / 2, 1050);
  EXPECT_EQ((ink.top + ink.bottom) / 2, 1025);
}

// A digest of an image's pixels: every row of every block within the image,
// blocks never made counted as the image's clear value.
uint64_t PixelDigest(KxVOffscreen* image) {
  uint64_t d = 14695981039346656037ull;
  auto mix = [&d](uint8_t byte) { d = (d ^ byte) * 1099511628211ull; };
  if (!image) return 0;
  KxVOffscreenAutoLock lock(image, 0);
  uint8_t clear = 0;
  image->GetClearColor(&clear);
  const int depth = image->GetBitCount(), edge = KxVOffscreen::kBlockEdge;
  for (int by = 0; by < image->GetHeight(); by += edge)
    for (int bx = 0; bx < image->GetWidth(); bx += edge) {
      const int w = std::min(edge, image->GetWidth() - bx), h = std::min(edge, image->GetHeight() - by);
      const int bits = w * depth, bytes = (bits + 7) / 8;
      const uint8_t tail = bits % 8 ? static_cast<uint8_t>(0xFF << (8 - bits % 8)) : 0xFF;
      uint8_t* base = nullptr;
      KxRect r;
      if (image->GetBlockExist(bx, by)) {
        image->MoveCursor(bx, by);
        image->GetCurrentBlock(r, base);
      }
      for (int y = 0; y < h; ++y)
        for (int i = 0; i < bytes; ++i) {
          const uint8_t v = base ? base[static_cast<size_t>(y) * image->GetBlockRowBytes() + i] : clear;
          mix(i == bytes - 1 ? static_cast<uint8_t>(v & tail) : v);
        }
    }
  return d;
}

// The pixels a layer puts on the page: its image's extent placed at the layer's position,
// and every pixel's value inside, whatever the size of the image around them.
uint64_t PlacedDigest(PKLayer* layer) {
  uint64_t d = 14695981039346656037ull;
  auto mix = [&d](uint32_t word) {
    for (int k = 0; k < 4; ++k) d = (d ^ ((word >> (8 * k)) & 0xFF)) * 1099511628211ull;
  };
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  RECT e{0, 0, 0, 0};
  if (!image || !image->GetExtentRect(e)) return 0;
  const KxPoint at = layer->GetPositionInLayerPixels();
  for (const int v : {int(e.left) + at.x, int(e.top) + at.y, int(e.right) + at.x, int(e.bottom) + at.y}) mix(uint32_t(v));
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = e.top; y < e.bottom; ++y) {
    image->MoveCursor(e.left, y);
    for (int x = e.left; x < e.right; ++x) {
      mix(image->GetColor());
      image->NextCursorX();
    }
  }
  return d;
}

// Balloon frames of several shapes, their pixels held to digests taken when
// the frames were first drawn this way: a change to how the frame is built
// must leave every pixel of the frame layer and of the balloon as it was.
// The balloon's and the frame's pixels are also held as placed on the page, whatever
// the size of the images around them.
class FramePixelsTest : public BalloonTest {
protected:
  PKRulerLayer* Oval(double cx, double cy, double rx, double ry) {
    auto* ruler = dynamic_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, &page));
    EXPECT_NE(ruler, nullptr);
    ruler->Initialize("oval");
    constexpr int n = 32;
    KxPointD points[n];
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * k / n;
      points[k] = KxPointD(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    ruler->AddRulerFromPoints(points, n, 1, KxLength(), kRulerStraight);
    return ruler;
  }
};

TEST_F(FramePixelsTest, FramesOfSeveralShapesKeepTheirPixels) {
  struct Case {
    const char* what;
    bool oval, closed;
    int tails;
    uint32_t outline, fill;
    double lineMm;
    uint64_t frame, balloon, placed, framePlaced;
  };
  const Case cases[] = {
      {"oval, two tails, filled white", true, true, 2, 0xFF000000u, 0xFFFFFFFFu, 1.0, 0x46c3c2d9677ab711ull, 0x8675dc569fe70909ull, 0x6e11f756cf7ee700ull, 0x6e11f756cf7ee700ull},
      {"oval, one tail, outline only", true, true, 1, 0xFF000000u, 0x00FFFFFFu, 0.6, 0x68e33898461d81f1ull, 0x25eba4e808645973ull, 0x6e531aec823ea8c7ull, 0x6e531aec823ea8c7ull},
      {"rectangle, coloured, thick line", false, true, 1, 0xFF2040A0u, 0xFFC0E0FFu, 2.5, 0x137ee457acc88b4aull, 0x272cce5c52a6fe4eull, 0x566302c2ffaf9635ull, 0x566302c2ffaf9635ull},
      {"open rectangle, no tails", false, false, 0, 0xFF000000u, 0xFFFFFFFFu, 1.0, 0xdad886fc871a0ecdull, 0x848ff1a74baab54dull, 0x6cb2f8eb9105848bull, 0x6cb2f8eb9105848bull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = Balloon();
    auto* t = dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, &page));
    t->SetResolution(kDpi);
    t->AddChildOnTop(c.oval ? static_cast<PKLayer*>(Oval(12000, 16800, 2400, 7200))
                            : Ruler(9600, 9600, 19200, 14400, c.closed));
    t->SetStoredRect(c.oval ? KxRect(600, 600, 900, 1500) : KxRect(600, 600, 1200, 900));
    t->SetFrameRect(c.oval ? KxRect(60, 180, 240, 720) : KxRect(100, 50, 500, 250));
    b->SetTemplate(t);
    b->AddChildOnTop(Text(700, 500, 230, 760));
    b->SetFitMode(1);
    b->SetLineWidth(KxLength(c.lineMm, KxLength::kUnitMillimeter, 9600.0));
    b->SetTailWidth(KxLength(4.0, KxLength::kUnitMillimeter, 9600.0));
    b->SetOutlineColour(c.outline);
    b->SetFillColour(c.fill);
    KxTArray<_TAILINFO> tails;
    for (int i = 0; i < c.tails; ++i) {
      _TAILINFO tail;
      tail.point[0] = KxPointD(10.0 + 5 * i, 30.0);
      tail.point[1] = KxPointD(12.0 - 20 * i, 60.0 + 10 * i);
      tail.point[2] = KxPointD(20.0 - 45 * i, 90.0 + 5 * i);
      tails.Add(tail);
    }
    b->SetTails(tails);
    b->BuildFrame(1, 0, 0);
    PKLayer* frame = b->GetFrameLayer(0);
    ASSERT_NE(frame, nullptr);
    const uint64_t f = PixelDigest(frame->GetImage()), g = PixelDigest(b->GetImage());
    EXPECT_EQ(f, c.frame) << std::hex << f;
    EXPECT_EQ(g, c.balloon) << std::hex << g;
    const uint64_t placed = PlacedDigest(b.get()), framePlaced = PlacedDigest(frame);
    EXPECT_EQ(placed, c.placed) << std::hex << placed;
    EXPECT_EQ(framePlaced, c.framePlaced) << std::hex << framePlaced;
  }
}

// Two-tone composition: where every layer draws opaque black and white (a 2-bit frame at
// full opacity, black or white letters at full opacity and cover), the 2-bit result is
// drawn straight, each layer under the ones above it; everywhere else it goes through the
// 16-bit work image and its dither. Both must give the same pixels.
class TwoToneCompositionTest : public BalloonTest {
protected:
  // A 2-bit frame of every value in a noisy pattern, placed at an odd pixel offset so
  // that its bytes straddle the result's.
  PKBitmapLayer* Frame(int x, int y, int width, int height, int seed) {
    auto* layer = dynamic_cast<PKBitmapLayer*>(CreateLayer(kLayerRasterV3, 1, &page));
    EXPECT_NE(layer, nullptr);
    layer->CreateImage(width, height, 2, kDpi, "frame");
    layer->MoveBy(KxPoint(2 * x, 2 * y));
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 1);
    for (int v = 0; v < height; ++v)
      for (int u = 0; u < width; ++u) {
        const unsigned h = (unsigned(u) * 2654435761u) ^ (unsigned(v + seed) * 40503u) ^ unsigned(u * v);
        // A band of each plain value among the noise; value 1 (transparent, drawn by no
        // route) is written to memory, as a file may hold it.
        const int value = v % 60 < 12 ? (v / 60) % 4 : int((h >> 7) & 3);
        image->MoveCursor(u, v);
        KxRect block;
        uint8_t* base = nullptr;
        image->GetCurrentBlock(block, base);
        uint8_t& byte = base[(v - block.top) * image->GetBlockRowBytes() + (u - block.left) / 4];
        const int shift = 6 - 2 * ((u - block.left) & 3);
        byte = uint8_t((byte & ~(3 << shift)) | (value << shift));
      }
    return layer;
  }
  PKTextLayer* Letters(int x, int y, double resolution, uint32_t flags) {
    auto* text = dynamic_cast<PKTextLayer*>(CreateLayer(kLayerText, -1, &page));
    EXPECT_NE(text, nullptr);
    const KxPoint position(x * 2, y * 2);
    text->SetResolutionAndPosition(resolution, &position);
    text->GetTextBlock().SetFlags(flags);
    text->SetTextWithFont(pkUtf8ToAnsi("漫画AB").c_str(), pkUtf8ToAnsi("宋体").c_str(), 40.0);
    text->Relayout();
    return text;
  }
  uint64_t Composed(const std::vector<PKLayer*>& layers, int forceVisible) {
    std::unique_ptr<PKLayer> made(CreateLayer(kLayerRasterV3, 1, &page));
    auto* target = dynamic_cast<PKBitmapLayer*>(made.get());
    target->ComposeLayersDithered(layers.data(), int(layers.size()), 2, kDpi, "composed", forceVisible);
    return PixelDigest(target->GetImage());
  }
  // Each layer drawn straight, the topmost first, whatever it says of itself.
  uint64_t DrawnStraight(const std::vector<PKLayer*>& layers) {
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(2);
    image->Create(kxGetVirtualMemory(), 2000, 2000, kDpi);
    PKDrawRequest request;
    request.right = request.bottom = 2000;
    for (int i = int(layers.size()) - 1; i >= 0; --i)
      static_cast<PKBitmapLayer*>(layers[size_t(i)])->ComposeTwoToneUnder(image, request);
    const uint64_t d = PixelDigest(image);
    KxVOffscreen::DeleteOffscreen(image);
    return d;
  }
  PKServicesScope textWiring{pkServicesChanged([this](PKServices& s) {
    pkWireTextLayers(s);
    s.layerRenderer = &renderer;
  })};
};

TEST_F(TwoToneCompositionTest, StraightDrawingGivesTheWorkImagesPixelsWhereItIsTaken) {
  struct Case {
    const char* what;
    bool direct;  // every layer takes the straight route
    int frameOpacity, textOpacity;
    double textResolution;
    uint32_t flags;
    bool frameHidden, forceVisible, subOff, clip, secondFrame;
  };
  const Case cases[] = {
      {"black letters over a frame", true, 256, 256, kDpi, 0, false, false, false, false, false},
      {"white letters, the frame's white not drawn", true, 256, 256, kDpi, PKText::kSubColour, false, false, true,
       false, false},
      {"reversed letters over a hidden frame drawn forced", true, 256, 256, kDpi, PKText::kReversed, true, true,
       false, false, false},
      {"two frames, the upper one's gaps show the lower", true, 256, 256, kDpi, 0, false, false, false, false, true},
      {"frame at half opacity", false, 128, 256, kDpi, 0, false, false, false, false, false},
      {"letters at half opacity", false, 256, 128, kDpi, 0, false, false, false, false, false},
      {"letters at twice the resolution", false, 256, 256, 2 * kDpi, 0, false, false, false, false, false},
      {"frame clipped", false, 256, 256, kDpi, 0, false, false, false, true, false},
  };
  // Each case with the frames at odd offsets (their bytes straddle the result's), on whole
  // bytes of the result (the straight route then takes whole bytes at once) and on whole
  // blocks of it (blocks of the result not made yet are then written without a clear).
  for (const Case& c : cases)
    for (const int place : {0, 1, 2}) {
      const bool wholeBytes = place == 1, wholeBlocks = place == 2;
      SCOPED_TRACE(std::string(c.what) + (wholeBytes ? ", on whole bytes" : wholeBlocks ? ", on whole blocks" : ""));
      std::unique_ptr<PKBitmapLayer> frame(wholeBlocks  ? Frame(256, 0, 700, 600, 0)
                                           : wholeBytes ? Frame(300, 116, 700, 500, 0)
                                                        : Frame(301, 117, 700, 500, 0));
      std::unique_ptr<PKBitmapLayer> lower(!c.secondFrame ? nullptr
                                           : wholeBlocks ? Frame(0, 256, 800, 520, 9)
                                           : wholeBytes  ? Frame(248, 288, 500, 400, 9)
                                                         : Frame(250, 290, 500, 400, 9));
      std::unique_ptr<PKTextLayer> text(Letters(420, 150, c.textResolution, c.flags));
      frame->SetOpacity(c.frameOpacity, 0);
      text->SetOpacity(c.textOpacity, 0);
      if (c.frameHidden) frame->SetVisible(0);
      if (c.subOff) frame->SetDrawSubColor(0);
      if (c.clip) frame->SetSettingsRect(KxRect(400, 200, 700, 400));
      std::vector<PKLayer*> layers;
      if (lower) layers.push_back(lower.get());
      layers.push_back(frame.get());
      layers.push_back(text.get());
      // An 8-bit raster layer with no ink draws nothing but sends the composition through
      // the work image.
      std::unique_ptr<PKBitmapLayer> blocker(Raster(KxRect(0, 0, 0, 0)));
      std::vector<PKLayer*> throughWork = layers;
      throughWork.push_back(blocker.get());

      bool all = true;
      for (PKLayer* layer : layers) all = all && static_cast<PKBitmapLayer*>(layer)->CanComposeTwoTone(kDpi);
      EXPECT_EQ(all, c.direct || c.frameHidden);
      const uint64_t viaWork = Composed(throughWork, c.forceVisible ? 1 : 0);
      EXPECT_EQ(Composed(layers, c.forceVisible ? 1 : 0), viaWork);
      // The straight route's whole bytes on every vector path.
      for (KxKernelPath path : {KxKernelPath::kSse2, KxKernelPath::kAvx2}) {
        if (path > kxProcessorKernelPath()) continue;
        KxKernelPathLimit limit(path);
        EXPECT_EQ(Composed(layers, c.forceVisible ? 1 : 0), viaWork) << kxKernelPathName(path);
      }
      // The letters left ink of their own in the result.
      std::unique_ptr<PKTextLayer> none(Text(10, 10, 50, 50));
      std::vector<PKLayer*> withoutText(layers.begin(), layers.end() - 1);
      withoutText.push_back(none.get());
      EXPECT_NE(Composed(withoutText, c.forceVisible ? 1 : 0), viaWork);
      // Where the straight route is refused it would have given other pixels.
      if (!c.direct) { EXPECT_NE(DrawnStraight(layers), viaWork); }
    }
}

// ---- Settings and edits ----

TEST_F(BalloonTest, SettingsGiveTailsInWholeNinetySixHundredthsOfAnInchAndTakeThemBack) {
  auto b = Balloon();
  b->SetTemplate(dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, &page)));
  KxTArray<_TAILINFO> tails;
  _TAILINFO tail;
  tail.point[0] = KxPointD(25.4, 1.0);      // 9600 exactly; 377.95...
  tail.point[1] = KxPointD(0.00132, 0.0);   // 0.4989 unit: 0
  tail.point[2] = KxPointD(0.00133, -1.0);  // 0.5027 unit: 1
  tails.Add(tail);
  b->SetTails(tails);
  BalloonSettings s;
  b->GetSettings(s);
  ASSERT_EQ(s.tails.GetCount(), 1);
  EXPECT_EQ(s.tails[0].point[0].x, 9600.0);
  EXPECT_EQ(s.tails[0].point[0].y, 378.0);
  EXPECT_EQ(s.tails[0].point[1].x, 0.0);
  EXPECT_EQ(s.tails[0].point[2].x, 1.0);
  EXPECT_EQ(s.tails[0].point[2].y, -378.0);
  EXPECT_NEAR(s.lineWidth, 1.0, 1e-9);

  s.tails[0].point[0].x = 4800.0;
  s.scaleX = 3.0;
  s.fitMode = 0;
  s.outlineColour = 0xFF123456u;
  b->ApplyTemplateAndSettings(s);
  EXPECT_NEAR(b->GetTails()[0].point[0].x, 12.7, 1e-9);
  EXPECT_EQ(b->GetScaleX(), 3.0);
  EXPECT_EQ(b->GetOutlineColour(), 0xFF123456u);
}

TEST_F(BalloonTest, ACancelledEditRemovesTheTextAndWithRestorePutsTheTemplateFrameBack) {
  for (int restore : {0, 1}) {
    SCOPED_TRACE(restore);
    auto b = Balloon();
    b->AddChildOnTop(Raster(KxRect(0, 0, 10, 10)));
    b->AddTextLayer();  // the balloon's frame becomes its template
    ASSERT_NE(b->GetTemplate(), nullptr);
    ASSERT_NE(b->FindLastTextLayer(), nullptr);
    PKLayer* fitted = b->GetFrameLayer(0);
    b->CancelEdit(1, restore);
    EXPECT_EQ(b->FindLastTextLayer(), nullptr);
    ASSERT_EQ(b->GetChildArray()->GetCount(), 1);
    if (restore) {
      EXPECT_EQ(b->GetTemplate(), nullptr);
      EXPECT_NE(b->GetFrameLayer(0), fitted);
    } else {
      EXPECT_NE(b->GetTemplate(), nullptr);
      EXPECT_EQ(b->GetFrameLayer(0), fitted);
    }
  }
}

class OtherPage : public PKCloneTarget {
public:
  explicit OtherPage(PKPageInfo* info) : m_info(info) {}
  PKPageInfo* GetPageInfo() const override { return m_info; }
  double NearestResolution(double) const override { return m_info->GetBaseResolution(); }

private:
  PKPageInfo* m_info;
};

TEST_F(BalloonTest, ACloneForAPageOfAnotherResolutionRescalesTheTextAreaAndOffsetButNotMillimetres) {
  auto b = Balloon();
  b->AddChildOnTop(Raster(KxRect(0, 0, 10, 10)));
  b->RebuildImage();
  ASSERT_NE(b->GetImage(), nullptr);
  b->SetFrameRect(KxRect(60, 120, 600, 300));
  b->SetTextOffset(KxPoint(-90, 30));
  KxTArray<_TAILINFO> tails;
  tails.Add(_TAILINFO{{{1.0, 2.0}, {3.0, 4.0}, {5.0, 6.0}}});
  b->SetTails(tails);
  b->SetTemplate(dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, &page)));
  PKPageInfo other(300, 1000, 1000);
  OtherPage target(&other);
  std::unique_ptr<PKLayer> made(b->CloneForDocument(1, target, nullptr, nullptr));
  auto* copy = dynamic_cast<PKTextGroupLayer*>(made.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetResolution(), 300.0);
  EXPECT_EQ(copy->GetFrameRect(), KxRect(30, 60, 300, 150));
  EXPECT_EQ(copy->GetTextOffset(), KxPoint(-45, 15));
  EXPECT_EQ(copy->GetTails()[0].point[2].y, 6.0);
  EXPECT_NEAR(copy->GetLineWidth().GetAs(KxLength::kUnitMillimeter), 1.0, 1e-9);
  ASSERT_NE(copy->GetTemplate(), nullptr);
  EXPECT_NE(copy->GetTemplate(), b->GetTemplate());
}

TEST_F(BalloonTest, TheMaterialRecordCutsTheNameAt255BytesBetweenCharacters) {
  auto b = Balloon();
  // 127 two-byte characters (254 bytes) and then one more: the last does not fit.
  std::string name;
  const std::string wide = pkUtf8ToAnsi("话");
  ASSERT_EQ(wide.size(), 2u);
  for (int i = 0; i < 128; ++i) name += wide;
  b->SetName(name.c_str());
  BalloonMaterialSettings record;
  b->FillMaterialSettings(record);
  EXPECT_EQ(std::string(record.name), name.substr(0, 254));
  // One single byte first: 1 + 127 * 2 = 255 fit exactly.
  b->SetName(("a" + name).c_str());
  b->FillMaterialSettings(record);
  EXPECT_EQ(std::string(record.name).size(), 255u);

  // Back from the dialog in base-resolution pixels to the balloon's.
  b->SetResolution(1200.0);
  record.textArea = KxRect(10, 20, 30, 41);
  record.lineWidth = 0.3;
  b->ApplyMaterialSettings(record);
  EXPECT_EQ(b->GetFrameRect(), KxRect(20, 40, 60, 82));
  EXPECT_NEAR(b->GetLineWidth().GetAs(KxLength::kUnitMillimeter), 0.3, 1e-9);
}

}  // namespace

namespace {

// Records what a balloon asks of its page; the dialog answers as told.
class FakeBalloonHost : public PKBalloonHost {
public:
  struct Item : PKDoItem {
    Item() : PKDoItem(0) {}
    int Undo(PKEditContext*) override { return 1; }
    int Redo(PKEditContext*) override { return 1; }
  };
  PKDoItem* BeginLayerEdit(PKLayer*, PKPageDocument* document, PKLayerArray** array) override {
    ++begun;
    *array = &layers;
    return document ? new Item() : nullptr;
  }
  void CommitLayerEdit(PKDoItem* item, PKLayer*, PKLayerArray*, PKPageDocument*) override {
    ++committed;
    delete item;
  }
  void UpdateActivePageViews(int, int) override { ++updates; }
  double NearestResolution(PKPageDocument*, double r) override { return r; }
  const PKCloneTarget* CloneTargetOf(PKPageDocument*) override { return nullptr; }
  int RunMaterialDialog(PKPageDocument*, PKTextGroupLayer*, BalloonMaterialSettings& record) override {
    ++dialogs;
    shown = record;
    if (answer == 1) record = given;
    return answer;
  }
  int OfferMaterialRegistration(PKTextGroupLayer*) override { return ++offers, 0; }

  PKLayerArray layers;
  int begun = 0, committed = 0, updates = 0, dialogs = 0, offers = 0, answer = 2;
  BalloonMaterialSettings shown, given;
};

class BalloonHostTest : public BalloonTest {
protected:
  void SetUp() override {
    BalloonTest::SetUp();
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([&](PKServices& s) { s.balloonHost = &host; }));
  }
  void TearDown() override { scope.reset(); }
  FakeBalloonHost host;
  std::unique_ptr<PKServicesScope> scope;
  // Stands for a page document: the host only compares it with null.
  PKPageDocument* const document = reinterpret_cast<PKPageDocument*>(&host);
};

}  // namespace

TEST_F(BalloonHostTest, FrameSettingsOfABalloonWithTextOpenNothing) {
  auto b = Balloon();
  b->AddChildOnTop(Text(0, 0, 10, 10));
  EXPECT_EQ(b->EditFrameSettings(document), 2);
  EXPECT_EQ(host.dialogs, 0);
  EXPECT_EQ(host.begun, 0);
}

TEST_F(BalloonHostTest, CancelledFrameSettingsChangeNothingAndDropThePendingEdit) {
  auto b = Balloon();
  b->AddChildOnTop(Ruler(9600, 9600, 19200, 14400));
  b->SetName("design");
  b->BeginEditUndo(document);
  ASSERT_TRUE(b->HasPendingEdit());
  const KxRect area = b->GetFrameRect();
  EXPECT_EQ(b->EditFrameSettings(document), 2);
  EXPECT_EQ(host.dialogs, 1);
  EXPECT_EQ(host.shown.frameKind, int32_t(PKTextGroupLayer::kRulerFrame));
  EXPECT_EQ(host.shown.tailsUnavailable, 0);
  EXPECT_STREQ(host.shown.name, "design");
  EXPECT_EQ(host.committed, 0);
  EXPECT_EQ(host.offers, 0);
  EXPECT_FALSE(b->HasPendingEdit());
  EXPECT_EQ(b->GetFrameRect(), area);
}

TEST_F(BalloonHostTest, AcceptedFrameSettingsAreOneUndoStepAndThenOfferedAsMaterial) {
  auto b = Balloon();
  b->AddChildOnTop(Raster(KxRect(0, 0, 10, 10)));
  host.answer = 1;
  host.given.textArea = KxRect(6, 6, 60, 30);
  host.given.lineWidth = 2.0;
  host.given.outlineColour = 0xFF0000FFu;
  host.given.fillColour = 0xFFFFFFFFu;
  std::snprintf(host.given.name, sizeof host.given.name, "%s", "cloud");
  EXPECT_EQ(b->EditFrameSettings(document), 2);
  EXPECT_EQ(host.shown.frameKind, 1);
  EXPECT_EQ(host.shown.tailsUnavailable, 1);  // a raster frame takes no tails
  EXPECT_EQ(host.begun, 1);
  EXPECT_EQ(host.committed, 1);
  EXPECT_EQ(host.offers, 1);
  EXPECT_EQ(b->GetFrameRect(), KxRect(6, 6, 60, 30));
  EXPECT_EQ(b->GetOutlineColour(), 0xFF0000FFu);
  EXPECT_STREQ(b->GetName().GetStr(), "cloud");
}

TEST_F(BalloonHostTest, AnEditFinishedIsHandedToThePageAndACancelledOneIsDropped) {
  auto b = Balloon();
  b->AddChildOnTop(Raster(KxRect(0, 0, 10, 10)));
  b->AddTextLayer();
  b->BeginEditUndo(document);
  b->FinishEdit(0);
  EXPECT_EQ(host.committed, 1);
  EXPECT_FALSE(b->HasPendingEdit());
  EXPECT_STREQ(b->GetName().GetStr(), b->FindLastTextLayer()->GetName().GetStr());

  b->BeginEditUndo(document);
  b->CancelEdit(0, 0);
  EXPECT_EQ(host.committed, 1);
  EXPECT_FALSE(b->HasPendingEdit());
  ASSERT_NE(b->FindLastTextLayer(), nullptr);  // text kept

  BalloonSettings s;
  b->GetSettings(s);
  b->BeginEditUndo(document);
  b->ApplyTemplateAndSettings(s);
  EXPECT_EQ(host.committed, 2);
  EXPECT_FALSE(b->HasPendingEdit());
}
