// The area tools in the started program: the tool manager makes them for the
// tool palette's buttons with their settings records, and a rectangle marked
// on the page window with the dust tool fills the small holes of the ink
// under it as one undo step. The speed line tool's button shows only while a
// filter module of its kind word is installed.
#include <filesystem>
#include <memory>

#include "InkPageApp.h"
#include "KxLength.h"
#include "PKDustParam.h"
#include "PKDustTool.h"
#include "PKFilterTool.h"
#include "PKImageSmoothParam.h"
#include "PKLineSmoothTool.h"
#include "PKLineVolumeParam.h"
#include "PKLineVolumeTool.h"
#include "PKPageEditView.h"
#include "PKPenPacket.h"
#include "PKSpeedParam.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteWindows.h"
#include "PKWToolPalette.h"
#include "KxWFlatButton.h"
#include "PKUndoManager.h"
#include "PKVectorSmoothParam.h"

namespace {

using PKTOOL::PKTool;

class AreaTools : public apptest::InkPageApp {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    OpenInkPage("dusty");
  }
  void TearDown() override {
    for (PKTool* tool : made)
      if (manager) manager->DeleteTool(tool);
    if (manager && hand) manager->SelectTool(hand);
    apptest::InkPageApp::TearDown();
  }
  PKTool* Make(int kind) {
    PKTool* tool = manager->CreateTool(kind);
    if (tool) made.push_back(tool);
    return tool;
  }
  void Drag(const KxRect& page) {
    PKTOOL::PKPageEditView& view = window->view;
    const KxPoint a = view.PageToWindowPoint(page.left, page.top);
    const KxPoint b = view.PageToWindowPoint(page.right, page.bottom);
    view.OnLButtonDown(a.x, a.y, 0);
    for (KxPoint p : {KxPoint((a.x + b.x) / 2, (a.y + b.y) / 2), b}) {
      PKPenPacket packet{};
      packet.x = p.x, packet.y = p.y, packet.pressure = 1.0, packet.device = 2;
      view.OnPenPackets(&packet, 1);
    }
    view.OnLButtonUp(b.x, b.y);
  }
  std::vector<PKTool*> made;
};

TEST_F(AreaTools, ThePalettesAreaToolsAreMadeWithTheirRecords) {
  if (HasFatalFailure()) return;
  struct Case {
    int kind;
    bool vectorLines;
  } cases[] = {{21, true}, {23, true}, {40, false}, {44, false}, {45, false}};
  for (const Case& c : cases) {
    PKTool* tool = Make(c.kind);
    ASSERT_NE(tool, nullptr) << c.kind;
    auto* area = dynamic_cast<PKTOOL::PKFilterTool*>(tool);
    ASSERT_NE(area, nullptr) << c.kind;
    ASSERT_NE(area->FilterParam(), nullptr) << c.kind;
    EXPECT_EQ(area->IsVectorMode(), c.vectorLines ? 1 : 0);
    EXPECT_GT(area->FilterParam()->effectSize.GetAs(KxLength::kUnitMillimeter), 0.0) << c.kind;
  }
  // The ink layer is a raster layer: the dust and smoothing tools may start,
  // the vector line tools not.
  manager->SetViewOfAllTools(&window->view);
  EXPECT_EQ(made[0]->CanStart(), 0);
  EXPECT_EQ(made[1]->CanStart(), 0);
  EXPECT_EQ(made[2]->CanStart(), 1);
  EXPECT_EQ(made[3]->CanStart(), 1);
  EXPECT_EQ(made[4]->CanStart(), 1);
}

TEST_F(AreaTools, TheDustToolFillsTheHolesUnderARectangleAsOneUndoStep) {
  if (HasFatalFailure()) return;
  PKTool* tool = Make(44);
  ASSERT_NE(tool, nullptr);
  auto* record = dynamic_cast<PKTOOL::PKDustParam*>(tool->GetParam());
  ASSERT_NE(record, nullptr);
  record->headType = PKTOOL::PKFilterTool::kRectangle;
  record->dustMode = 0;  // transparent holes are the dust, filled with the drawing colour
  manager->SelectTool(tool);
  manager->SetViewOfAllTools(&window->view);
  const uint8_t inked = InkAt(105, 105);
  ASSERT_NE(inked, 0);
  ink->GetImage()->RectFill(KxRect(110, 108, 112, 110), 1, 0);  // a hole of 2 x 2
  ink->GetImage()->RectFill(KxRect(130, 108, 132, 110), 1, 0);  // another, outside the area
  doc->BackupLayer(ink);
  const int steps = doc->GetUndoManager()->GetUndoCount();

  Drag(KxRect(90, 90, 120, 130));
  EXPECT_EQ(InkAt(110, 108), inked);
  EXPECT_EQ(InkAt(111, 109), inked);
  EXPECT_EQ(InkAt(130, 108), 0);
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(InkAt(110, 108), 0);
  EXPECT_EQ(InkAt(105, 105), inked);
}

// The speed line tool with its direction and length fixed in its record:
// a rectangle over the ink draws it out sideways inside the rectangle only,
// as one undo step named after the tool.
TEST_F(AreaTools, TheSpeedLineToolDrawsTheInkOutInsideARectangleAsOneUndoStep) {
  if (HasFatalFailure()) return;
  PKTool* tool = Make(45);
  ASSERT_NE(tool, nullptr);
  auto* record = dynamic_cast<PKTOOL::PKSpeedParam*>(tool->GetParam());
  ASSERT_NE(record, nullptr);
  record->headType = PKTOOL::PKFilterTool::kRectangle;
  record->useDirection = 1, record->direction = 180;  // sources to the left
  record->useLength = 1, record->length = 2.0;
  manager->SelectTool(tool);
  manager->SetViewOfAllTools(&window->view);
  auto snapshot = [&] {
    std::vector<uint8_t> v;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x) v.push_back(InkAt(x, y));
    return v;
  };
  const std::vector<uint8_t> before = snapshot();
  const int steps = doc->GetUndoManager()->GetUndoCount();
  Drag(KxRect(60, 60, 200, 160));
  const std::vector<uint8_t> after = snapshot();
  int changed = 0, outside = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x)
      if (after[y * 300 + x] != before[y * 300 + x]) (x >= 55 && x < 205 && y >= 55 && y < 165 ? changed : outside)++;
  EXPECT_GT(changed, 0) << "the rectangle changed nothing";
  EXPECT_EQ(outside, 0) << "pixels outside the rectangle changed";
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(snapshot(), before);
}

// The program ships no filter module of the speed kind word, so its tool
// palette has no speed button; with such a module in the plug-in folder the
// palette built next has it, and a click on it selects the speed line tool,
// which then draws the ink out on the page as one undo step.
TEST_F(AreaTools, TheSpeedButtonShowsWithAModuleOfItsKindWordAndItsToolDraws) {
  if (HasFatalFailure()) return;
  namespace fs = std::filesystem;
  PKServicesScope palettes(pkServicesChanged([](PKServices& s) { pkWirePalettes(s); }));
  const fs::path folder = fs::path(runtime.Path()) / "PlugIn";
  fs::create_directories(folder);
  std::unique_ptr<PKTOOL::PKWToolPalette> main;
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "with the speed module" : "with the program's own plug-ins");
    if (installed) {
      fs::copy_file(std::string(PK_BINARY_DIR) + "/test_modules/lpi-speed/speed.qfl", folder / "speed.qfl");
      app->LoadFilterPlugIns(KxFilePath(folder.c_str()));
      ASSERT_NE(app->FindPlugInModule(10101), nullptr);
    }
    main.reset();
    main = std::make_unique<PKTOOL::PKWToolPalette>();
    main->Create(nullptr);
    ASSERT_NE(main->GetHandle(), nullptr);
    EXPECT_EQ(main->FindItemByToolKind(45) != nullptr, installed);
  }
  PKTOOL::PKToolPaletteToolItem* button = main->FindItemByToolKind(45);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->window, nullptr);
  ::SendMessageA(main->GetHandle(), WM_COMMAND, MAKELONG(button->controlId, BN_CLICKED),
                 (LPARAM)button->window->GetHandle());
  PKTool* speed = manager->GetSelectedTool();
  ASSERT_NE(speed, nullptr);
  ASSERT_EQ(speed->kind, 45);
  auto* record = dynamic_cast<PKTOOL::PKSpeedParam*>(speed->GetParam());
  ASSERT_NE(record, nullptr);
  record->headType = PKTOOL::PKFilterTool::kRectangle;
  record->useDirection = 1, record->direction = 0;  // sources to the right
  record->useLength = 1, record->length = 2.0;
  manager->SetViewOfAllTools(&window->view);
  // Ink inside the marked rectangle but outside the inked box: the streaks.
  auto streaks = [&] {
    int n = 0;
    for (int y = 60; y < 160; ++y)
      for (int x = 60; x < 200; ++x)
        if ((x < 100 || x >= 140 || y < 100 || y >= 120) && InkAt(x, y) != 0) ++n;
    return n;
  };
  ASSERT_EQ(streaks(), 0);
  const int steps = doc->GetUndoManager()->GetUndoCount();
  Drag(KxRect(60, 60, 200, 160));
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), steps + 1);
  EXPECT_GT(streaks(), 0) << "the speed line tool drew nothing out of the ink";
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(streaks(), 0);
  manager->SelectTool(hand);
  main.reset();
}

}  // namespace
