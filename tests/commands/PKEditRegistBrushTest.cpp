// Registering the figure as a brush pattern, through a scripted program
// side: an empty figure refused before the dialog, the dialog's defaults and
// answers, the custom brush setting only when asked, the recorded step
// played without its dialog unless its folder is gone, and the record of
// earlier builds that ends before the make-tool flag.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "KxFilePath.h"
#include "PKActionItem.h"
#include "PKBrushRegistrationHost.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandSettingsDataEditRegistBrush.h"
#include "PKUndoManager.h"
#include "PkMemArchive.h"
#include "PkScratchFolder.h"
#include "RecordingPalette.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

std::string Utf8(const KxString& text) { return pkAnsiToUtf8(text.GetStr()); }

class ScriptedRegistration : public PKBrushRegistrationHost {
public:
  struct Figure : PKBrushFigure {
    Figure(ScriptedRegistration& host) : host(host) {}
    int IsEmpty() const override { return host.emptyFigure; }
    void Save(const KxString& name, const KxFilePath& folder, KxFilePath& written) override {
      host.saved.push_back({Utf8(name), folder.GetPathString().GetStr()});
      written = folder;
      written += "0001.brp";
    }
    ScriptedRegistration& host;
  };
  struct Named {
    std::string name, folder;
    int32_t makeTool = 0;
    bool withFigure = false;
  };

  std::unique_ptr<PKBrushFigure> CaptureFigure(PKPageDocument*) override {
    if (noImage) return nullptr;
    return std::make_unique<Figure>(*this);
  }
  int RunNameDialog(PKBrushFigure* figure, const KxFilePath& folder, KxString& name, int32_t& makeTool) override {
    dialogs.push_back({Utf8(name), folder.GetPathString().GetStr(), makeTool, figure != nullptr});
    if (answer != IDOK) return answer;
    name = chosenName.c_str();
    makeTool = chosenMakeTool;
    return IDOK;
  }
  void GetPatternFolder(KxFilePath& out, int create) override {
    out = patternFolder.c_str();
    foldersMade += create;
  }
  int MakeCustomBrushSetting(const KxString& name, const KxFilePath& file) override {
    settings.push_back({Utf8(name), file.GetPathString().GetStr()});
    return 1;
  }

  int noImage = 0;
  int emptyFigure = 0;
  int answer = IDOK;
  std::string chosenName = "Leaves";
  int32_t chosenMakeTool = 1;
  std::string patternFolder;
  int foldersMade = 0;
  std::vector<Named> dialogs;
  std::vector<Named> saved;     // name and folder
  std::vector<Named> settings;  // name and pattern file
};

class RegistBrushTest : public ::testing::Test {
protected:
  RegistBrushTest() : m_scope(pkServicesChanged([this](PKServices& s) { s.brushRegistration = &brushes; })) {
    brushes.patternFolder = folder.Path();
  }
  void SetUp() override { page.Show(); }
  int Run() {
    std::unique_ptr<PKCommandBase> command(CreateCommand(109));
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return command->Execute(&context);
  }
  std::string LastAlert() const { return alerts.shown.empty() ? "" : pkAnsiToUtf8(alerts.shown.back().text.c_str()); }

  pktest::ScratchFolder folder{"brushes"};
  TestHost host;
  ScriptedRegistration brushes;
  CommandPage page;
  AlertLog alerts;

private:
  PKServicesScope m_scope;
};

TEST_F(RegistBrushTest, AFigureThatIsMissingOrEmptyIsRefusedBeforeItIsNamed) {
  for (int noImage : {1, 0}) {
    brushes.noImage = noImage;
    brushes.emptyFigure = 1;
    alerts.shown.clear();
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(LastAlert(), "因为处理范围内画像不存在在刷子素材里不能登记图形。");
  }
  EXPECT_TRUE(brushes.dialogs.empty());
  EXPECT_TRUE(brushes.saved.empty());
}

TEST_F(RegistBrushTest, TheDialogNamesThePatternAndDecidesOnTheSetting) {
  ASSERT_EQ(Run(), 1);
  ASSERT_EQ(brushes.dialogs.size(), 1u);
  // The defaults: the new-pattern name, the user's pattern folder (made when
  // missing), a setting made, and the figure to preview.
  EXPECT_EQ(brushes.dialogs[0].name, "新建刷子图形");
  EXPECT_EQ(brushes.dialogs[0].folder, folder.Path());
  EXPECT_EQ(brushes.dialogs[0].makeTool, 1);
  EXPECT_TRUE(brushes.dialogs[0].withFigure);
  EXPECT_EQ(brushes.foldersMade, 1);
  ASSERT_EQ(brushes.saved.size(), 1u);
  EXPECT_EQ(brushes.saved[0].name, "Leaves");
  EXPECT_EQ(brushes.saved[0].folder, folder.Path());
  ASSERT_EQ(brushes.settings.size(), 1u);
  EXPECT_EQ(brushes.settings[0].name, "Leaves");
  EXPECT_EQ(brushes.settings[0].folder, folder.Path() + "/0001.brp");  // the file just written

  brushes.chosenMakeTool = 0;
  ASSERT_EQ(Run(), 1);
  EXPECT_EQ(brushes.saved.size(), 2u);
  EXPECT_EQ(brushes.settings.size(), 1u);

  brushes.answer = IDCANCEL;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(brushes.saved.size(), 2u);
  // Registering leaves the page alone.
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), 0);
  EXPECT_FALSE(page.doc->KxDocument::IsModified());
}

class RegistBrushActionTest : public RegistBrushTest {
protected:
  RecordingPalette recording{host, "brushactions", "register"};
};

TEST_F(RegistBrushActionTest, TheRecordedStepPlaysWithoutItsDialogUnlessItsFolderIsGone) {
  brushes.chosenMakeTool = 0;
  recording.Record(1);
  ASSERT_EQ(Run(), 1);
  recording.Record(0);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 1);
  auto* record = dynamic_cast<PKCommandSettingsDataEditRegistBrush*>(action->GetItem(0)->command->GetSettings());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Utf8(record->name), "Leaves");
  EXPECT_EQ(std::string(record->folder.GetPathString().GetStr()), folder.Path());
  EXPECT_EQ(record->makeTool, 0);
  EXPECT_EQ(record->GetLineCount(), 1);
  KxString line;
  record->Describe(line, 0);
  EXPECT_EQ(Utf8(line), "素材名字 : Leaves");
  ASSERT_TRUE(recording.palette->GetManager()->SaveModified());

  std::unique_ptr<PKActionPalette> player = recording.ReadBack();
  page.window.reset();
  {
    CommandPage fresh;
    fresh.Show();
    brushes.dialogs.clear();
    brushes.saved.clear();
    player->Select(0, -1);
    player->PlayActions();
    EXPECT_TRUE(brushes.dialogs.empty());
    ASSERT_EQ(brushes.saved.size(), 1u);
    EXPECT_EQ(brushes.saved[0].name, "Leaves");
    EXPECT_EQ(brushes.settings.size(), 0u);

    // The recorded folder is gone: the dialog asks again, from the defaults.
    PKCommandBase* step = player->GetManager()->GetCurrentSet()->GetAction(0)->GetItem(0)->command;
    auto* played = static_cast<PKCommandSettingsDataEditRegistBrush*>(step->GetSettings());
    played->folder = (folder.Path() + "/gone").c_str();
    brushes.chosenName = "Twigs";
    player->Select(0, -1);
    player->PlayActions();
    ASSERT_EQ(brushes.dialogs.size(), 1u);
    EXPECT_EQ(brushes.dialogs[0].name, "新建刷子图形");
    EXPECT_EQ(brushes.dialogs[0].folder, folder.Path());
    ASSERT_EQ(brushes.saved.size(), 2u);
    EXPECT_EQ(brushes.saved[1].name, "Twigs");
    EXPECT_EQ(brushes.saved[1].folder, folder.Path());

    // An empty figure during playback shows why and ends the playback.
    brushes.emptyFigure = 1;
    alerts.shown.clear();
    player->Select(0, -1);
    player->PlayActions();
    EXPECT_EQ(LastAlert(), "因为处理范围内画像不存在在刷子素材里不能登记图形。");
    EXPECT_EQ(brushes.saved.size(), 2u);
    EXPECT_FALSE(PKActionPalette::IsPlaying());

    // Editing the step: the dialog without a figure; OK keeps name and flag.
    brushes.dialogs.clear();
    played->folder = folder.Path().c_str();
    brushes.chosenName = "Bark";
    brushes.chosenMakeTool = 1;
    ASSERT_EQ(step->EditSettings(), IDOK);
    ASSERT_EQ(brushes.dialogs.size(), 1u);
    EXPECT_EQ(brushes.dialogs[0].name, "Leaves");  // a played dialog leaves the step as it was
    EXPECT_FALSE(brushes.dialogs[0].withFigure);
    EXPECT_EQ(Utf8(played->name), "Bark");
    EXPECT_EQ(played->makeTool, 1);
    EXPECT_EQ(played->GetLineCount(), 2);
  }
  recording.Restore();
}

TEST(RegistBrushRecord, ARecordOfAnEarlierBuildKeepsTheDefaultFlag) {
  // Version 0x0100 has no length word; its one section ends after the folder.
  pktest::Bytes body;
  body.str("Old").str("/tmp/patterns");
  pktest::Bytes bytes;
  bytes.u16(0x0100).section(body);
  pktest::MemIn in(bytes.data);
  PKCommandSettingsDataEditRegistBrush old;
  old.Serialize(in.ar);
  EXPECT_STREQ(old.name.GetStr(), "Old");
  EXPECT_STREQ(old.folder.GetPathString().GetStr(), "/tmp/patterns");
  EXPECT_EQ(old.makeTool, 1);

  // A record of this build keeps a cleared flag.
  PKCommandSettingsDataEditRegistBrush cleared;
  cleared.makeTool = 0;
  pktest::MemOut out;
  cleared.Serialize(out.ar);
  pktest::MemIn back(out.Bytes());
  PKCommandSettingsDataEditRegistBrush read;
  read.Serialize(back.ar);
  EXPECT_EQ(read.makeTool, 0);
}

}  // namespace
