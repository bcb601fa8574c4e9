// Stream lines in the running program: Filter > stream lines previews them in
// a work layer above the current layer and shows their page in the property
// palette; a changed count redraws the preview, "再生成" gives a new pattern,
// the layer page's OK draws the lines into the layer as one undo step with the
// filter attached, Cancel leaves the page as it was. In the mode that draws
// the row's shift, a drag on the page bends the row.
#include <memory>
#include <vector>

#include "PaletteInkPageApp.h"
#include "PKAppCommandHost.h"
#include "PKBitmapLayer.h"
#include "PKCommandContext.h"
#include "PKCommandTable.h"
#include "PKFilter.h"
#include "PKFilterControl.h"
#include "PKFilterStreamLine.h"
#include "PKFilterStreamLineCommand.h"
#include "PKPageDocument.h"
#include "PKToolPaletteWindows.h"
#include "PKUndoManager.h"
#include "PKWPropertyContainerDlg.h"
#include "PKWPropertyLayerDlg.h"
#include "PKWPropertyPalette.h"
#include "PKWPropertyView.h"
#include "PKWStreamLineDlg.h"
#include "win32/user.h"

namespace {

using namespace PKTOOL;

class StreamLinePageApp : public apptest::PaletteInkPageApp {
protected:
  void SetUp() override {
    OpenWithPalette("stream");
    if (HasFatalFailure()) return;
    kept = GetLastUsedStreamLine();
    // A short row of horizontal strokes round the middle of the 400 x 300 page.
    _STREAMLINE_DATA& used = GetLastUsedStreamLine();
    SetStreamLineDefaults(used);
    used.LineCount = 4;
    used.LineLength = 8.0;
    used.CenterLength = 1.0;
    used.LineWidth = 0.25;
  }
  void TearDown() override {
    GetLastUsedStreamLine() = kept;
    PaletteInkPageApp::TearDown();
  }
  // The stream-line page the palette shows; null when none.
  PKWStreamLineDlg* LinePage() const { return TabPage<PKWStreamLineDlg>(PKWPropertyLayerDlg::kPageStream); }
  void Click(int id) const {
    HWND page = LinePage()->GetHandle();
    ::SendMessageA(page, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)::GetDlgItem(page, id));
  }
  void Type(int id, const char* text) const {
    HWND page = LinePage()->GetHandle();
    ::SetWindowTextA(::GetDlgItem(page, id), text);
    ::SendMessageA(page, WM_COMMAND, MAKELONG(id, EN_KILLFOCUS), (LPARAM)::GetDlgItem(page, id));
  }
  // The layer's pixels, one byte each.
  static std::vector<int> Pixels(PKLayer* layer) {
    std::vector<int> out;
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) {
        image->MoveCursor(x, y);
        out.push_back(image->Get8BitColor());
      }
    return out;
  }
  static long InkSum(PKLayer* layer) { return PaletteInkPageApp::InkSum(layer, 1); }
  PKBitmapLayer* WorkLayer() const {
    PKWStreamLineDlg* page = LinePage();
    return page && page->GetFilter() ? page->GetFilter()->GetTargetLayer() : nullptr;
  }

  _STREAMLINE_DATA kept{};
};

TEST_F(StreamLinePageApp, TheMenuShowsThePageMoreStrokesRedrawAndOkDrawsIntoTheLayerAsOneStep) {
  const int layers = doc->GetActiveLayerArray()->GetCount();
  const int steps = doc->GetUndoManager()->GetUndoCount();
  const long before = InkSum(ink);
  ASSERT_EQ(window->OnCommand(kCmdFilterStreamLine), 1);
  Pump();
  PKWStreamLineDlg* page = LinePage();
  ASSERT_NE(page, nullptr) << "the property palette shows no stream-line page";
  EXPECT_TRUE(::IsWindowVisible(page->GetHandle()));
  PKBitmapLayer* work = WorkLayer();
  ASSERT_NE(work, nullptr);
  EXPECT_NE(work, ink);
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), layers + 1) << "no work layer above the current layer";
  EXPECT_FALSE(ink->IsVisible());
  char width[32] = {};
  ::GetDlgItemTextA(page->GetHandle(), 1077, width, sizeof width);
  EXPECT_STREQ(width, "0.25 mm") << "the width field does not show the width as stored";
  // The row stands in the middle of the view, its handle with it.
  PKFilterStreamLine* filter = page->GetFilter();
  EXPECT_GT(filter->settings.CenterX, 0);
  EXPECT_GT(filter->settings.CenterY, 0);
  EXPECT_EQ(doc->GetFilterControl()->GetHandlePoint(0).x, filter->settings.CenterX);
  EXPECT_EQ(page->IsChanged(), 0);
  const long four = InkSum(work);
  EXPECT_GT(four, before) << "no preview in the work layer";
  // Twelve strokes typed into the count field redraw the preview.
  Type(1342, "12");
  EXPECT_EQ(filter->settings.LineCount, 12);
  EXPECT_EQ(page->IsChanged(), 1);
  const long twelve = InkSum(work);
  EXPECT_GT(twelve, four) << "the added strokes were not drawn";
  // "再生成" twice: two new patterns.
  std::vector<std::vector<int>> patterns{Pixels(work)};
  std::vector<uint32_t> seeds{filter->settings.RandomBase};
  filter->settings.LengthCheck = 1;
  filter->settings.DisturbLength = 1.0;  // the seed shows in the lengths
  for (int i = 0; i < 2; ++i) {
    Click(PKWStreamLineDlg::kRegenerateButton);
    patterns.push_back(Pixels(work));
    seeds.push_back(filter->settings.RandomBase);
  }
  EXPECT_NE(seeds[1], seeds[0]);
  EXPECT_NE(seeds[2], seeds[1]);
  EXPECT_NE(patterns[1], patterns[0]);
  EXPECT_NE(patterns[2], patterns[1]);
  const std::vector<int> shown = patterns.back();
  // OK: the lines go into the layer as one step, the layer keeps them.
  PressLayerPageButton(PKWPropertyChildDlg::kDecideButton);
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), layers);
  EXPECT_TRUE(ink->IsVisible());
  EXPECT_EQ(LinePage(), nullptr);
  EXPECT_EQ(Pixels(ink), shown) << "the layer does not hold what the preview showed";
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1);
  PKFilter* attached = static_cast<PKBitmapLayer*>(ink)->GetEffectLine();
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(attached->GetKind(), uint32_t(PKFilter::kStreamLine));
  EXPECT_EQ(GetLastUsedStreamLine().LineCount, 12) << "OK keeps the settings for the next time";
  EXPECT_EQ(GetLastUsedStreamLine().RandomBase, seeds.back());
  // The menu on that layer shows its own pattern again.
  ASSERT_EQ(window->OnCommand(kCmdFilterStreamLine), 1);
  Pump();
  ASSERT_NE(LinePage(), nullptr);
  EXPECT_EQ(LinePage()->GetFilter()->settings.RandomBase, seeds.back());
  PressLayerPageButton(PKWPropertyChildDlg::kCancelButton);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1);
  doc->Undo();
  EXPECT_EQ(InkSum(doc->GetCurrentLayer()), before);
}

TEST_F(StreamLinePageApp, CancelTakesTheWorkLayerAwayAndChangesNothing) {
  const int layers = doc->GetActiveLayerArray()->GetCount();
  const int steps = doc->GetUndoManager()->GetUndoCount();
  const long before = InkSum(ink);
  ASSERT_EQ(window->OnCommand(kCmdFilterStreamLine), 1);
  Pump();
  PKWStreamLineDlg* page = LinePage();
  ASSERT_NE(page, nullptr);
  Type(1077, "1.0");
  EXPECT_DOUBLE_EQ(page->GetFilter()->settings.LineWidth, 1.0);
  // The 600-dpi layer may oversample.
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page->GetHandle(), PKWStreamLineDlg::kOverSamplingCheck)));
  PressLayerPageButton(PKWPropertyChildDlg::kCancelButton);
  EXPECT_EQ(LinePage(), nullptr);
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), layers);
  EXPECT_TRUE(ink->IsVisible());
  EXPECT_EQ(InkSum(ink), before);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps);
  EXPECT_EQ(static_cast<PKBitmapLayer*>(ink)->GetEffectLine(), nullptr);
  EXPECT_DOUBLE_EQ(GetLastUsedStreamLine().LineWidth, 0.25) << "Cancel kept the changed settings";
}

// The recorded step, run outside playback, opens the page with its own
// settings (they become the last-used ones).
TEST_F(StreamLinePageApp, TheRecordedStepOpensThePageWithItsSettings) {
  PKFilterStreamLineCommand command;
  PKFilterStreamLineCommandSettingsData* record = command.GetSettingsData();
  ASSERT_NE(record, nullptr);
  record->data = GetLastUsedStreamLine();
  record->data.LineCount = 17;
  PKCommandContext context;
  context.document = doc;
  context.window = PKTOOL::PKAppCommandHost::HandleOf(window);
  EXPECT_EQ(command.Execute(&context), 1);
  Pump();
  PKWStreamLineDlg* page = LinePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetFilter()->settings.LineCount, 17);
  char text[32] = {};
  ::GetDlgItemTextA(page->GetHandle(), 1342, text, sizeof text);
  EXPECT_EQ(std::string(text).substr(0, 2), "17");
  PressLayerPageButton(PKWPropertyChildDlg::kCancelButton);
  EXPECT_EQ(LinePage(), nullptr);
}

// The third mode button hands the page's presses to the row: a press 3 mm
// along the strokes shifts the row there; with the hand a press shifts nothing.
TEST_F(StreamLinePageApp, TheDrawingPositionButtonLetsAPressOnThePageShiftTheRow) {
  ASSERT_EQ(window->OnCommand(kCmdFilterStreamLine), 1);
  Pump();
  PKWStreamLineDlg* page = LinePage();
  ASSERT_NE(page, nullptr);
  PKFilterStreamLine* filter = page->GetFilter();
  PKFilterControl* control = doc->GetFilterControl();
  const KxPoint centre(filter->settings.CenterX, filter->settings.CenterY);
  const int push = int(3.0 / 25.4 * 600);
  const struct {
    int button;
    int32_t mode;
    double shift;
  } cases[] = {{PKWStreamLineDlg::kHandButton, PKFilterStreamLine::kEditHand, 0.0},
               {PKWStreamLineDlg::kMoveDrawingButton, PKFilterStreamLine::kEditMoveDrawing, 3.0}};
  for (const auto& c : cases) {
    Click(c.button);
    EXPECT_EQ(filter->GetEditMode(), c.mode);
    const std::vector<int> before = Pixels(WorkLayer());
    control->OnPointerDown(KxPoint(centre.x + push, centre.y), 0);
    control->OnPointerUp(KxPoint(centre.x + push, centre.y), 0);
    Pump();
    EXPECT_NEAR(filter->settings.LagTable[0], c.shift, 0.1) << c.button;
    EXPECT_EQ(Pixels(WorkLayer()) != before, c.shift > 0) << c.button;
    EXPECT_EQ(filter->settings.CenterX, centre.x) << "the row's centre stays";
  }
  PressLayerPageButton(PKWPropertyChildDlg::kCancelButton);
}

}  // namespace
