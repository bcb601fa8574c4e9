// The line correction engine on a shown page: the work area, thickening of
// raster lines against an outside judge (OpenCV's dilation with the same
// square), the selection and never-created blocks, one undo step that undoes
// and redoes exactly, runs that change nothing, and line width and line edit
// on vector strokes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerDump.h"
#include "PKCommandSettingsDataFilterLine.h"
#include "PKDoItem.h"
#include "PKLineFilter.h"
#include "PKRasterDrawEntry.h"
#include "PKServices.h"
#include "PKUndoManager.h"
#include "PKVector.h"
#include "PkPdfTools.h"
#include "win32/codepage.h"
#include "PkScratchFolder.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// 1 pixel at 600 dpi in mm.
constexpr double kPixelMm = 25.4 / 600.0;

class LineFilterTest : public ::testing::Test {
protected:
  LineFilterTest()
      : scope(pkServicesChanged([this](PKServices& s) {
          s.layerRenderer = &renderer;
          pkWireVectorEngine(s);
        })) {}
  void SetUp() override { page.Show(); }

  PKLayer* AddLayer(int depth, uint32_t type = kLayerRasterV3) {
    PKLayer* layer = page.doc->AddLayer(0, 0, depth, 600.0, "lines", type, 1);
    page.doc->InsertLayer(layer, -1, 1);
    page.view.SyncLayerArray();
    return layer;
  }
  static void Put(PKLayer* layer, int x, int y, int value) {
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 1);
    image->MoveCursor(x, y);
    if (image->GetBitCount() == 8) image->Set8BitColor(uint8_t(value));
    else image->Set2BitColor(uint8_t(value));
  }
  static std::vector<uint8_t> Area(PKLayer* layer, const KxRect& r) {
    std::vector<uint8_t> out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(uint8_t(PixelValue(layer, x, y)));
    return out;
  }
  int Steps() { return page.doc->GetUndoManager()->GetUndoCount(); }
  std::string LastStepName() {
    PKDoItem* item = page.doc->GetUndoManager()->GetUndoItem(0);
    return item ? pkAnsiToUtf8(item->GetName().GetStr()) : "";
  }
  // Raster settings thickening by a whole number of pixels.
  struct Thicken : PKCommandSettingsDataFilterLineVolume {
    explicit Thicken(int pixels) {
      vector = 0;
      method = 0;
      thickenWidth = pixels * kPixelMm;
    }
  };

  PKRasterDrawEntry renderer;
  PKServicesScope scope;
  CommandPage page;
};

// The python of the judge; empty when it cannot run.
std::string Python() {
  const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  if (pktest::RunTool(std::string(python) + " -c 'import cv2, numpy'") != 0) return "";
  return python;
}

// OpenCV's dilation of `before` (w x h bytes) with a (2a + 1) square,
// borders 0; depth 2 dilates the black pixels (3) and keeps the others.
std::vector<uint8_t> OpenCvDilate(const std::string& python, const std::vector<uint8_t>& before, int w, int h, int a,
                                  int depth) {
  // A folder of this run's own: runs side by side must not share the files.
  const pktest::ScratchFolder scratch("dilate");
  const std::string dir = scratch.Path() + "/";
  const std::string in = dir + "dilate_in.raw", out = dir + "dilate_out.raw", script = dir + "dilate.py";
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(before.data()), std::streamsize(before.size()));
  char text[1024];
  std::snprintf(text, sizeof text,
                "import numpy as n, cv2\n"
                "a=n.fromfile('%s',n.uint8).reshape(%d,%d)\n"
                "k=n.ones((%d,%d),n.uint8)\n"
                "if %d==8:\n"
                "  r=cv2.dilate(a,k,borderType=cv2.BORDER_CONSTANT,borderValue=0)\n"
                "else:\n"
                "  b=cv2.dilate((a==3).astype(n.uint8),k,borderType=cv2.BORDER_CONSTANT,borderValue=0)\n"
                "  r=n.where(b==1,3,a).astype(n.uint8)\n"
                "r.tofile('%s')\n",
                in.c_str(), h, w, 2 * a + 1, 2 * a + 1, depth, out.c_str());
  std::ofstream(script) << text;
  std::string result;
  if (pktest::RunTool(python + " " + script, &result) != 0) return {};
  std::vector<uint8_t> r(before.size());
  std::ifstream(out, std::ios::binary).read(reinterpret_cast<char*>(r.data()), std::streamsize(r.size()));
  return r;
}

}  // namespace

// The sweeps give the plain maximum over the window for every radius,
// including windows wider than the run and several lanes at once.
TEST(LineFilterMaxOverWindow, EqualsThePlainMaximum) {
  std::mt19937 random(7);
  std::vector<uint8_t> forward, backward;
  for (int a : {1, 2, 5, 17}) {
    for (int n : {1, 3, 10, 35, 100}) {
      const int lanes = 3;
      std::vector<uint8_t> data(size_t(n) * lanes);
      for (auto& v : data) v = uint8_t(random() % 4 == 0 ? random() % 256 : 0);
      std::vector<uint8_t> expected(data.size());
      for (int i = 0; i < n; ++i)
        for (int l = 0; l < lanes; ++l) {
          uint8_t m = 0;
          for (int j = std::max(0, i - a); j <= std::min(n - 1, i + a); ++j) m = std::max(m, data[size_t(j) * lanes + l]);
          expected[size_t(i) * lanes + l] = m;
        }
      PKLineFilter::MaxOverWindow(data.data(), n, lanes, lanes, a, forward, backward);
      EXPECT_EQ(data, expected) << "a " << a << " n " << n;
    }
  }
}

TEST_F(LineFilterTest, TheAreaIsTheBlocksGrownBy50OrTheSelectionInLayerPixels) {
  PKLayer* layer = AddLayer(2);
  PKLineFilter filter(page.doc.get());
  filter.SetTargetLayer(layer);
  EXPECT_EQ(filter.ComputeArea(), 0);  // no block: nothing to do
  Put(layer, 300, 600, 3);
  ASSERT_EQ(filter.ComputeArea(), 1);
  EXPECT_EQ(filter.GetWorkRect(), KxRect(206, 462, 562, 818));  // block 256..512 x 512..768, grown, cut
  EXPECT_EQ(filter.GetSelectionLayer(), nullptr);
  page.Select(KxRect(100, 120, 300, 400));
  ASSERT_EQ(filter.ComputeArea(), 1);
  EXPECT_EQ(filter.GetWorkRect(), KxRect(100, 120, 300, 400));
  EXPECT_EQ(filter.GetSelectionRect(), KxRect(100, 120, 300, 400));
  EXPECT_NE(filter.GetSelectionLayer(), nullptr);
}

// Grey and two-bit layers thickened by 3 pixels against cv2.dilate with a
// 7 x 7 square (black pixels spread over white and transparent ones).
TEST_F(LineFilterTest, ThickeningMatchesOpenCvDilationWithTheSameSquare) {
  const std::string python = Python();
  if (python.empty()) GTEST_SKIP() << "python3-opencv is not available";
  for (int depth : {8, 2}) {
    PKLayer* layer = AddLayer(depth);
    std::mt19937 random(depth);
    for (int i = 0; i < 900; ++i) {
      const int x = 40 + int(random() % 420), y = 40 + int(random() % 420);
      Put(layer, x, y, depth == 8 ? int(random() % 256) : int(1 + random() % 3));
    }
    page.doc->BackupLayer(layer);
    const KxRect whole(0, 0, 560, 560);
    const std::vector<uint8_t> before = Area(layer, whole);
    const std::vector<uint8_t> expected = OpenCvDilate(python, before, 560, 560, 3, depth);
    ASSERT_FALSE(expected.empty());
    PKLineFilter filter(page.doc.get());
    ASSERT_EQ(filter.ChangeLineWidth(layer, Thicken(3)), 1);
    const std::vector<uint8_t> after = Area(layer, whole);
    int differ = 0;
    for (size_t i = 0; i < after.size(); ++i) differ += after[i] != expected[i];
    EXPECT_EQ(differ, 0) << "depth " << depth;
    page.doc->RemoveLayer(layer, 1);
  }
}

// A single ink pixel of 200 becomes a 3 x 3 square of 200; a darker
// neighbour keeps its own value.
TEST_F(LineFilterTest, GreyThickeningByOnePixelKeepsDarkerNeighbours) {
  PKLayer* layer = AddLayer(8);
  Put(layer, 100, 100, 200);
  Put(layer, 101, 100, 250);
  page.doc->BackupLayer(layer);
  PKLineFilter filter(page.doc.get());
  ASSERT_EQ(filter.ChangeLineWidth(layer, Thicken(1)), 1);
  for (int y = 98; y <= 102; ++y)
    for (int x = 98; x <= 103; ++x) {
      int expected = 0;
      if (x >= 100 && x <= 102 && y >= 99 && y <= 101) expected = 250;  // around the 250
      else if (x >= 99 && x <= 101 && y >= 99 && y <= 101) expected = 200;
      EXPECT_EQ(PixelValue(layer, x, y), expected) << x << "," << y;
    }
}

// Thickening is one named undo step over exactly the changed pixels; the
// selection limits it, and a line at the edge of the image's blocks spreads
// into the never-created block beside it.
TEST_F(LineFilterTest, ThickeningKeepsToTheSelectionSpreadsIntoNewBlocksAndUndoesExactly) {
  PKLayer* layer = AddLayer(2);
  for (int y = 100; y < 200; ++y) Put(layer, 254, y, 3);
  for (int y = 100; y < 200; ++y) Put(layer, 150, y, 2);  // white: not a line, gets covered only
  page.doc->BackupLayer(layer);
  KxVOffscreen* image = layer->GetImage();
  ASSERT_FALSE(image->GetBlockExist(300, 150));
  page.Select(KxRect(0, 0, 258, 150));
  const std::string before = Pixels(layer);
  PKLineFilter filter(page.doc.get());
  ASSERT_EQ(filter.ChangeLineWidth(layer, Thicken(3)), 1);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(LastStepName(), "图像补正:线宽修正");
  EXPECT_TRUE(image->GetBlockExist(257, 120));
  EXPECT_EQ(PixelValue(layer, 257, 120), 3);  // in the new block, inside the selection
  EXPECT_EQ(PixelValue(layer, 251, 120), 3);
  EXPECT_EQ(PixelValue(layer, 250, 120), 0);  // beyond the square
  EXPECT_EQ(PixelValue(layer, 255, 170), 0);  // outside the selection
  EXPECT_EQ(PixelValue(layer, 150, 120), 2);  // white stays where no black reaches
  const std::string after = Pixels(layer);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Pixels(layer), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Pixels(layer), after);
}

// Thinning by a width peels the lines' edges, inside the selection only;
// the step undoes exactly.
TEST_F(LineFilterTest, ThinningPeelsLinesInsideTheSelectionOnly) {
  PKLayer* layer = AddLayer(2);
  for (int y = 100; y < 120; ++y)
    for (int x = 100; x < 400; ++x) Put(layer, x, y, 3);
  page.doc->BackupLayer(layer);
  const std::string before = Pixels(layer);
  // Two selected parts with an unselected gap between them inside their bounds.
  page.Select(KxRect(0, 0, 180, 1600));
  page.Select(KxRect(320, 0, 500, 1600));
  PKCommandSettingsDataFilterLineVolume s;
  s.vector = 0;
  s.method = 1;
  s.thinWidth = 3 * kPixelMm;
  PKLineFilter filter(page.doc.get());
  ASSERT_EQ(filter.ChangeLineWidth(layer, s), 1);
  EXPECT_EQ(PixelValue(layer, 150, 100), 0);  // the top rows peeled inside
  EXPECT_EQ(PixelValue(layer, 150, 119), 0);
  EXPECT_EQ(PixelValue(layer, 350, 100), 0);
  EXPECT_EQ(PixelValue(layer, 150, 110), 3);  // the middle stays
  EXPECT_EQ(PixelValue(layer, 250, 100), 3);  // in the gap: as it was
  EXPECT_EQ(PixelValue(layer, 250, 119), 3);
  EXPECT_LT(CountSet(layer), 300 * 20);
  EXPECT_EQ(LastStepName(), "图像补正:线宽修正");
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Pixels(layer), before);
}

// Widths below half a pixel, the ratio and fixed-width methods on a raster
// layer and a line edit that changes nothing leave no step.
TEST_F(LineFilterTest, RunsThatChangeNothingLeaveNoStep) {
  PKLayer* layer = AddLayer(2);
  Put(layer, 100, 100, 3);
  page.doc->BackupLayer(layer);
  PKLineFilter filter(page.doc.get());
  Thicken s(0);
  s.thickenWidth = 0.4 * kPixelMm;
  EXPECT_EQ(filter.ChangeLineWidth(layer, s), 0);
  for (int method : {2, 3, 4}) {
    s.method = method;
    EXPECT_EQ(filter.ChangeLineWidth(layer, s), 0) << method;
  }
  // A square of ink and a dot far from it: joining finds no gap to close.
  for (int y = 300; y < 340; ++y)
    for (int x = 300; x < 340; ++x) Put(layer, x, y, 3);
  page.doc->BackupLayer(layer);
  PKCommandSettingsDataFilterModifyLine edit;
  edit.vector = 0;
  edit.smoothing = 0;
  const std::string before = Pixels(layer);
  EXPECT_EQ(filter.ModifyLines(layer, edit), 0);
  EXPECT_EQ(Pixels(layer), before);
  EXPECT_EQ(Steps(), 0);
}

// A jagged edge is smoothed by line edit as one named step, undone exactly.
TEST_F(LineFilterTest, RasterLineEditSmoothsAJagAsOneStep) {
  PKLayer* layer = AddLayer(2);
  for (int y = 300; y < 340; ++y)
    for (int x = 300; x < 340; ++x) Put(layer, x, y, 3);
  Put(layer, 340, 320, 3);  // a one-pixel bump on the right edge
  page.doc->BackupLayer(layer);
  const std::string before = Pixels(layer);
  PKCommandSettingsDataFilterModifyLine edit;
  edit.vector = 0;
  edit.joining = 0;
  edit.rasterSmoothStrength = 1;
  PKLineFilter filter(page.doc.get());
  ASSERT_EQ(filter.ModifyLines(layer, edit), 1);
  EXPECT_EQ(PixelValue(layer, 340, 320), 0);
  EXPECT_EQ(LastStepName(), "图像补正:线编辑");
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Pixels(layer), before);
}

namespace {

// Straight strokes (vector units) with a pressure sample every 100 units,
// drawn into the layer's image.
void AddStrokes(PKLayer* layer, const std::vector<std::array<int, 4>>& lines) {
  auto* vector = dynamic_cast<PKVector*>(layer->GetVectorData());
  ASSERT_NE(vector, nullptr);
  _VSTROKEHEADER header{};
  header.drawFlags = 1;
  header.color = 0xFF000000u;
  header.pen.tipRatio = 1.0f;
  header.pen.tipSize = 16.0f;
  for (const auto& l : lines) {
    const float length = float(std::hypot(double(l[2] - l[0]), double(l[3] - l[1])));
    std::vector<_VVPRESSURE> pressures;
    for (float at = 0; at < length; at += 100) pressures.push_back(_VVPRESSURE{1.0f, 1.0f, 0.0f, at});
    pressures.push_back(_VVPRESSURE{1.0f, 1.0f, 0.0f, length});
    const _VCURVE piece[1] = {{l[0], l[1], (l[0] + l[2]) / 2, (l[1] + l[3]) / 2, l[2], l[3], length, 0,
                               int32_t(pressures.size()), 0}};
    ASSERT_NE(vector->DataBase().AddStroke(piece, 1, pressures.data(), int(pressures.size()), header), 0);
  }
  KxVOffscreen* image = layer->GetImage();
  vector->Draw(image, vector->InitDrawRequest(layer->GetPosition(), image->GetRect(), nullptr, 1, false));
}

int StrokeCount(PKLayer* layer) {
  PKVectorPacket& store = dynamic_cast<PKVector*>(layer->GetVectorData())->DataBase().Store();
  int n = 0;
  for (int s = store.GetFirstStroke(); s != 0; s = store.NextStroke(s)) ++n;
  return n;
}

}  // namespace

// Line edit with only joining on merges two strokes whose ends nearly meet
// (the strength times 10 in vector units); dust removal deletes a stroke
// shorter than its size. Each is one step that undo follows.
TEST_F(LineFilterTest, VectorLineEditJoinsStrokesAndDustRemovalDeletesShortOnes) {
  PKLayer* layer = AddLayer(2, kLayerVector);
  ASSERT_NO_FATAL_FAILURE(AddStrokes(layer, {{800, 800, 2400, 800}, {2460, 800, 4000, 800}}));
  PKCommandSettingsDataFilterModifyLine edit;
  edit.smoothing = 0;
  edit.vectorJoinStrength = 3;  // 30 units: the 60-unit gap stays
  PKLineFilter filter(page.doc.get());
  EXPECT_EQ(filter.ModifyLines(layer, edit), 0);
  EXPECT_EQ(StrokeCount(layer), 2);
  edit.vectorJoinStrength = 10;  // 100 units
  ASSERT_EQ(filter.ModifyLines(layer, edit), 1);
  EXPECT_EQ(StrokeCount(layer), 1);
  EXPECT_EQ(LastStepName(), "图像补正:线编辑");
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(StrokeCount(layer), 2);

  ASSERT_NO_FATAL_FAILURE(AddStrokes(layer, {{6000, 6000, 6010, 6000}}));
  const int steps = Steps();
  EXPECT_EQ(filter.RemoveVectorDust(layer, 0.1), 0);  // 19 units
  EXPECT_EQ(StrokeCount(layer), 2);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(LastStepName(), "图像补正:去除杂点");
}

// Line width on a vector layer changes the strokes' width, draws them anew
// into the layer and is one step that undo and redo follow.
TEST_F(LineFilterTest, VectorLineWidthWidensTheStrokesAsOneStep) {
  PKLayer* layer = AddLayer(2, kLayerVector);
  auto* vector = dynamic_cast<PKVector*>(layer->GetVectorData());
  ASSERT_NE(vector, nullptr);
  _VSTROKEHEADER header{};
  header.drawFlags = 1;
  header.color = 0xFF000000u;
  header.pen.tipRatio = 1.0f;
  header.pen.tipSize = 16.0f;
  // One straight piece with a pressure sample every 100 units.
  std::vector<_VVPRESSURE> pressures;
  for (int at = 0; at <= 3200; at += 100) pressures.push_back(_VVPRESSURE{1.0f, 1.0f, 0.0f, float(at)});
  const _VCURVE line[1] = {{800, 800, 2400, 800, 4000, 800, 3200.0f, 0, int32_t(pressures.size()), 0}};
  ASSERT_NE(vector->DataBase().AddStroke(line, 1, pressures.data(), int(pressures.size()), header), 0);
  KxVOffscreen* image = layer->GetImage();
  vector->Draw(image, vector->InitDrawRequest(layer->GetPosition(), image->GetRect(), nullptr, 1, false));
  const long thin = CountSet(layer);
  ASSERT_GT(thin, 0);
  PKCommandSettingsDataFilterLineVolume s;
  s.method = 4;
  s.fixedWidth = 0.5;  // 94.5 vector units: about 12 pixels
  PKLineFilter filter(page.doc.get());
  ASSERT_EQ(filter.ChangeLineWidth(layer, s), 1);
  const long wide = CountSet(layer);
  EXPECT_GT(wide, thin * 3);
  EXPECT_EQ(LastStepName(), "图像补正:线宽修正");
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(CountSet(layer), thin);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(CountSet(layer), wide);
}
