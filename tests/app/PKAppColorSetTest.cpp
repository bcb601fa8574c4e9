#include "PKAppColorSet.h"

#include "KxString.h"
#include "PKColorSetHost.h"
#include "PKGuideLayer.h"
#include "gtest/gtest.h"
#include "win32/gdi.h"

using PKTOOL::PKAppColorSet;

namespace {

// The tool palette, page view, tone palette and palettes' buttons, as plain values.
class FakeHost : public PKTOOL::PKColorSetHost {
public:
  int GetSelectedToolKind() const override { return tool; }
  bool GradationUsesColorSetting() const override { return gradationUsesColors; }
  bool HasActiveLayerArray() const override { return hasArray; }
  const PKTOOL::PKLayer* GetCurrentLayer() const override { return hasLayer ? &layer : nullptr; }
  uint32_t GetLayerDrawingFlags(const PKTOOL::PKLayer*) const override { return flags; }
  bool TonePaletteExists() const override { return tonePalette; }
  bool HasCurrentTone() const override { return currentTone; }
  HBITMAP MakeCurrentTonePreview(KxString& name) override {
    name = "Dots 60";
    return CreateBitmap(8, 8, 1, 32, nullptr);
  }
  double GetDrawingColorGreyLevel() const override { return grey; }
  PKTOOL::PKLayer* CreateToneLayer() override {
    ++toneLayersMade;
    return makeToneLayer ? &layer : nullptr;
  }
  void UpdateActivePageViews() override { ++viewUpdates; }
  void RefreshColorButtons() override { ++colorRefreshes; }
  void RefreshToneButtons() override { ++toneRefreshes; }
  void RefreshToolOptions() override { ++optionRefreshes; }

  int tool = 15;
  bool gradationUsesColors = true;
  bool hasArray = true, hasLayer = true;
  uint32_t flags = 7;
  bool tonePalette = true, currentTone = true, makeToneLayer = true;
  double grey = 1.0;
  int toneLayersMade = 0, viewUpdates = 0, colorRefreshes = 0, toneRefreshes = 0, optionRefreshes = 0;
  PKTOOL::PKGuideLayer layer;
};

TEST(PKAppColorSetTest, StartsWithBlackOnWhiteAndTheDrawingColour) {
  PKAppColorSet set;
  EXPECT_EQ(set.GetCurrentIndex(), 0);
  EXPECT_EQ(set.GetColorAt(0), 0x00000000u);
  EXPECT_EQ(set.GetColorAt(1), 0x00ffffffu);
  EXPECT_EQ(set.GetCurrentColorKind(), 47);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(set.IsAvailable(i));
  EXPECT_TRUE(PKTOOL::IsColorChoiceKind(47));
  EXPECT_TRUE(PKTOOL::IsColorChoiceKind(50));
  EXPECT_FALSE(PKTOOL::IsColorChoiceKind(46));
  EXPECT_FALSE(PKTOOL::IsColorChoiceKind(51));
}

TEST(PKAppColorSetTest, WithoutAPageTheFirstThreeColoursAreOfferedAndTheCurrentStays) {
  FakeHost host;
  host.hasArray = false;
  PKAppColorSet set(&host);
  set.SelectColor(2);
  set.UpdateFromCurrentLayer();
  EXPECT_TRUE(set.IsAvailable(0) && set.IsAvailable(1) && set.IsAvailable(2));
  EXPECT_FALSE(set.IsAvailable(3)) << "no tone bitmap yet";
  EXPECT_EQ(set.GetCurrentIndex(), 2);
  EXPECT_GE(host.colorRefreshes, 2);
}

TEST(PKAppColorSetTest, LayerAndToolDecideWhatCanBeChosen) {
  const struct {
    const char* what;
    int tool;
    uint32_t flags;
    bool gradationUsesColors;
    bool expected[3];
  } cases[] = {
      {"all flags", 15, 7, true, {true, true, true}},
      {"drawing colour only", 15, 1, true, {true, false, false}},
      {"background and transparent", 16, 6, true, {false, true, true}},
      {"gradation without colour setting", 26, 1, false, {true, true, false}},
      {"gradation with colour setting", 26, 1, true, {true, false, false}},
      {"tool 42 has no background", 42, 7, true, {true, false, true}},
  };
  for (const auto& c : cases) {
    FakeHost host;
    host.tool = c.tool;
    host.flags = c.flags;
    host.gradationUsesColors = c.gradationUsesColors;
    PKAppColorSet set(&host);
    set.UpdateFromCurrentLayer();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(set.IsAvailable(i), c.expected[i]) << c.what << " index " << i;
  }
}

TEST(PKAppColorSetTest, AnUnavailableCurrentColourMovesToTheFirstAvailable) {
  FakeHost host;
  PKAppColorSet set(&host);
  set.SelectColor(2);  // transparent
  host.flags = 1;      // the layer now allows the drawing colour only
  set.UpdateFromCurrentLayer();
  EXPECT_EQ(set.GetCurrentIndex(), 0);
  host.flags = 0;
  set.SelectColor(1);
  set.UpdateFromCurrentLayer();
  EXPECT_EQ(set.GetCurrentIndex(), 1) << "nothing available: the index stays";
}

TEST(PKAppColorSetTest, ColourLayersLendTheirDisplayColours) {
  FakeHost host;
  host.layer.SetColorMode(1);
  host.layer.SetMainColor(0xff123456u);
  host.layer.SetSubColor(0xff654321u);
  PKAppColorSet set(&host);
  set.UpdateFromCurrentLayer();
  EXPECT_EQ(set.GetColorAt(0), 0xff123456u);
  EXPECT_EQ(set.GetColorAt(1), 0xff654321u);
  host.layer.SetColorMode(0);
  set.UpdateFromCurrentLayer();
  EXPECT_EQ(set.GetColorAt(0), 0xff000000u);
  EXPECT_EQ(set.GetColorAt(1), 0xffffffffu);
}

TEST(PKAppColorSetTest, ColourKindsCycleOnlyThroughAvailableOthers) {
  FakeHost host;
  host.flags = 3;
  PKAppColorSet set(&host);
  set.UpdateFromCurrentLayer();
  EXPECT_FALSE(set.SelectColorForKind(47)) << "already current";
  EXPECT_FALSE(set.SelectColorForKind(49)) << "transparent not available";
  EXPECT_FALSE(set.SelectColorForKind(20)) << "not a colour kind";
  EXPECT_TRUE(set.SelectColorForKind(48));
  EXPECT_EQ(set.GetCurrentIndex(), 1);
  EXPECT_EQ(set.GetCurrentColorKind(), 48);
}

TEST(PKAppColorSetTest, ArgbFollowsTheCurrentColourAndTheLayerDepth) {
  FakeHost host;
  PKAppColorSet set(&host);
  set.UpdateFromCurrentLayer();
  set.SelectColor(1);
  EXPECT_EQ(set.GetCurrentArgb(), 0xffffffffu);
  set.SelectColor(2);
  EXPECT_EQ(set.GetCurrentArgb(), 0u);
  set.SelectColor(0);
  EXPECT_EQ(set.GetCurrentArgb(), 0xff000000u);
  host.flags = 7 | 0x10000;  // grey depth: the palette's grey level is the alpha
  host.grey = 0.5;
  EXPECT_EQ(set.GetCurrentAlpha(), 127);
  EXPECT_EQ(set.GetCurrentArgb(), 0x7f000000u);
  host.grey = 0.0;
  EXPECT_EQ(set.GetCurrentAlpha(), 1) << "never fully transparent";
  host.hasLayer = false;
  EXPECT_EQ(set.GetCurrentAlpha(), 255);
}

TEST(PKAppColorSetTest, ToneColourFollowsTheTonePaletteAndTheTool) {
  FakeHost host;
  PKAppColorSet set(&host);
  set.OnToneChanged();
  KxString name;
  set.GetToneName(name);
  EXPECT_STREQ(name.GetStr(), "Dots 60");
  EXPECT_NE(set.GetToneBitmap(), nullptr);
  EXPECT_TRUE(set.IsAvailable(3));
  EXPECT_EQ(host.toneRefreshes, 1);

  host.tool = 18;  // the eraser cannot draw a tone
  set.UpdateFromCurrentLayer();
  EXPECT_FALSE(set.IsAvailable(3));
  host.tool = 36;  // the colour pick tool may pick it
  set.UpdateFromCurrentLayer();
  EXPECT_TRUE(set.IsAvailable(3));

  host.currentTone = false;
  EXPECT_FALSE(set.IsColorKindAvailable(50)) << "a palette without a current tone";
  set.OnToneChanged();
  EXPECT_EQ(set.GetToneBitmap(), nullptr);
  set.GetToneName(name);
  EXPECT_TRUE(name.IsEmpty());
}

TEST(PKAppColorSetTest, StrokeWithTheToneColourMakesAToneLayerForToneCapableTools) {
  const struct {
    int tool;
    bool toneLayer;
  } cases[] = {{15, true}, {9, true}, {25, true}, {18, false}, {0, true}, {30, false}};
  for (const auto& c : cases) {
    FakeHost host;
    host.tool = 15;
    PKAppColorSet set(&host);
    set.OnToneChanged();
    set.UpdateFromCurrentLayer();
    set.SelectColor(3);
    EXPECT_EQ(set.BeginToneDrawing(c.tool), c.toneLayer) << c.tool;
    EXPECT_EQ(host.toneLayersMade, c.toneLayer ? 1 : 0) << c.tool;
    EXPECT_EQ(set.GetCurrentIndex(), c.toneLayer ? 0 : 3) << c.tool;
    EXPECT_EQ(host.viewUpdates, c.toneLayer ? 1 : 0) << c.tool;
  }
  FakeHost host;
  PKAppColorSet set(&host);
  set.OnToneChanged();
  set.SelectColor(3);
  host.makeToneLayer = false;
  EXPECT_FALSE(set.BeginToneDrawing(15));
  EXPECT_EQ(set.GetCurrentIndex(), 3);
}

TEST(PKAppColorSetTest, GradationToolAlsoRefreshesItsOptions) {
  FakeHost host;
  host.tool = 26;
  PKAppColorSet set(&host);
  set.SelectColor(1);
  EXPECT_EQ(host.optionRefreshes, 1);
  host.tool = 15;
  set.SelectColor(0);
  EXPECT_EQ(host.optionRefreshes, 1);
}

}  // namespace
