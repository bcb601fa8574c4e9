// The colour pick tool: a click samples the visible layers from the top (or
// the current layer alone), selects black, white or transparent in the
// colour set and hands a grey's density to the colour palette; a screen tone
// under the pointer is picked as the further colour.
#include <gtest/gtest.h>

#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKColorPickParam.h"
#include "PKColorPickTool.h"
#include "PKLayerArray.h"
#include "PKToolAppHost.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

// The application's side: the colour set's choices and the colour palette.
struct PickHost : PKToolAppHost {
  void GetColorChoice(int kind, uint32_t& color, int& selected, int& available) const override {
    color = 0;
    selected = kind == chosen;
    available = kind != 47 + 3 || furtherOffered;
  }
  void SelectColorChoice(int kind) override { chosen = kind; }
  void TakePickedGrey(int density, int final) override {
    greys.push_back(density);
    lastFinal = final;
  }
  int chosen = 0;
  int furtherOffered = 1;
  int lastFinal = -1;
  std::vector<int> greys;
};

class ColorPickToolTest : public ToolViewTest {
protected:
  void SetUp() override {
    ToolViewTest::SetUp();
    wiring = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.toolApp = &app; }));
  }
  void TearDown() override {
    wiring.reset();
    ToolViewTest::TearDown();
  }
  // From the bottom: the paper, "grey" (8-bit) with 40 % grey over
  // (100, 100)-(300, 300), "black" with solid black over (200, 200)-(400, 400)
  // and a tone layer with dots over (500, 500)-(600, 600); "grey" is current.
  pwtest::TestPageWindow& OpenLayers() {
    PKPageDocument* doc = new PKPageDocument;
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    doc->GetLayers().InsertLayer(CreateLayer(kLayerRaster, -1, doc->GetPageInfo()), 1, 0);
    PKLayer* grey = doc->AddLayer(0, 0, 8, 600.0, nullptr, kLayerRaster, -1);
    Paint(grey->GetImage(), KxRect(100, 100, 300, 300), 102);
    doc->GetLayers().InsertLayer(grey, 1, -1);
    PKLayer* black = doc->AddLayer(0, 0, 8, 600.0, nullptr, kLayerRaster, -1);
    black->GetImage()->RectFill(KxRect(200, 200, 400, 400), 0, 0xFF000000u);
    doc->GetLayers().InsertLayer(black, 1, -1);
    tone = doc->AddLayer(0, 0, 8, 600.0, nullptr, kLayerTone, -1);
    if (tone && tone->GetImage()) tone->GetImage()->RectFill(KxRect(500, 500, 600, 600), 0, 0xFF000000u);
    if (tone) doc->GetLayers().InsertLayer(tone, 1, -1);
    doc->GetLayers().SetCurrentLayer(1, 0, 0);
    pwtest::TestPageWindow& w = Open(doc);
    tool.SetParam(&param);
    host.tool = &tool;
    toolHost.selected = &tool;
    return w;
  }
  // An 8-bit image's density over the rectangle.
  static void Paint(KxVOffscreen* image, const KxRect& r, uint8_t density) {
    image->RectFill(r, 0, 0xFF000000u);
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        image->MoveCursor(x, y);
        image->Set8BitColor(density);
      }
  }
  void ClickAt(pwtest::TestPageWindow& w, int x, int y) {
    const KxPoint p = w.view.PageToWindowPoint(x, y);
    w.view.OnLButtonDown(p.x, p.y, 0);
    w.view.OnLButtonUp(p.x, p.y);
  }

  PickHost app;
  std::unique_ptr<PKServicesScope> wiring;
  PKColorPickParam param;
  PKColorPickTool tool;
  PKLayer* tone = nullptr;
};

TEST_F(ColorPickToolTest, AClickOnAGreyPicksItsDensityAndBlackAsTheDrawingColour) {
  pwtest::TestPageWindow& w = OpenLayers();
  struct Case {
    int allLayers, pickColor, x, y;
    int chosen;   // colour set choice: 47 black, 49 transparent
    int density;  // 0: the colour palette is not told
  } cases[] = {
      // All layers, no conversion: the densest sample wins (the grey's alpha).
      {1, 0, 150, 150, 47, 102},
      {1, 0, 250, 250, 47, 255},   // the black over the grey
      {1, 0, 700, 700, 49, 0},     // nothing there: transparent
      // Conversion of colour and opacity into a grey: black ink at 40 %.
      {1, 1, 150, 150, 47, 102},
      {1, 1, 250, 250, 47, 255},
      {1, 1, 700, 700, 49, 0},
      // The current layer alone sees the grey under the black.
      {0, 0, 250, 250, 47, 102},
      {0, 1, 250, 250, 47, 102},
  };
  for (const Case& c : cases) {
    param.allLayers = c.allLayers;
    param.pickColor = c.pickColor;
    app.greys.clear();
    app.chosen = 0;
    ClickAt(w, c.x, c.y);
    SCOPED_TRACE(testing::Message() << "all " << c.allLayers << " convert " << c.pickColor << " at " << c.x);
    EXPECT_EQ(app.chosen, c.chosen);
    EXPECT_NEAR(tool.GetLastResult().density, c.density, 3);
    if (c.density) {
      ASSERT_FALSE(app.greys.empty());
      EXPECT_NEAR(app.greys.back(), c.density, 3);
      EXPECT_EQ(app.lastFinal, 1) << "the release ends the pick";
    } else {
      EXPECT_TRUE(app.greys.empty());
    }
  }
}

TEST_F(ColorPickToolTest, AToneUnderThePointerIsPickedAsTheFurtherColour) {
  pwtest::TestPageWindow& w = OpenLayers();
  ASSERT_NE(tone, nullptr);
  param.allLayers = 1;
  param.pickTone = 1;
  ClickAt(w, 550, 550);
  ASSERT_NE(tool.GetPickedTone(), nullptr);
  EXPECT_EQ(tool.GetPickedTone()->GetId(), tone->GetId());
  EXPECT_EQ(app.chosen, 47 + 3);
  // Without the further colour in the set the pick is black.
  app.furtherOffered = 0;
  ClickAt(w, 550, 550);
  EXPECT_EQ(app.chosen, 47);
  // Off the tone the grey below is picked as before.
  app.furtherOffered = 1;
  ClickAt(w, 150, 150);
  EXPECT_EQ(tool.GetPickedTone(), nullptr);
  EXPECT_EQ(app.chosen, 47);
  EXPECT_NEAR(tool.GetLastResult().density, 102, 1);
}

TEST_F(ColorPickToolTest, TheOptionCommandTogglesAllLayers) {
  OpenLayers();
  param.allLayers = 1;
  EXPECT_EQ(tool.OnToolCommand(PKColorPickTool::kCmdToggleAllLayers), 0);
  EXPECT_EQ(param.allLayers, 0);
  EXPECT_EQ(tool.OnToolCommand(PKColorPickTool::kCmdToggleAllLayers), 0);
  EXPECT_EQ(param.allLayers, 1);
  EXPECT_EQ(tool.OnToolCommand(1), 1);
}

}  // namespace
}  // namespace tooltest
