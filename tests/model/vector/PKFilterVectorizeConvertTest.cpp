// Raster lines to strokes: the conversion's cases on small figures, the
// spill into further layers, and the strokes of test drawings drawn again and
// compared with the source (beside potrace's tracing of the same bitmap).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KxAbort.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKFilterVectorize.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "PKVector.h"
#include "PKVectorLayer.h"
#include "PkImagePool.h"
#include "PkScratchFolder.h"
#include "ThinningDrawings.h"

using namespace PKTOOL;
using thintest::Bitmap;

namespace {

class VectorizeTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    engine.emplace(pkServicesChanged(pkWireVectorEngine));
  }
  void TearDown() override {
    target.reset();
    source.reset();
    engine.reset();
  }
  // A 2-bit raster layer holding the bitmap in black, and an empty vector
  // layer of its size.
  void Make(const Bitmap& b, int depth = 2) {
    source.reset(CreateLayer(kLayerRasterV3, 1, &page));
    auto* raster = static_cast<PKBitmapLayer*>(source.get());
    raster->CreateImage(b.width, b.height, depth, 600.0, "lines");
    KxVOffscreen* drawn = b.ToImage(depth);
    raster->GetImage()->CommonCopy(0, 0, b.width, b.height, drawn, 0, 0, 0, 0);
    KxVOffscreen::DeleteOffscreen(drawn);
    target.reset(CreateLayer(kLayerVector, 1, &page));
    static_cast<PKBitmapLayer*>(target.get())->CreateImage(b.width, b.height, 2, 600.0, "traced");
  }
  const PKVectorPacket& Store(PKLayer* l) const {
    return dynamic_cast<PKVector*>(l->GetVectorData())->DataBase().Store();
  }
  int Count(PKLayer* l) const { return Store(l).CountStrokes(); }
  int Convert(PKVectorizeSettings settings = {}) {
    PKFilterVectorize vectorize(nullptr);
    return vectorize.ConvertLayer(source.get(), target.get(), settings);
  }
  // The target's strokes drawn into its picture.
  Bitmap Drawn(int w, int h) {
    PKFilterVectorize redraw(nullptr);
    redraw.Setup(target.get(), KxVOffscreen::cbBlack2Bit, 0, 0);
    redraw.Commit(nullptr);
    return Bitmap::FromImage(target->GetImage(), w, h);
  }

  std::optional<PKServicesScope> engine;
  PKPageInfo page{600, 2000, 2000};
  std::unique_ptr<PKLayer> source, target;
};

TEST_F(VectorizeTest, ALonePixelBecomesAStrokeToItsRightNeighbour) {
  Bitmap b(20, 20);
  b.Set(8, 9, true);
  Make(b);
  EXPECT_EQ(Convert(), 1);
  ASSERT_EQ(Count(target.get()), 1);
  const _VPACKET& s = Store(target.get()).StrokeAt(Store(target.get()).GetFirstStroke());
  // Cells stand for their pixel's lower right corner: (9, 10), 8 units a pixel.
  EXPECT_EQ(s.startX, 9 * 8);
  EXPECT_EQ(s.startY, 10 * 8);
  EXPECT_GT(s.bounds[2] - s.bounds[0], 0);
}

TEST_F(VectorizeTest, ASourceWithoutLinesLeavesTheTargetAlone) {
  Bitmap b(40, 30);
  Make(b);
  EXPECT_EQ(Convert(), 0);
  EXPECT_EQ(Count(target.get()), 0);
  // White pixels are no lines for the black pass.
  Bitmap white(40, 30);
  white.FillRect(5, 10, 35, 13);
  Make(white);
  {
    KxVOffscreenAutoLock lock(source->GetImage(), 1);
    for (int x = 5; x < 35; ++x)
      for (int y = 10; y < 13; ++y) {
        source->GetImage()->MoveCursor(x, y);
        source->GetImage()->Set2BitColor(KxVOffscreen::cbWhite2Bit);
      }
  }
  EXPECT_EQ(Convert(), 0);
  PKVectorizeSettings whiteLines;
  whiteLines.lineValue = whiteLines.strokeColor = KxVOffscreen::cbWhite2Bit;
  EXPECT_EQ(Convert(whiteLines), 1);
  EXPECT_EQ(Store(target.get()).StrokeAt(Store(target.get()).GetFirstStroke()).color, 0xFFFFFFFFu);
}

TEST_F(VectorizeTest, ShortGapsAreBridgedAndLongOnesSplit) {
  struct Case {
    int gap, strokes;
  };
  // The thinning shortens each end at the gap by two or three cells: a gap
  // of 3 pixels leaves 9 cells between the skeletons (bridged), 14 leaves 20.
  for (const Case c : {Case{0, 1}, Case{3, 1}, Case{14, 2}}) {
    Bitmap b(160, 30);
    b.FillRect(10, 14, 70, 17);
    b.FillRect(70 + c.gap, 14, 140, 17);
    Make(b);
    Convert();
    EXPECT_EQ(Count(target.get()), c.strokes) << "gap " << c.gap;
  }
}

TEST_F(VectorizeTest, AJumpInWidthEndsTheWalkAlongALine) {
  // A measured row of cells whose half width jumps from 2 to 4 after x = 5.
  Bitmap b(20, 5);
  Make(b);
  PKFilterVectorize v(nullptr);
  KxVOffscreen* none = b.ToImage(2);
  v.Load(none, KxVOffscreen::cbBlack2Bit, KxRect(0, 0, 20, 5), 0);
  KxVOffscreen::DeleteOffscreen(none);
  v.PrepareDirections();
  for (int x = 2; x < 16; ++x) {
    v.SetCell(x, 2, PKFilterVectorize::kMeasured);
    v.SetExtra(x, 2, x <= 5 ? 2 : 4);
  }
  std::vector<KxPoint> list{KxPoint(2, 2)};
  v.SetCell(2, 2, PKFilterVectorize::kConsumed);
  v.FollowDirection(KxPoint(2, 2), 0, list, true, nullptr);
  EXPECT_EQ(list.back(), KxPoint(5, 2));
  // A step of one is a continuation, of two is not; nor is a turn of 45 degrees.
  EXPECT_TRUE(v.IsContinuation(KxPoint(6, 2), 0, 0, 3));
  EXPECT_FALSE(v.IsContinuation(KxPoint(6, 2), 0, 0, 2));
  v.SetDirection(7, 2, 45);
  EXPECT_FALSE(v.IsContinuation(KxPoint(7, 2), 0, 0, 4));
  EXPECT_FALSE(v.IsContinuation(KxPoint(2, 2), 0, 0, 2));  // taken already
}

TEST_F(VectorizeTest, AFullLayerSpillsIntoNewLayers) {
  // 120 x 120 dots too far apart for a gap to be bridged: more strokes than
  // one layer takes.
  Bitmap b(1320, 1320);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) b.Set(11 * x + 1, 11 * y + 1, true);
  Make(b);
  KxTArray<PKLayer*> extras;
  PKVectorizeSettings spill;
  spill.overflow = &extras;
  EXPECT_EQ(Convert(spill), 14400);
  ASSERT_EQ(extras.GetSize(), 1);
  std::unique_ptr<PKLayer> extra(extras[0]);
  EXPECT_EQ(Count(target.get()) + Count(extra.get()), 14400);
  EXPECT_STREQ(static_cast<const char*>(extra->GetName()), "traced");
  // Without the list the layer keeps what it could take.
  Make(b);
  Convert();
  EXPECT_EQ(Count(target.get()), 13 * 1024 - 1);
}

TEST_F(VectorizeTest, AnAbortEndsQuietlyWithNothingInserted) {
  Make(thintest::TestDrawing(480, 360));
  KxAbort::SetCallback([]() -> int { return 1; });
  const int made = Convert();
  KxAbort::SetCallback(nullptr);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(Count(target.get()), 0);
}

// potrace's tracing of the bitmap, drawn back (its PGM backend): -1 when
// potrace is missing.
std::optional<Bitmap> Potrace(const Bitmap& b) {
  pktest::ScratchFolder folder("trace");
  const std::string in = folder.Path() + "/in.pbm", out = folder.Path() + "/out.pgm";
  FILE* f = std::fopen(in.c_str(), "wb");
  if (!f) return std::nullopt;
  std::fprintf(f, "P1\n%d %d\n", b.width, b.height);
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) std::fputs(b.At(x, y) ? "1 " : "0 ", f);
    std::fputc('\n', f);
  }
  std::fclose(f);
  const std::string command = "potrace -g -o " + out + " " + in + " 2>/dev/null";
  const int status = std::system(command.c_str());
  if (status == -1 || WEXITSTATUS(status) != 0) return std::nullopt;
  FILE* g = std::fopen(out.c_str(), "rb");
  if (!g) return std::nullopt;
  // The header's numbers, skipping comment lines.
  auto number = [g]() {
    int c = std::fgetc(g);
    while (c == '#' || c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      if (c == '#')
        while (c != '\n' && c != EOF) c = std::fgetc(g);
      c = std::fgetc(g);
    }
    int v = 0;
    while (c >= '0' && c <= '9') v = v * 10 + (c - '0'), c = std::fgetc(g);
    return v;
  };
  char magic[3] = {};
  const bool p5 = std::fread(magic, 1, 2, g) == 2 && magic[0] == 'P' && magic[1] == '5';
  const int w = number(), h = number(), max = number();
  if (!p5 || w != b.width || h != b.height || max <= 0) {
    std::fclose(g);
    return std::nullopt;
  }
  Bitmap r(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.Set(x, y, std::fgetc(g) < max / 2);
  std::fclose(g);
  return r;
}

TEST_F(VectorizeTest, StrokesDrawnAgainCoverTheSourceLines) {
  struct Drawing {
    const char* name;
    Bitmap bitmap;
  };
  // Widths of the sample drawing (line widths up to 9 pixels) and a page of
  // thin pen lines.
  Bitmap pen(480, 360);
  for (int i = 0; i < 8; ++i) pen.Segment(20 + 50 * i, 20, 60 + 45 * i, 330, 1.2);
  for (int i = 0; i < 40; ++i) {
    const double x0 = 20 + 11 * i, x1 = 20 + 11 * (i + 1);
    pen.Segment(x0, 180 + 40 * std::sin(x0 / 30.0), x1, 180 + 40 * std::sin(x1 / 30.0), 1.5);
  }
  const Drawing drawings[] = {
      {"inked", thintest::InkedDrawing(480, 360)}, {"sample", thintest::TestDrawing(480, 360)}, {"pen", pen}};
  for (const Drawing& d : drawings) {
    Make(d.bitmap);
    PKVectorizeSettings settings;
    settings.maxWidth = 20;
    ASSERT_GT(Convert(settings), 0) << d.name;
    const Bitmap drawn = Drawn(d.bitmap.width, d.bitmap.height);
    drawn.WritePgm(std::string(PK_BINARY_DIR) + "/vectorize_" + d.name + ".pgm", d.bitmap);
    const double ours = drawn.IntersectionOverUnion(d.bitmap), ours1 = drawn.IntersectionOverUnionWithin1(d.bitmap);
    const std::optional<Bitmap> traced = Potrace(d.bitmap);
    const double theirs = traced ? traced->IntersectionOverUnion(d.bitmap) : 0.0;
    const double theirs1 = traced ? traced->IntersectionOverUnionWithin1(d.bitmap) : 0.0;
    std::printf("%s: intersection over union %.3f, within a pixel %.3f (potrace %.3f, %.3f)\n", d.name, ours, ours1,
                theirs, theirs1);
    EXPECT_GE(ours1, 0.95) << d.name;
    if (!traced) std::printf("potrace is missing: bash scripts/install-deps.sh installs it\n");
  }
}

}  // namespace

namespace {

// Making a vector layer from other layers.
class VectorizeFromTest : public VectorizeTest {
protected:
  std::unique_ptr<PKVectorLayer> NewVectorLayer() {
    return std::unique_ptr<PKVectorLayer>(static_cast<PKVectorLayer*>(CreateLayer(kLayerVector, -1, &page)));
  }
  int Colored(PKLayer* l, uint32_t color) {
    int n = 0;
    for (int s = Store(l).GetFirstStroke(); s != 0; s = Store(l).NextStroke(s)) n += Store(l).StrokeAt(s).color == color;
    return n;
  }
};

TEST_F(VectorizeFromTest, RasterLinesBecomeStrokesOfALayerOverTheirWidenedArea) {
  Bitmap b(300, 200);
  b.FillRect(20, 50, 250, 55);
  Make(b);
  // White lines too, on the 2-bit source.
  {
    KxVOffscreenAutoLock lock(source->GetImage(), 1);
    for (int x = 20; x < 250; ++x)
      for (int y = 120; y < 124; ++y) {
        source->GetImage()->MoveCursor(x, y);
        source->GetImage()->Set2BitColor(KxVOffscreen::cbWhite2Bit);
      }
  }
  KxTArray<PKLayer*> sources;
  sources.Add(source.get());
  PKVectorizeOptions withWhite;
  withWhite.white = 1;
  auto made = NewVectorLayer();
  made->VectorizeFrom(sources, "traced", &withWhite, nullptr, nullptr);
  EXPECT_EQ(Colored(made.get(), 0xFF000000u), 1);
  EXPECT_EQ(Colored(made.get(), 0xFFFFFFFFu), 1);
  // The occupied block (0..256 x 0..200) widened by twice 2 mm (47 pixels).
  EXPECT_EQ(made->GetWidth(), 256 + 4 * 47);
  EXPECT_EQ(made->GetHeight(), 200 + 4 * 47);
  EXPECT_EQ(made->GetPosition().x, -94 * int(page.GetHighResolution() / 600));
  EXPECT_EQ(made->GetPosition().y, -94 * int(page.GetHighResolution() / 600));
  EXPECT_STREQ(static_cast<const char*>(made->GetName()), "traced");
  // Its picture shows the lines where the source has them.
  const Bitmap picture = Bitmap::FromImage(made->GetImage(), made->GetWidth(), made->GetHeight());
  EXPECT_TRUE(picture.At(100 + 94, 52 + 94));
  EXPECT_FALSE(picture.At(100 + 94, 80 + 94));

  auto blackOnly = NewVectorLayer();
  blackOnly->VectorizeFrom(sources, "traced", nullptr, nullptr, nullptr);
  EXPECT_EQ(Colored(blackOnly.get(), 0xFF000000u), 1);
  EXPECT_EQ(Colored(blackOnly.get(), 0xFFFFFFFFu), 0);

  // A vector source gives its strokes; a locked one nothing.
  KxTArray<PKLayer*> vectors;
  vectors.Add(made.get());
  auto copy = NewVectorLayer();
  copy->VectorizeFrom(vectors, "copy", nullptr, nullptr, nullptr);
  EXPECT_EQ(Count(copy.get()), 2);
  source->SetLocked(1);
  auto none = NewVectorLayer();
  none->VectorizeFrom(sources, "none", nullptr, nullptr, nullptr);
  EXPECT_EQ(Count(none.get()), 0);
}

}  // namespace
