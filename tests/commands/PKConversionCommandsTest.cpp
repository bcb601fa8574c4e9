// The file converter (909) and the 3D import (911): the converter's dialog
// starting in its remembered folder, which follows the chosen file, older
// files converted and others passed over, a cancelled dialog or save ending
// the command; both run, recorded and replayed from an action.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKAppHost.h"
#include "PKCommandDialogHost.h"
#include "PKCommandFile3DRX.h"
#include "PKCommandFileConvert.h"
#include "PKLayerArray.h"
#include "RecordingPalette.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// The converter's dialog, conversion and remembered folder, scripted.
struct ConvertDialogs : PKCommandDialogHost {
  // The start folder is logged before the answer is looked at, so a cancelled run leaves an entry
  // too and starts.back() belongs to the latest run.
  int ChooseOlderDocument(KxFilePath& path, const KxFilePath& start) override {
    starts.push_back(start.GetPathString().GetStr());
    if (answer.empty()) return IDCANCEL;
    path = KxFilePath(answer.c_str());
    return IDOK;
  }
  std::vector<std::string> starts;
  std::string answer;
};

struct ConvertHost : TestHost {
  // The path is logged whatever the answer, so a conversion that ends with 0 still counts as
  // tried.
  int ConvertOlderDocument(const KxFilePath& path) override {
    converted.push_back(path.GetPathString().GetStr());
    return convertAnswer;
  }
  std::vector<std::string> converted;
  int convertAnswer = 1;
};

struct FolderApp : PKAppHost {
  // An index that was never set gives an empty path, because the map creates the missing entry on
  // access.
  void GetRememberedFolder(KxFilePath& out, int index) override { out = KxFilePath(folders[index].c_str()); }
  void SetRememberedFolder(const KxFilePath& folder, int index) override {
    folders[index] = folder.GetPathString().GetStr();
  }
  std::map<int, std::string> folders;
};

class ConversionCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    page.Show();
    ASSERT_EQ(admin.RegisterAll(), 1);
    app.folders[0] = "/old/start";
  }
  // The context is filled from the top page window on each run, so the page must be shown first,
  // as SetUp does.
  int Run(int number) {
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return admin.Execute(&context, number);
  }
  PKRasterDrawEntry renderer;
  ConvertDialogs dialogs;
  ConvertHost host;
  AlertLog alerts;
  FolderApp app;
  // The services point at the members declared above, so those must exist before this one. Members
  // are destroyed in reverse order: the administration and the page go first, then the wiring, and
  // the scripted hosts last.
  PKServicesScope wiring{pkServicesChanged([this](PKServices& s) {
    s.layerRenderer = &renderer;
    s.commandDialogs = &dialogs;
    s.app = &app;
  })};
  CommandPage page;
  PKCommandAdministration admin;
};

TEST_F(ConversionCommandTest, ConverterConvertsOlderFilesAndRemembersTheirFolder) {
  struct Case {
    std::string chosen;
    int convertAnswer;
    int result;
    bool converts;
  } cases[] = {
      {"", 1, 0, false},                       // dialog cancelled
      {"/data/older/page.vpf", 1, 1, true},    // a page
      {"/data/stories/story.vsf", 0, 0, true}, // its save dialog cancelled
      {"/data/other/notes.txt", 1, 1, false},  // neither kind: passed over, yet done
  };
  // Carries the expected folder from case to case: the cancelled first run leaves /old/start, and
  // page.vpf then moves it to /data/older, where the third dialog has to start.
  std::string folder = "/old/start";
  for (const Case& c : cases) {
    dialogs.answer = c.chosen;
    host.convertAnswer = c.convertAnswer;
    const size_t conversions = host.converted.size();
    EXPECT_EQ(Run(kNumFileConvert), c.result) << c.chosen;
    // Compared before folder is updated, since the dialog opens in the folder left by the previous
    // run.
    EXPECT_EQ(dialogs.starts.back(), folder) << c.chosen;
    EXPECT_EQ(host.converted.size(), conversions + (c.converts ? 1 : 0)) << c.chosen;
    // Choosing a file is enough to move the folder. The cancelled save still gives /data/stories,
    // and the file passed over gives /data/other.
    if (!c.chosen.empty()) folder = c.chosen.substr(0, c.chosen.rfind('/'));
    EXPECT_EQ(app.folders[0], folder) << c.chosen;
  }
  EXPECT_EQ(host.converted.front(), "/data/older/page.vpf");
}

TEST_F(ConversionCommandTest, StepsAreRecordedAndReplayedAskingForTheFileAgain) {
  RecordingPalette recording{host, "convertactions", "convert"};
  recording.Record(1);
  dialogs.answer = "/data/older/page.vpf";
  ASSERT_EQ(Run(kNumFileConvert), 1);
  const int layers = page.doc->GetLayers().GetCount();
  ASSERT_EQ(Run(kNumFileRead3DRX), 1);
  EXPECT_EQ(page.doc->GetLayers().GetCount(), layers + 1);
  recording.Record(0);
  // The converter records itself; the 3D import records nothing of its own.
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 1);
  EXPECT_EQ(action->GetItem(0)->command->GetNumber(), kNumFileConvert);
  // The recorded step holds no settings and thus no path, which is why the replay has to ask for a
  // file.
  EXPECT_EQ(action->GetItem(0)->command->GetSettings(), nullptr);
  ASSERT_TRUE(recording.palette->GetManager()->SaveModified());

  std::unique_ptr<PKActionPalette> player = recording.ReadBack();
  // A different answer from the one given while recording, so that the converted list shows which
  // file the replay used.
  dialogs.answer = "/data/second/story.vsf";
  player->Select(0, -1);
  player->PlayActions();
  // One dialog came from the recording run and one from the replay.
  EXPECT_EQ(dialogs.starts.size(), 2u);
  EXPECT_EQ(host.converted, (std::vector<std::string>{"/data/older/page.vpf", "/data/second/story.vsf"}));
  recording.Restore();
}

}  // namespace
