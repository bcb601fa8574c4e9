// The custom brush: its parameter record (defaults, the settings file with its
// pattern references, copying, taking a pattern file) and its tool (size and
// interval steps, the stamp mode, the head angle on a mirrored view, a stroke
// through the page view drawn and undone exactly).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "BrushTestImages.h"
#include "KxLength.h"
#include "KxPreferenceFile.h"
#include "PKCustombrushParam.h"
#include "PKCustombrushTool.h"
#include "PKToolFactory.h"
#include "PKToolParamFactory.h"
#include "PKUndoManager.h"
#include "PkScratchFolder.h"
#include "ToolTestSupport.h"

namespace tooltest {
namespace {

using namespace brushtest;

// A saved pattern whose 2-bit image is a black square on white.
void SaveSquarePattern(const std::string& path, const char* name) {
  PKBrushPattern pattern;
  auto image = MakeImage(2, 16, 16);
  FillRect(image.get(), 0, 0, 16, 16, 3);
  pattern.SetImage(image.release());
  pattern.SetName(name);
  KxFilePath file(path.c_str());
  pattern.OnSaveDocument(&file);
}

double Millimetres(const KxLength& length) { return length.GetAs(KxLength::kUnitMillimeter); }

TEST(CustombrushParam, FactoryRecordHasTheCustomBrushDefaultsAndFlags) {
  std::unique_ptr<PKToolParam> record(CreateToolParam(20));
  auto* p = dynamic_cast<PKCustombrushParam*>(record.get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetToolKind(), 20);
  EXPECT_NEAR(Millimetres(p->general.brushSize), 3.0, 1e-9);
  EXPECT_EQ(p->shape.headType, PKBrushShapeParam::kHeadPattern);
  EXPECT_EQ(p->brushStyle, PKCustombrushParam::kStyleStamp);
  EXPECT_NEAR(Millimetres(p->stroke.interval), 5.0, 1e-9);
  EXPECT_EQ(p->stroke.intervalMinimum, 100);
  EXPECT_EQ(p->patternCount, 0);
  EXPECT_EQ(p->general.flags, 0x10001u);
  EXPECT_EQ(p->shape.flags, 0x3000Bu);
  EXPECT_EQ(p->airbrush.flags, 0x30003u);
  EXPECT_EQ(p->color.flags, 0x10000u);
  EXPECT_EQ(p->stroke.flags, 0x10000u);
  EXPECT_EQ(p->GetFlags(), 0x300001u);
}

// The record writes its style, interval and pattern references beside the
// settings file and reads them back; a pattern whose file has gone is left
// out and the later ones close up; an unknown style text reads as 0.
TEST(CustombrushParam, SettingsFileRoundTripDropsUnreadablePatterns) {
  pktest::ScratchFolder source, settings;
  SaveSquarePattern(source.File("a.brp"), "A");
  SaveSquarePattern(source.File("b.brp"), "B");
  SaveSquarePattern(source.File("c.brp"), "C");
  const KxFilePath settingsPath(settings.File("Tool001.tpf").c_str());

  PKCustombrushParam out;
  out.brushStyle = PKCustombrushParam::kStyleAirbrush;
  out.stroke.interval = KxLength(2.0, KxLength::kUnitMillimeter);
  out.stroke.intervalMinimum = 40;
  for (const char* name : {"a", "b", "c"}) {
    KxFilePath path(source.File(std::string(name) + ".brp").c_str());
    ASSERT_EQ(out.patterns[out.patternCount].OnOpenDocument(path), 1);
    ++out.patternCount;
  }
  ASSERT_TRUE(out.WriteToFile(&settingsPath));
  ASSERT_TRUE(settings.Exists("b.brp"));
  std::remove(settings.File("b.brp").c_str());

  PKCustombrushParam in;
  ASSERT_TRUE(in.ReadFromFile(settingsPath));
  EXPECT_EQ(in.brushStyle, PKCustombrushParam::kStyleAirbrush);
  EXPECT_NEAR(Millimetres(in.stroke.interval), 2.0, 1e-9);
  EXPECT_EQ(in.stroke.intervalMinimum, 40);
  ASSERT_EQ(in.patternCount, 2);
  EXPECT_STREQ(in.patterns[0].GetName().GetStr(), "A");
  EXPECT_STREQ(in.patterns[1].GetName().GetStr(), "C");
  EXPECT_TRUE(in.patterns[2].GetName().IsEmpty());

  in.brushStyle = 7;
  ASSERT_TRUE(in.WriteToFile(&settingsPath));
  PKCustombrushParam odd;
  ASSERT_TRUE(odd.ReadFromFile(settingsPath));
  EXPECT_EQ(odd.brushStyle, 0);
  EXPECT_EQ(odd.patternCount, 2);
}

// Copying takes the style, the stroke part and the patterns into the same
// slots; loading and freeing the images follows the tool's activation.
TEST(CustombrushParam, CopyTakesPatternsAndImagesLoadOnDemand) {
  pktest::ScratchFolder folder;
  SaveSquarePattern(folder.File("a.brp"), "A");
  PKCustombrushParam source;
  source.brushStyle = PKCustombrushParam::kStylePen;
  source.stroke.intervalMinimum = 10;
  KxFilePath path(folder.File("a.brp").c_str());
  ASSERT_EQ(source.patterns[0].OnOpenDocument(path), 1);
  source.patternCount = 1;

  PKCustombrushParam copy;
  copy.patternCount = 0;
  copy = source;
  EXPECT_EQ(copy.brushStyle, PKCustombrushParam::kStylePen);
  EXPECT_EQ(copy.stroke.intervalMinimum, 10);
  ASSERT_EQ(copy.patternCount, 1);
  EXPECT_STREQ(copy.patterns[0].GetName().GetStr(), "A");
  EXPECT_FALSE(copy.patterns[0].IsImageLoaded());
  EXPECT_EQ(copy.LoadPatternImages(), 1);
  EXPECT_TRUE(copy.patterns[0].IsImageLoaded());
  copy.FreePatternImages();
  EXPECT_FALSE(copy.patterns[0].IsImageLoaded());
  copy.ClearPatterns();
  EXPECT_EQ(copy.patternCount, 0);
  EXPECT_TRUE(copy.patterns[0].GetName().IsEmpty());
}

// A pattern file applied to a record with a settings file is copied beside
// it under the settings file's name; other files give no pattern.
TEST(CustombrushParam, SetPatternFileCopiesBesideTheSettings) {
  pktest::ScratchFolder source, settings;
  SaveSquarePattern(source.File("leaf.brp"), "Leaf");
  PKCustombrushParam p;
  p.SetSettingsPath(KxFilePath(settings.File("Tool004.tpf").c_str()));
  EXPECT_EQ(p.SetPatternFile(KxFilePath(source.File("leaf.brp").c_str()), 1), 1);
  ASSERT_EQ(p.patternCount, 1);
  EXPECT_TRUE(settings.Exists("Tool004.brp"));
  EXPECT_TRUE(p.patterns[0].IsImageLoaded());
  EXPECT_STREQ(p.patterns[0].GetName().GetStr(), "Leaf");

  EXPECT_EQ(p.SetPatternFile(KxFilePath(source.File("none.brp").c_str()), 1), 1);
  EXPECT_EQ(p.patternCount, 0);
  {
    FILE* f = std::fopen(source.File("bad.brp").c_str(), "wb");
    std::fputs("not a pattern", f);
    std::fclose(f);
  }
  PKCustombrushParam plain;
  EXPECT_EQ(plain.SetPatternFile(KxFilePath(source.File("bad.brp").c_str()), 0), 0);
  EXPECT_EQ(plain.patternCount, 0);
}

TEST(CustombrushTool, SizeAndIntervalSteps) {
  struct Case {
    double mm;
    int up;
    double size, interval;
  } cases[] = {{20, 0, 19, 19}, {20, 1, 25, 25}, {50, 0, 45, 45}, {50, 1, 60, 60},
               {0.5, 0, 0.1, 0},  {95, 1, 100, 100}, {19.5, 1, 20.5, 20.5}, {100, 1, 100, 100}};
  for (const Case& c : cases) {
    EXPECT_NEAR(PKCustombrushTool::StepSize(c.mm, c.up), c.size, 1e-9) << c.mm << " " << c.up;
    EXPECT_NEAR(PKCustombrushTool::StepInterval(c.mm, c.up), c.interval, 1e-9) << c.mm << " " << c.up;
  }
  std::unique_ptr<PKTool> tool(CreateToolObject(20));
  auto* brush = dynamic_cast<PKCustombrushTool*>(tool.get());
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->kind, 20);
  EXPECT_EQ(brush->GetCursorId(), PKCustombrushTool::kCursorId);
  PKCustombrushParam p;
  brush->SetParam(&p);
  p.general.brushSize = KxLength(2.0, KxLength::kUnitCentimeter);
  EXPECT_EQ(brush->OnToolCommand(PKCustombrushTool::kEnlargeSize), 0);
  EXPECT_NEAR(Millimetres(p.general.brushSize), 25.0, 1e-9);
  EXPECT_EQ(p.general.brushSize.GetUnit(), KxLength::kUnitCentimeter);
  EXPECT_EQ(brush->OnToolCommand(PKCustombrushTool::kReduceInterval), 0);
  EXPECT_NEAR(Millimetres(p.stroke.interval), 4.0, 1e-9);
  EXPECT_EQ(brush->OnToolCommand(99999), 1);
}

// The tool with the colour choice the test sets.
struct ColourCustombrush : PKCustombrushTool {
  int colorIndex = 0;
  int CurrentColorIndex() const override { return colorIndex; }
};

class CustombrushToolTest : public ToolViewTest {
protected:
  void Use(PKCustombrushTool& tool) {
    param = std::make_unique<PKCustombrushParam>();
    auto image = MakeImage(2, 16, 16);
    FillRect(image.get(), 0, 0, 16, 16, 3);
    param->patterns[0].SetImage(image.release());
    param->patternCount = 1;
    tool.kind = 20;
    tool.SetParam(param.get());
    host.tool = &tool;
    toolHost.selected = &tool;
    toolHost.undoTime = 0;
  }
  std::unique_ptr<PKCustombrushParam> param;
};

TEST_F(CustombrushToolTest, StampModeFollowsColourChoiceAndInvertedPen) {
  ColourCustombrush tool;
  Use(tool);
  for (const auto& [index, mode] : std::vector<std::pair<int, int>>{{0, 1}, {1, 4}, {2, 2}, {3, 1}}) {
    tool.colorIndex = index;
    EXPECT_EQ(tool.PatternDrawMode(), mode) << index;
  }
  tool.colorIndex = 0;
  tool.Stroke().InvertPen();
  EXPECT_EQ(tool.PatternDrawMode(), 2);
}

// The head angle is 360 less the orientation plus the view's turn; a view
// mirrored one way turns it the other way.
TEST_F(CustombrushToolTest, HeadAngleMirrorsWithTheView) {
  PKCustombrushTool tool;
  Use(tool);
  param->shape.orientation = 90;
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  tool.view = &w.view;
  struct Case {
    int h, v;
    double angle;
  } cases[] = {{0, 0, 1.5 * std::numbers::pi}, {1, 0, 0.5 * std::numbers::pi}, {0, 1, 0.5 * std::numbers::pi},
               {1, 1, 1.5 * std::numbers::pi}};
  for (const Case& c : cases) {
    w.view.mirrorH = c.h;
    w.view.mirrorV = c.v;
    ASSERT_EQ(tool.BeginPatternStroke(), 1);
    EXPECT_NEAR(tool.PatternSettings().baseAngle, c.angle, 1e-5) << c.h << c.v;
  }
  w.view.mirrorH = w.view.mirrorV = 0;
  // 3 mm and 5 mm in pixels of the 600 dpi layer.
  EXPECT_EQ(tool.PatternSettings().fitSize, 70);
  EXPECT_EQ(tool.PatternSettings().interval, 118);
  EXPECT_EQ(tool.PatternSettings().intervalOn, 1);
  EXPECT_EQ(tool.PatternSettings().scatterOn, 0);
  EXPECT_EQ(tool.PatternSettings().sizeControl, kPatternControlPressure);
  windows.clear();
}

// A stroke stamps the pattern along its path at the interval, into the
// current layer, as one undo step that puts the pixels back exactly.
TEST_F(CustombrushToolTest, StrokeStampsAlongThePathAndUndoesExactly) {
  PKCustombrushTool tool;
  Use(tool);
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  KxVOffscreen* image = w.view.GetCurrentLayer()->GetImage();
  const KxRect area(0, 0, 1200, 1600);
  const std::vector<uint32_t> before = ReadPixels(image, area);
  std::vector<POINT> path;
  for (int x = 100; x <= 500; x += 20) path.push_back(POINT{x, 300});
  Stroke(w, path);
  const std::vector<uint32_t> after = ReadPixels(image, area);
  int inked = 0, minX = 1200, maxX = 0;
  for (int y = 0; y < 1600; ++y)
    for (int x = 0; x < 1200; ++x) {
      if (!after[size_t(y) * 1200 + x]) continue;
      ++inked;
      ASSERT_LT(std::abs(y - 300), 40) << x << "," << y;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
    }
  EXPECT_GT(inked, 1000);
  // The first stamps lie within a stamp's size of the pen-down point.
  EXPECT_LT(minX, 100 + 70);
  EXPECT_GT(maxX, 300);
  // Stamps 118 pixels apart leave gaps between them.
  int gaps = 0;
  for (int x = minX; x < maxX; ++x) gaps += after[size_t(300) * 1200 + x] == 0;
  EXPECT_GT(gaps, 10);
  PKUndoManager* undo = w.view.GetDocument()->GetUndoManager();
  ASSERT_EQ(undo->GetUndoCount(), 1);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(ReadPixels(image, area), before);
  ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
  EXPECT_EQ(ReadPixels(image, area), after);
  windows.clear();
}

// A click without movement lays exactly one stamp at the pen-down point, as
// one undo step.
TEST_F(CustombrushToolTest, AClickStampsOnceAtThePenDownPoint) {
  PKCustombrushTool tool;
  Use(tool);
  param->general.sizeControl.drive = 0;  // a mouse release carries no pressure: full size
  pwtest::TestPageWindow& w = OpenWithDepth(8);
  KxVOffscreen* image = w.view.GetCurrentLayer()->GetImage();
  const KxRect area(0, 0, 1200, 1600);
  Stroke(w, {POINT{300, 300}});
  const std::vector<uint32_t> after = ReadPixels(image, area);
  int inked = 0, minX = 1200, maxX = 0, minY = 1600, maxY = 0;
  for (int y = 0; y < 1600; ++y)
    for (int x = 0; x < 1200; ++x) {
      if (!after[size_t(y) * 1200 + x]) continue;
      ++inked;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  ASSERT_GT(inked, 0);
  // One stamp fitted to 70 pixels around the point: no second place.
  EXPECT_LE(maxX - minX, 72);
  EXPECT_LE(maxY - minY, 72);
  EXPECT_LE(std::abs((minX + maxX) / 2 - 300), 2);
  EXPECT_LE(std::abs((minY + maxY) / 2 - 300), 2);
  EXPECT_EQ(w.view.GetDocument()->GetUndoManager()->GetUndoCount(), 1);
  windows.clear();
}

}  // namespace
}  // namespace tooltest
