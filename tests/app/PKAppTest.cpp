// The application object's own state: recent files, the recent-file command,
// the machine probe's thresholds and the construction defaults.
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "AppTestSupport.h"
#include "PKAppViewHost.h"
#include "PKCommandSettingsDataTransform.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolHost.h"
#include "PKTransform.h"
#include "PkScratchFolder.h"

using namespace PKTOOL;
using apptest::RecordingApp;
using apptest::StartedApp;

namespace {

std::vector<std::string> Recent(const PKApp& app) {
  std::vector<std::string> out;
  for (int i = 0; i < app.GetRecentFileCount(); ++i) {
    KxFilePath p;
    app.GetRecentFile(&p, i);
    out.push_back((const char*)p);
  }
  return out;
}

}  // namespace

TEST(PKApp, RecentFilesKeepTenNewestFirstAndMoveAReopenedOneToTheTop) {
  RecordingApp app;
  for (int i = 0; i < 11; ++i) app.AddRecentFile(KxFilePath(("/f/" + std::to_string(i) + ".qpg").c_str()));
  std::vector<std::string> r = Recent(app);
  ASSERT_EQ(r.size(), 10u);
  EXPECT_EQ(r.front(), "/f/10.qpg");
  EXPECT_EQ(r.back(), "/f/1.qpg");  // the eleventh pushed out the oldest
  app.AddRecentFile(KxFilePath("/f/5.qpg"));
  r = Recent(app);
  ASSERT_EQ(r.size(), 10u);
  EXPECT_EQ(r[0], "/f/5.qpg");
  EXPECT_EQ(r[1], "/f/10.qpg");
  EXPECT_EQ(std::count(r.begin(), r.end(), "/f/5.qpg"), 1);
  EXPECT_EQ(r[6], "/f/4.qpg");  // the entries before it moved back by one, the rest stayed
  app.RemoveRecentFile(0);
  r = Recent(app);
  EXPECT_EQ(r.size(), 9u);
  EXPECT_EQ(r[0], "/f/10.qpg");
}

// While an action plays, an image placement follows the steps the playing
// step handed over: a fit step keeps the frame from being fitted to the
// view, and the steps replay on the frame. Outside playback they count not.
TEST(PKApp, PlayedPlacementStepsDecideTheFitAndReplayOnlyDuringPlayback) {
  struct PlayingApp : RecordingApp {
    int IsPlayingActions() const override { return playing; }
    int playing = 0;
  } app;
  using Record = PKTOOL::PKCommandSettingsDataTransform;
  Record record;
  Record::_TRANSFORM_ITEM move;
  move.kind = Record::kMove;
  move.move = KxPointD(25.4, 0);  // an inch: 600 pixels of the page
  record.steps = {move};
  PKTOOL::PKPageDocument page;
  *page.GetPageInfo() = PKTOOL::PKPageInfo(600.0, 2000, 2000);
  PKTOOL::PKTransform frame;
  frame.Reset(KxRect(0, 0, 100, 80));

  app.SetPlayedPlacement(&record);
  EXPECT_EQ(app.IsPlacementRecorded(), 0);
  app.ReplayPlacement(frame, page, 100, 80, 1.0);
  EXPECT_EQ(frame.quad[0], KxPoint(0, 0));
  app.playing = 1;
  EXPECT_EQ(app.IsPlacementRecorded(), 0);  // steps, but none fits the frame
  app.ReplayPlacement(frame, page, 100, 80, 1.0);
  EXPECT_EQ(frame.quad[0], KxPoint(600, 0));
  Record::_TRANSFORM_ITEM fit;
  fit.kind = Record::kFit;
  record.steps.push_back(fit);
  EXPECT_EQ(app.IsPlacementRecorded(), 1);
  app.SetPlayedPlacement(nullptr);
  EXPECT_EQ(app.IsPlacementRecorded(), 0);
}

TEST(PKApp, ConstructionLeavesThirtyUnsetPropertyPalettePositions) {
  RecordingApp app;
  for (int i = 0; i < PKApp::kPropertyPalettePositions; ++i) {
    POINT p = app.GetPropertyPalettePosition(i);
    EXPECT_EQ(p.x, INT_MAX);
    EXPECT_EQ(p.y, INT_MAX);
  }
  EXPECT_EQ(app.IsEnabled(), 1);
  EXPECT_EQ(app.IsInitialized(), 0);
  // A stored point answers 1; an unset one 0 and (0, 0); storing outside the entries does nothing.
  POINT out{5, 5};
  EXPECT_EQ(app.GetStoredWindowPoint(9, &out), 0);
  EXPECT_EQ(out.x, 0);
  EXPECT_EQ(out.y, 0);
  app.SetStoredWindowPoint(9, 40, -12);
  app.SetStoredWindowPoint(PKApp::kPropertyPalettePositions, 1, 1);
  app.SetStoredWindowPoint(-1, 1, 1);
  EXPECT_EQ(app.GetStoredWindowPoint(9, &out), 1);
  EXPECT_EQ(out.x, 40);
  EXPECT_EQ(out.y, -12);
  EXPECT_EQ(app.GetStoredWindowPoint(PKApp::kPropertyPalettePositions, &out), 0);
}

TEST(PKWApp, RequirementFlagsAtTheThresholds) {
  const uint64_t plenty = 1ull << 40;
  struct Case {
    uint64_t memory, disk;
    int flags;
  } cases[] = {
      {524288000ull, plenty, PKWApp::kMemoryBelowRecommended},
      {524288001ull, plenty, 0},
      {262143999ull, plenty, PKWApp::kMemoryBelowMinimum},
      {262144000ull, plenty, PKWApp::kMemoryBelowRecommended},
      {plenty, 419430399ull, PKWApp::kDiskBelowMinimum},
      {plenty, 1048576000ull, PKWApp::kDiskBelowRecommended},
      {plenty, 1048576001ull, 0},
      {1, 1, PKWApp::kMemoryBelowMinimum | PKWApp::kDiskBelowMinimum},
  };
  for (const Case& k : cases) EXPECT_EQ(PKWApp::RequirementFlags(k.memory, k.disk), k.flags) << k.memory << " " << k.disk;
}

TEST_F(StartedApp, RecentFileThatVanishedIsReportedAndDroppedTheOthersKeepTheirOrder) {
  pktest::ScratchFolder folder;
  std::string kept1 = folder.Path() + "/one.qpg", gone = folder.Path() + "/gone.qpg",
              kept2 = folder.Path() + "/two.qpg";
  for (const std::string& p : std::vector<std::string>{kept1, gone, kept2}) fclose(fopen(p.c_str(), "w"));
  app->AddRecentFile(KxFilePath(kept2.c_str()));
  app->AddRecentFile(KxFilePath(gone.c_str()));
  app->AddRecentFile(KxFilePath(kept1.c_str()));
  unlink(gone.c_str());
  EXPECT_EQ(app->OnCommand(PKApp::kFirstRecentFileId + 1), 1);
  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_NE(apptest::Alerts()[0].find(gone), std::string::npos);
  EXPECT_NE(apptest::Alerts()[0].find("没有发现指定的文件"), std::string::npos);
  EXPECT_EQ(Recent(*app), (std::vector<std::string>{kept1, kept2}));
  EXPECT_TRUE(app->opened.empty());
  // An existing entry is opened and, once open, moves to the top.
  app->succeed = 1;
  EXPECT_EQ(app->OnCommand(PKApp::kFirstRecentFileId + 1), 1);
  EXPECT_EQ(app->opened, std::vector<std::string>{kept2});
  EXPECT_EQ(Recent(*app), (std::vector<std::string>{kept2, kept1}));
}

TEST_F(StartedApp, StartUpCompletesAndShutDownReleasesTheProgressHooks) {
  EXPECT_EQ(app->IsInitialized(), 1);
  EXPECT_TRUE(KxProgressBar::s_pCreateProc);
  EXPECT_TRUE(app->GetMainFrame().m_bTimerRunning);
  app->ExitInstance();
  EXPECT_FALSE(KxProgressBar::s_pCreateProc);
  EXPECT_FALSE(app->GetMainFrame().m_bTimerRunning);
}

// The view's repainted window area reaches the active tool, which compares it
// with where its feedback is drawn.
TEST(PKApp, ViewHostTellsTheActiveToolWhichAreaWasPaintedAgain) {
  struct AreaTool : PKTOOL::PKTool {
    std::vector<KxRect> areas;
    void OnAreaRedrawn(const KxRect& rect) override { areas.push_back(rect); }
  } tool;
  struct OneTool : PKTOOL::PKToolHost {
    PKTOOL::PKTool* active = nullptr;
    PKTOOL::PKTool* GetActiveTool() override { return active; }
  } tools;
  PKServicesScope wiring(pkServicesChanged([&tools](PKServices& s) { s.toolHost = &tools; }));
  RecordingApp app;
  PKTOOL::PKAppViewHost host(app);
  host.OnToolAreaRedrawn(nullptr, KxRect(1, 2, 30, 40));  // no active tool: nothing to tell
  tools.active = &tool;
  host.OnToolAreaRedrawn(nullptr, KxRect(5, 6, 70, 80));
  ASSERT_EQ(tool.areas.size(), 1u);
  EXPECT_EQ(tool.areas[0], KxRect(5, 6, 70, 80));
}
