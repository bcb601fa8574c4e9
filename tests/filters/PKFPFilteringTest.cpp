// The framework's block access and its filtering run: rasters packed and unpacked, the
// filter area and mask from the selection, the block list, passes that start again from
// the snapshot, abort and the layer put back whenever a run is not finished.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "FPTestPage.h"
#include "KxProgressBar.h"
#include "PKFPFiltering.h"
#include "PKFPRaster.h"
#include "qzw/qzAbort.h"
#include "win32/user.h"

using namespace fptest;

namespace {

// Inverts each pixel of the area in the depth's range and notes the blocks it touched.
class InvertFiltering : public PKFPFiltering {
 public:
  void FilterBlock(PKFPBlockImage& view) override { Invert(view, nullptr); }
  void FilterMaskedBlock(PKFPBlockImage& view, PKFPBlockImage& mask) override { Invert(view, &mask); }
  int m_top = 255;
  int m_calls = 0;

 private:
  void Invert(PKFPBlockImage& view, PKFPBlockImage* mask) {
    ++m_calls;
    const int top = view.GetBlockDepth() == 1 ? 1 : view.GetBlockDepth() == 2 ? 3 : m_top;
    const KxRect& a = view.GetArea();
    for (int y = a.top; y < a.bottom; ++y)
      for (int x = a.left; x < a.right; ++x)
        if (!mask || *mask->PixelAt(x, y)) *view.PixelAt(x, y) = uint8_t(top - *view.PixelAt(x, y));
  }
};

int Inverted(int depth, int v) { return depth == 1 ? 1 - v : depth == 2 ? 3 - v : 255 - v; }

TEST(FPRaster, PackAndUnpackRoundTripAndClear) {
  uint8_t packed[2] = {0xB4, 0x1E};  // 1011 0100, 0001 1110
  PKFPRaster one;
  one.Init(packed, 16, 1, 2, 1);
  uint8_t wide[16] = {};
  PKFPRaster bytes;
  bytes.Init(wide, 16, 1, 16, 8);
  bytes.ExpandFromBlock(0, 0, one, 0, 0, 16, 1);
  const uint8_t bits[16] = {1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(wide[i], bits[i]) << i;
  uint8_t back[2] = {};
  PKFPRaster out;
  out.Init(back, 16, 1, 2, 1);
  out.PackFrom(0, 0, bytes, 0, 0, 16, 1);
  EXPECT_EQ(back[0], 0xB4);
  EXPECT_EQ(back[1], 0x1E);
  // Two bits: fields from the top bits down.
  uint8_t two = 0x1B;  // 00 01 10 11
  PKFPRaster r2;
  r2.Init(&two, 4, 1, 1, 2);
  bytes.ExpandFromBlock(0, 0, r2, 0, 0, 4, 1);
  EXPECT_EQ(std::vector<uint8_t>(wide, wide + 4), (std::vector<uint8_t>{0, 1, 2, 3}));

  for (int depth : {1, 2, 8, 24, 32}) {
    PKFPRasterImage image;
    image.Allocate(5, 3, depth);
    std::memset(image.GetData(), 0x5A, size_t(image.GetStride()) * 3);
    image.Clear();
    const uint8_t* p = image.Row(2);
    if (depth == 24) EXPECT_EQ(p[14], 255);
    else if (depth == 32) EXPECT_EQ(reinterpret_cast<const uint32_t*>(p)[4], 0x00FFFFFFu);
    else EXPECT_EQ(p[0], 0) << depth;
  }
}

TEST(FPRaster, WholeImageCopyCoversWholeBlocks) {
  pktest::EnsurePool();
  PKFPOffscreen offscreen;
  offscreen.Create(300, 10, 1, 600);
  {
    KxVOffscreenAutoLock lock(offscreen.GetImage(), 1);
    offscreen.GetImage()->MoveCursor(299, 9);
    offscreen.GetImage()->Set1BitColor(1);
  }
  PKFPOffscreenImage copy;
  copy.LoadFrom(offscreen, 1);
  EXPECT_EQ(copy.GetWidth(), 512);
  EXPECT_EQ(copy.GetHeight(), 256);
  EXPECT_EQ(copy.GetBits(), 8);
  EXPECT_EQ(copy.Row(9)[299], 1);
  EXPECT_EQ(copy.Row(9)[298], 0);
  EXPECT_EQ(copy.Row(200)[400], 0);
  EXPECT_EQ(offscreen.GetLockMode(), 0);
}

// A block view reaches its image through the holder's base: it switches the holder's lock
// for its life and puts the earlier mode back; deleting the holder through the base gives
// back the lock and the image it owns.
TEST(FPRaster, ABlockLocksThroughTheOffscreenBaseAndDeletingThroughItFreesTheImage) {
  pktest::EnsurePool();
  const uint32_t before = kxGetVirtualMemory()->GetUsedBlockCount();
  auto* offscreen = new PKFPOffscreen;
  std::unique_ptr<PKOffscreenClass> held(offscreen);
  offscreen->Create(300, 10, 8, 600);
  EXPECT_EQ(held->SetLockMode(1), 0);
  {
    PKFPBlock block(held.get(), 1, 1);
    EXPECT_EQ(held->GetLockMode(), 2);
    ASSERT_TRUE(block.HasPixels());
    EXPECT_EQ(block.GetArea(), KxRect(256, 0, 300, 10));
    block.Row(0)[0] = 7;
  }
  EXPECT_EQ(held->GetLockMode(), 1);
  EXPECT_EQ(held->SetLockMode(0), 1);
  EXPECT_EQ(FPTestPage::At(held->GetImage(), 256, 0), 7);
  EXPECT_GT(kxGetVirtualMemory()->GetUsedBlockCount(), before);
  held->SetLockMode(2);
  held.reset();
  EXPECT_EQ(kxGetVirtualMemory()->GetUsedBlockCount(), before);
}

struct FilteringTest : ::testing::TestWithParam<int> {};

TEST_P(FilteringTest, RunFiltersEveryPixelOfTheLayer) {
  const int depth = GetParam();
  FPTestPage page(depth);
  page.Paint();
  const std::vector<uint8_t> before = page.Pixels();
  PKFPFilterRecord record(page.doc.get(), page.layer);
  {
    InvertFiltering f;
    EXPECT_EQ(f.GetListedCount(), 9);
    EXPECT_FALSE(f.HasMask());
    ASSERT_EQ(f.Run(), 1);
    f.SetFinished(1);
  }
  const std::vector<uint8_t> after = page.Pixels();
  for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], Inverted(depth, before[i])) << i;
}

TEST_P(FilteringTest, EllipseSelectionFiltersOnlyTheSelectedPixels) {
  const int depth = GetParam();
  FPTestPage page(depth);
  page.Paint();
  page.SelectEllipse(KxRect(100, 120, 400, 300));
  KxRect bounds;
  ASSERT_TRUE(page.doc->GetSelectArea()->GetAreaRect(0, &bounds));
  const std::vector<uint8_t> before = page.Pixels();
  PKFPFilterRecord record(page.doc.get(), page.layer);
  {
    InvertFiltering f;
    EXPECT_TRUE(f.HasMask());
    const PKFPImageInfo& info = f.GetImageInfo();
    EXPECT_EQ(KxRect(info.left, info.top, info.right, info.bottom), bounds);
    EXPECT_EQ(bounds.left, 100);
    EXPECT_EQ(bounds.top, 120);
    EXPECT_EQ(f.GetListedCount(), 4);  // blocks (0,0), (1,0), (0,1), (1,1)
    ASSERT_EQ(f.Run(), 1);
    f.SetFinished(1);
  }
  const std::vector<uint8_t> after = page.Pixels();
  int changed = 0;
  for (int y = 0; y < FPTestPage::kHeight; ++y)
    for (int x = 0; x < FPTestPage::kWidth; ++x) {
      const size_t i = size_t(y) * FPTestPage::kWidth + x;
      const int expected = page.Selected(x, y) ? Inverted(depth, before[i]) : before[i];
      ASSERT_EQ(after[i], expected) << x << "," << y;
      changed += page.Selected(x, y);
    }
  EXPECT_GT(changed, 30000);
}

// A selection kept at half the layer's resolution: the mask is resampled to
// the layer by nearest neighbour, so layer pixel (x, y) is filtered where the
// selection's pixel (x / 2, y / 2) is selected.
TEST(Filtering, ASelectionAtAnotherResolutionIsResampledToTheLayer) {
  FPTestPage page;
  page.Paint();
  PKSelectArea* selection = page.doc->GetSelectArea();
  selection->CreateLayers(nullptr, page.doc.get(), FPTestPage::kWidth / 2, FPTestPage::kHeight / 2, 300.0);
  KxVOffscreen* mask = selection->GetLayer()->GetImage();
  ASSERT_EQ(mask->GetWidth(), FPTestPage::kWidth / 2);
  mask->RectFill(KxRect(10, 10, 60, 60), 0, 0xFF000000u);
  mask->RectFill(KxRect(100, 100, 151, 150), 0, 0xFF000000u);
  selection->UpdateBounds(KxRect(0, 0, FPTestPage::kWidth / 2, FPTestPage::kHeight / 2));
  const std::vector<uint8_t> before = page.Pixels();
  PKFPFilterRecord record(page.doc.get(), page.layer);
  {
    InvertFiltering f;
    ASSERT_TRUE(f.HasMask());
    const PKFPImageInfo& info = f.GetImageInfo();
    EXPECT_EQ(KxRect(info.left, info.top, info.right, info.bottom), KxRect(20, 20, 302, 300));
    ASSERT_EQ(f.Run(), 1);
    f.SetFinished(1);
  }
  const std::vector<uint8_t> after = page.Pixels();
  int changed = 0;
  for (int y = 0; y < FPTestPage::kHeight; ++y)
    for (int x = 0; x < FPTestPage::kWidth; ++x) {
      const size_t i = size_t(y) * FPTestPage::kWidth + x;
      const bool selected = FPTestPage::At(mask, x / 2, y / 2) != 0;
      ASSERT_EQ(after[i], selected ? Inverted(8, before[i]) : before[i]) << x << "," << y;
      changed += selected;
    }
  EXPECT_EQ(changed, 4 * (50 * 50 + 51 * 50));
}

INSTANTIATE_TEST_SUITE_P(Depths, FilteringTest, ::testing::Values(1, 2, 8));

TEST(Filtering, RectangleSelectionNeedsNoMaskAndAnEmptyAreaListsNothing) {
  FPTestPage page;
  page.Paint();
  page.Select(KxRect(260, 10, 270, 20));
  PKFPFilterRecord record(page.doc.get(), page.layer);
  {
    InvertFiltering f;
    EXPECT_FALSE(f.HasMask());
    EXPECT_EQ(f.GetListedCount(), 1);
    KxRect r(0, 0, 265, 15);
    EXPECT_TRUE(f.ClipToArea(r));
    EXPECT_EQ(r, KxRect(260, 10, 265, 15));
  }
  // A selection that lies off the layer clamps the area to nothing.
  FPTestPage off;
  off.layer->SetPosition(4000, 4000);
  PKFPFilterRecord record2(off.doc.get(), off.layer);
  InvertFiltering f;
  EXPECT_EQ(f.GetListedCount(), 0);
  EXPECT_EQ(f.Run(), 1);
  EXPECT_EQ(f.m_calls, 0);
}

TEST(Filtering, PreviewRestartsFromTheSnapshotAndAnUnfinishedFilteringPutsItBack) {
  FPTestPage page;
  page.Paint();
  const std::vector<uint8_t> before = page.Pixels();
  PKFPFilterRecord record(page.doc.get(), page.layer);
  {
    InvertFiltering f;
    f.PreviewStep();
    f.PreviewStep();
    EXPECT_EQ(f.GetDoneCount(), 2);
    EXPECT_EQ(page.At(0, 0), 255 - before[0]);
    // A changed parameter: the next step starts again from the snapshot.
    f.m_top = 100;
    f.RestartPreview();
    f.PreviewStep();
    EXPECT_EQ(f.GetDoneCount(), 1);
    EXPECT_EQ(page.At(300, 0), before[300]);  // block 1 went back to the snapshot
    EXPECT_EQ(page.At(0, 0), uint8_t(100 - before[0]));
    // The final run reuses the block the preview did and does the rest.
    const int calls = f.m_calls;
    ASSERT_EQ(f.Run(), 1);
    EXPECT_EQ(f.m_calls - calls, 8);
    EXPECT_EQ(page.At(599, 519), uint8_t(100 - before.back()));
  }
  // Not marked finished: the layer is as before.
  EXPECT_EQ(page.Pixels(), before);
}

int AbortNow() { return 1; }

TEST(Filtering, AbortAfterTheFirstBlockAnswers0AndTheLayerComesBack) {
  FPTestPage page;
  page.Paint();
  const std::vector<uint8_t> before = page.Pixels();
  PKFPFilterRecord record(page.doc.get(), page.layer);
  QZABORTPROC old = qzSetAbortProc(&AbortNow);
  {
    InvertFiltering f;
    EXPECT_EQ(f.Run(), 0);
    EXPECT_EQ(f.m_calls, 1);
    EXPECT_NE(page.Pixels(), before);
  }
  qzSetAbortProc(old);
  EXPECT_EQ(page.Pixels(), before);
}

}  // namespace

namespace {

TEST(Filtering, EscapeStopsARunAndTheLayerComesBack) {
  FPTestPage page;
  page.Paint();
  const std::vector<uint8_t> before = page.Pixels();
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  PKFPFilterRecord record(page.doc.get(), page.layer);
  {
    InvertFiltering f;
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(f.Run(), 0);
    EXPECT_EQ(f.m_calls, 1);
  }
  EXPECT_EQ(page.Pixels(), before);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, window, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));  // the key was taken
  DestroyWindow(window);
}

}  // namespace

namespace {

// The progress display's calls as the program's progress window would see them.
struct ProgressLog {
  static inline int creates = 0, steps = 0, ends = 0, open = 0, maximum = 0;
  static inline std::string title;
  static int Create(int n, const char* text) {
    ++creates;
    open = 1;
    maximum = n;
    title = text;
    return 1;
  }
  static void Step() { steps += open; }
  static void End() {
    ends += 1;
    open = 0;
  }
  ProgressLog() {
    creates = steps = ends = open = maximum = 0;
    KxProgressBar::SetCreateProc(&Create);
    KxProgressBar::SetStepProc(&Step);
    KxProgressBar::SetDestroyProc(&End);
  }
  ~ProgressLog() {
    KxProgressBar::SetCreateProc(nullptr);
    KxProgressBar::SetStepProc(nullptr);
    KxProgressBar::SetDestroyProc(nullptr);
  }
};

// Fails on its third block, as an image store out of memory would.
class FailingFiltering : public InvertFiltering {
 public:
  void FilterBlock(PKFPBlockImage& view) override {
    if (m_calls == 2) throw PKFPError(1);
    InvertFiltering::FilterBlock(view);
  }
};

class TitledProcess : public PKFPFilterProcess {
 public:
  TitledProcess() : PKFPFilterProcess("pkw", "test", 10999, 2) { PKFPCopyName(m_title, "Invert run"); }
  int GetDataFolder(char*, int) override { return 0; }
  int FileExists(const char*) override { return 0; }
  void DeleteFile(const char*) override {}
  int WriteFile(const PKFPParam&, const char*) override { return 0; }
  int ReadFile(PKFPParam&, const char*) override { return 0; }
  int ReadProgramFile(PKFPParam&, const char*) override { return 0; }
  HBITMAP LoadIcon() override { return nullptr; }
  uint32_t GetTime() override { return 0; }
  int ShowMessage(const char*, const char*) override { return 0; }
};

// However a run ends (all blocks, an abort, an exception), its progress display is
// opened once with the process's title and one step per block, and ended exactly once.
TEST(Filtering, TheProgressDisplayOfARunEndsOnceWhicheverWayTheRunEnds) {
  enum class End { kDone, kAbort, kThrow };
  struct Case {
    const char* name;
    End end;
    int steps;  // listed blocks: 9
  };
  for (const Case& c : {Case{"done", End::kDone, 9}, Case{"abort", End::kAbort, 1}, Case{"throw", End::kThrow, 2}}) {
    FPTestPage page;
    page.Paint();
    const std::vector<uint8_t> before = page.Pixels();
    ProgressLog log;
    TitledProcess process;
    PKFPFilterRecord record(page.doc.get(), page.layer);
    QZABORTPROC old = c.end == End::kAbort ? qzSetAbortProc(&AbortNow) : nullptr;
    {
      FailingFiltering failing;
      InvertFiltering plain;
      PKFPFiltering& f = c.end == End::kThrow ? static_cast<PKFPFiltering&>(failing) : plain;
      if (c.end == End::kThrow) {
        EXPECT_THROW(f.Run(), PKFPError) << c.name;
      } else {
        EXPECT_EQ(f.Run(), c.end == End::kDone ? 1 : 0) << c.name;
      }
    }
    if (c.end == End::kAbort) qzSetAbortProc(old);
    EXPECT_EQ(ProgressLog::creates, 1) << c.name;
    EXPECT_EQ(ProgressLog::maximum, 9) << c.name;
    EXPECT_EQ(ProgressLog::title, "Invert run") << c.name;
    EXPECT_EQ(ProgressLog::steps, c.steps) << c.name;
    EXPECT_EQ(ProgressLog::ends, 1) << c.name;
    EXPECT_EQ(ProgressLog::open, 0) << c.name;
    EXPECT_EQ(page.Pixels(), before) << c.name;  // not marked finished: the layer comes back
  }
}

}  // namespace
