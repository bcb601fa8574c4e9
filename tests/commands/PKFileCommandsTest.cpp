// The file and story commands: saving real pages through their atomic save
// (and what a failed save leaves), the close question and its recorded
// answer, save all, revert and print decisions, the new-page and close
// records, and the story commands' dialog switch and refresh.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ActionStepsFixture.h"
#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "PkScratchFolder.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKCommandAdministration.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandFileClose.h"
#include "PKCommandFileImportLayerFile.h"
#include "PKCommandFileNewPage.h"
#include "PKCommandFileOpen.h"
#include "PKCommandFileRegistTemplate.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSettingsDataFileClose.h"
#include "PKCommandSettingsDataFileNewPage.h"
#include "PKCommandSettingsDataFileOpen.h"
#include "PKAppHost.h"
#include "PKBitmapLayer.h"
#include "PKLayerLinkDocument.h"
#include "PKPrintSettings.h"
#include "PKUndoManager.h"
#include "PKOutputSettings.h"
#include "PKOutputTarget.h"
#include "PKPrintOrderSettings.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"
#include "PKStoryLayer.h"
#include "PkFakeToolAppHost.h"
#include "kxErrorCodes.h"
#include "qzw/qzFileFault.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The test host with the windows the base has none of: closes, new windows,
// reverts, prints and story operations are logged, and a story can be the
// top window.
class FileHost : public TestHost {
public:
  int GetTopDocWindow(PKCommandContext& context) override {
    if (!story) return TestHost::GetTopDocWindow(context);
    context.document = story;
    context.window = PKDocWindowHandle::Of(story);
    return kStoryWindow;
  }
  void DeleteDocWindow(PKDocWindowHandle window) override { deleted.push_back(window); }
  int NewDocWindow(int kind) override {
    newWindows.push_back(kind);
    PKPageInfo info;
    int single = -1;
    KxFilePath path;
    playbackValues.push_back(PKCommandFileNewPage::GetPlaybackValues(info, single, path));
    playbackSingle = single;
    playbackTemplate = path.GetPathString().GetStr();
    return newWindowResult;
  }
  int RevertDocWindow(PKDocWindowHandle window, int ask) override {
    reverts.push_back(ask);
    return 1;
  }
  int PrintDocument(PKDocument* document, int wholePage) override {
    prints.push_back(wholePage);
    return 1;
  }
  int RunStoryOperation(PKStoryDocument* s, int operation, int showDialog) override {
    operations.push_back({operation, showDialog});
    // The application's open routine records opened files itself.
    if (operation == kStoryOpenFirstPage) PKCommandFileOpen::Record(KxFilePath("/story/0001/page.qpg"));
    if (operation == kStorySubmissionView || operation == kStoryNormalView) return TestHost::RunStoryOperation(s, operation, showDialog);
    return storyResult;
  }
  void RefreshStoryWindow(PKDocWindowHandle window, int what) override { refreshes.push_back(what); }
  int OpenDocument(const KxFilePath& path) override {
    TestHost::OpenDocument(path);
    return openResult;
  }

  PKStoryDocument* story = nullptr;
  std::vector<PKDocWindowHandle> deleted;
  std::vector<int> newWindows;
  std::vector<int> playbackValues;
  int playbackSingle = -1;
  std::string playbackTemplate;
  int newWindowResult = 1;
  std::vector<int> reverts;
  std::vector<int> prints;
  std::vector<std::pair<int, int>> operations;
  int storyResult = 1;
  std::vector<int> refreshes;
  int openResult = 1;
};

// Fails every file operation of the save with no space left.
struct NoSpace {
  NoSpace() { qzSetFileFaultHook([](int, const char*) { return ENOSPC; }); }
  ~NoSpace() { qzSetFileFaultHook(nullptr); }
};

class FileCommandTest : public ActionStepsTest<FileHost> {
protected:
  // A page saved at name in the scratch folder, shown in a page window.
  std::unique_ptr<CommandPage> SavedPage(const std::string& name) {
    auto page = std::make_unique<CommandPage>();
    page->doc->SetNoThumbnail(1);
    KxFilePath path((files.Path() + "/" + name).c_str());
    EXPECT_EQ(page->doc->OnSaveDocument(&path), 1);
    page->Show();
    return page;
  }
  // A named raster layer added on top, leaving the page modified.
  static void AddLayer(CommandPage& page, const char* name) {
    PKLayer* layer = CreateLayer(kLayerRaster, -1, page.doc->GetPageInfo());
    layer->SetName(name);
    page.doc->GetLayers().InsertLayer(layer, 1, -1);
    page.doc->PushModify();
  }
  // Whether a fresh open of the file sees a layer of that name.
  static bool HasLayerOnDisk(const std::string& path, const char* name) {
    for (const std::string& layer : LayersOnDisk(path))
      if (layer == name) return true;
    return false;
  }
  // The names of the layers a fresh open of the file sees.
  static std::vector<std::string> LayersOnDisk(const std::string& path) {
    PKPageDocument doc;
    doc.SetNoThumbnail(1);
    KxFilePath p(path.c_str());
    doc.OnOpenDocument(p);
    std::vector<std::string> names;
    for (int i = 0; i < doc.GetLayers().GetCount(); ++i) names.push_back(doc.GetLayers().GetLayer(i)->GetName().GetStr());
    return names;
  }
  int Run(int number) {
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return admin.Execute(&context, number);
  }
  std::vector<int> Recorded() const {
    std::vector<int> numbers;
    PKAction* action = set->GetAction(0);
    for (int i = 0; i < action->GetCount(); ++i) numbers.push_back(action->GetItem(i)->command->GetNumber());
    return numbers;
  }
  // Plays a one-step action of the command with the dialog flag.
  void PlayStep(PKCommandBase* step, int showDialog) {
    auto* action = new PKAction();
    action->name = "play";
    auto* item = new PKActionItem();
    item->SetCommand(step);
    item->SetShowDialog(showDialog);
    action->AddItem(item);
    set->AddAction(action);
    palette->Select(set->GetCount() - 1, -1);
    palette->PlayActions();
    palette->Select(0, -1);  // recording goes on into the first action
  }

  pktest::ScratchFolder files{"filepages"};
};

TEST_F(FileCommandTest, SaveWritesTheChangedPageAndIsRecorded) {
  auto page = SavedPage("page.qpg");
  AddLayer(*page, "ink");
  palette->SetRecording(1);
  EXPECT_EQ(Run(904), 1);
  EXPECT_FALSE(page->doc->IsModified());
  EXPECT_TRUE(HasLayerOnDisk(files.Path() + "/page.qpg", "ink"));
  EXPECT_EQ(Recorded(), std::vector<int>{904});
}

TEST_F(FileCommandTest, FailedSaveThrowsAndLeavesThePreviousFile) {
  auto page = SavedPage("page.qpg");
  const std::string path = files.Path() + "/page.qpg";
  const std::string before = ReadAll(path);
  AddLayer(*page, "ink");
  palette->SetRecording(1);
  {
    NoSpace full;
    try {
      Run(904);
      ADD_FAILURE() << "a failed save must be reported";
    } catch (const KxException& e) {
      EXPECT_NE(e.GetErrorCode(), KXERR_USER_ABORT);
    }
  }
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_FALSE(HasLayerOnDisk(path, "ink"));
  EXPECT_TRUE(page->doc->IsModified());
  EXPECT_TRUE(Recorded().empty());
  // The next save, with room again, writes the page whole.
  EXPECT_EQ(Run(904), 1);
  EXPECT_TRUE(HasLayerOnDisk(path, "ink"));
}

TEST_F(FileCommandTest, ReadOnlyPageEndsSaveQuietly) {
  auto page = SavedPage("page.qpg");
  const std::string before = ReadAll(files.Path() + "/page.qpg");
  AddLayer(*page, "ink");
  page->doc->SetReadOnly(1);
  palette->SetRecording(1);
  EXPECT_EQ(Run(904), 0);
  EXPECT_EQ(Run(905), 0);
  EXPECT_EQ(ReadAll(files.Path() + "/page.qpg"), before);
  EXPECT_TRUE(Recorded().empty());
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(FileCommandTest, SaveAllSavesOnlyChangedPages) {
  auto unchanged = SavedPage("b.qpg");
  auto changed = SavedPage("a.qpg");
  const std::string untouched = ReadAll(files.Path() + "/b.qpg");
  AddLayer(*changed, "ink");
  palette->SetRecording(1);
  EXPECT_EQ(Run(905), 1);
  EXPECT_TRUE(HasLayerOnDisk(files.Path() + "/a.qpg", "ink"));
  EXPECT_EQ(ReadAll(files.Path() + "/b.qpg"), untouched);
  EXPECT_EQ(Recorded(), std::vector<int>{905});
}

TEST_F(FileCommandTest, CloseAsksSavesAndRecordsTheAnswer) {
  struct Case {
    int answer;
    int result;
    bool saved;
    bool closed;
    std::vector<int> recorded;
  };
  const Case cases[] = {
      {IDYES, 1, true, true, {903}},
      {IDNO, 1, false, true, {903}},
      {IDCANCEL, 0, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    auto page = SavedPage("page.qpg");
    AddLayer(*page, "ink");
    alerts.shown.clear();
    alerts.answers = {c.answer};
    host.deleted.clear();
    set->GetAction(0)->ClearItems();
    palette->SetRecording(1);
    EXPECT_EQ(Run(903), c.result);
    palette->SetRecording(0);
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_NE(pkAnsiToUtf8(alerts.shown[0].text.c_str()).find("保存"), std::string::npos);
    EXPECT_EQ(HasLayerOnDisk(files.Path() + "/page.qpg", "ink"), c.saved);
    EXPECT_EQ(host.deleted.size(), c.closed ? 1u : 0u);
    EXPECT_EQ(Recorded(), c.recorded);
    if (!c.recorded.empty()) {
      auto* record = static_cast<PKCommandSettingsDataFileClose*>(set->GetAction(0)->GetItem(0)->command->GetSettings());
      EXPECT_EQ(record->answer, c.answer);
    }
  }
}

TEST_F(FileCommandTest, PlayedCloseStepTakesItsAnswerOrAsks) {
  // Dialog off with "do not save": closes without asking or saving.
  auto page = SavedPage("page.qpg");
  AddLayer(*page, "ink");
  PlayStep(CreateFileCloseCommand(7), 0);
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(host.deleted.size(), 1u);
  EXPECT_FALSE(HasLayerOnDisk(files.Path() + "/page.qpg", "ink"));

  // Dialog on: the question is asked and its answer used.
  alerts.answers = {IDYES};
  PlayStep(CreateFileCloseCommand(7), 1);
  EXPECT_EQ(alerts.shown.size(), 1u);
  EXPECT_TRUE(HasLayerOnDisk(files.Path() + "/page.qpg", "ink"));
  EXPECT_EQ(PKCommandFileClose::GetPlaybackAnswer(), 0);  // only while its step plays
}

TEST_F(FileCommandTest, CancelledConversionOfAnOlderFileEndsOpenAndItsPlayback) {
  host.openResult = 0;  // the conversion (or the opening) answers 0
  host.openAnswer = "/old/page.vpf";
  EXPECT_EQ(Run(902), 0);
  host.openAnswer = "/old/story.vsf";
  EXPECT_EQ(Run(902), 0);
  // A file of this version that fails to open has shown its own error.
  host.openAnswer = "/pages/page.qpg";
  EXPECT_EQ(Run(902), 1);

  // Played, a cancelled conversion stops the action before its next step.
  auto openStep = [](const char* path) {
    auto* step = new PKCommandFileOpen();
    step->CreateSettingsRecord();
    static_cast<PKCommandSettingsDataFileOpen*>(step->GetSettings())->path = path;
    auto* item = new PKActionItem();
    item->SetCommand(step);
    item->SetShowDialog(0);
    return item;
  };
  auto* action = new PKAction();
  action->name = "play";
  action->AddItem(openStep("/old/page.vpf"));
  action->AddItem(openStep("/pages/next.qpg"));
  set->AddAction(action);
  palette->Select(set->GetCount() - 1, -1);
  host.opened.clear();
  palette->PlayActions();
  EXPECT_EQ(host.opened, std::vector<std::string>{"/old/page.vpf"});
}

TEST_F(FileCommandTest, RevertAsksOutsidePlaybackAndAsTheStepSays) {
  auto page = SavedPage("page.qpg");
  EXPECT_EQ(Run(925), 0);  // unchanged: nothing to revert
  EXPECT_TRUE(host.reverts.empty());
  AddLayer(*page, "ink");
  palette->SetRecording(1);
  EXPECT_EQ(Run(925), 1);
  palette->SetRecording(0);
  EXPECT_EQ(Recorded(), std::vector<int>{925});
  PlayStep(CreateCommand(925), 0);
  PlayStep(CreateCommand(925), 1);
  EXPECT_EQ(host.reverts, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(std::unique_ptr<PKCommandBase>(CreateCommand(925))->HasDialog(), 1);
}

TEST_F(FileCommandTest, PrintWithSelectionAreaAndNoSelectionPrintsWholePage) {
  CommandPage page;
  page.Show();
  PKPrintSettings settings;
  page.doc->GetOutputSettings(settings);
  settings.Details.OutputArea = 3;
  page.doc->SetOutputSettings(settings);
  EXPECT_EQ(Run(923), 1);
  page.Select(KxRect(10, 10, 200, 200));
  EXPECT_EQ(Run(923), 1);
  settings.Details.OutputArea = 1;
  page.doc->SetOutputSettings(settings);
  EXPECT_EQ(Run(923), 1);
  EXPECT_EQ(host.prints, (std::vector<int>{1, 0, 0}));
}

TEST_F(FileCommandTest, NewWindowsRecordAndPlayedNewPageStepGivesItsValues) {
  palette->SetRecording(1);
  EXPECT_EQ(Run(900), 1);
  EXPECT_EQ(Run(901), 1);  // the page's own routine records the new-page step
  host.newWindowResult = 0;
  EXPECT_EQ(Run(900), 0);
  palette->SetRecording(0);
  EXPECT_EQ(Recorded(), std::vector<int>{900});
  EXPECT_EQ(host.newWindows, (std::vector<int>{PKCommandHost::kStoryWindow, PKCommandHost::kPageWindow,
                                               PKCommandHost::kStoryWindow}));

  host.newWindowResult = 1;
  host.playbackValues.clear();
  PKPageInfo info(600.0, 1200, 1600);
  PlayStep(CreateFileNewPageCommand(info, 0, nullptr), 0);
  const KxFilePath templ("/templates/two panels.qpg");
  PlayStep(CreateFileNewPageCommand(info, 0, &templ), 1);
  ASSERT_EQ(host.playbackValues.size(), 2u);
  EXPECT_EQ(host.playbackValues[0], 2);  // dialog off: made without asking
  EXPECT_EQ(host.playbackValues[1], 1);  // dialog on: asked, filled with the values
  EXPECT_EQ(host.playbackSingle, 0);
  EXPECT_EQ(host.playbackTemplate, "/templates/two panels.qpg");
  // Outside playback nothing is given.
  PKPageInfo out;
  int single = 1;
  KxFilePath path;
  EXPECT_EQ(PKCommandFileNewPage::GetPlaybackValues(out, single, path), 0);
}

// The layer file dialog answers with a file, or cancels; the application's
// action player is the palette's.
struct LayerFileChooser : PKStoryHost {
  int RunLayerFileDialog(KxFilePath& path) override {
    ++asked;
    if (answer.empty()) return kIdCancel;
    path = answer.c_str();
    return kIdOk;
  }
  std::string answer;
  int asked = 0;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.storyHost = this; })};
};

struct PlayingApp : PKAppHost {
  int IsPlayingActions() const override { return PKActionPalette::IsPlaying(); }
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.app = this; })};
};

// A layer link file's layers come onto the page as copies, above the current
// layer, as one undo step that the action records as the bare command; a
// cancelled dialog changes nothing and, during playback, ends it.
TEST_F(FileCommandTest, LayerFileImportBringsTheLinkedLayersAsOneRecordedStep) {
  LayerFileChooser chooser;
  PlayingApp app;
  CommandPage page;
  page.Show();
  const std::string link = files.Path() + "/set.qlk";
  {
    PKLayerLinkDocument set;
    set.SetPageInfo(page.doc->GetPageInfo());
    auto* layer = static_cast<PKBitmapLayer*>(CreateLayer(kLayerRasterV3, 1, page.doc->GetPageInfo()));
    layer->SetName("linked");
    layer->CreateImage(100, 80, 2, 600, "linked");
    layer->GetImage()->RectFill(KxRect(10, 10, 30, 20), 0, 0xFF000000u);
    set.AddLayer(layer, 1);
    KxFilePath path(link.c_str());
    ASSERT_EQ(set.OnSaveDocument(&path), 1);
  }
  palette->SetRecording(1);
  const int layers = page.doc->GetLayers().GetCount();
  const int steps = page.doc->GetUndoManager()->GetUndoCount();
  chooser.answer = link;
  EXPECT_EQ(Run(PKCommandFileImportLayerFile::kNumber), 1);
  ASSERT_EQ(page.doc->GetLayers().GetCount(), layers + 1);
  PKLayer* copy = page.doc->GetActiveLayerArray()->GetCurrentLayer();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->GetName().GetStr(), "linked");
  RECT ink{};
  ASSERT_NE(copy->GetImage(), nullptr);
  copy->GetImage()->GetExtentRect(ink);
  EXPECT_EQ(KxRect(ink), KxRect(10, 10, 30, 20));
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps + 1);
  EXPECT_EQ(Recorded(), std::vector<int>{PKCommandFileImportLayerFile::kNumber});

  chooser.answer.clear();
  EXPECT_EQ(Run(PKCommandFileImportLayerFile::kNumber), 0);
  EXPECT_EQ(page.doc->GetLayers().GetCount(), layers + 1);
  EXPECT_EQ(Recorded(), std::vector<int>{PKCommandFileImportLayerFile::kNumber});
  palette->SetRecording(0);

  // Played twice: the first cancel ends the playback before the second asks.
  chooser.asked = 0;
  auto* action = new PKAction();
  action->name = "imports";
  for (int i = 0; i < 2; ++i) {
    auto* item = new PKActionItem();
    item->SetCommand(CreateCommand(PKCommandFileImportLayerFile::kNumber));
    action->AddItem(item);
  }
  set->AddAction(action);
  palette->Select(set->GetCount() - 1, -1);
  palette->PlayActions();
  EXPECT_EQ(chooser.asked, 1);
}

// The template dialog: what it was shown, and the name and memo it gives back
// (or a cancel).
struct TemplateDialog : PKCommandDialogHost {
  int RunPageTemplateDialog(PKPageInfo& info, KxVOffscreen* thumbnail) override {
    shownName.push_back(info.GetTemplateName().GetStr());
    shownMemo.push_back(info.GetTemplateMemo().GetStr());
    thumbnailWidth = thumbnail ? thumbnail->GetWidth() : 0;
    if (answer != IDOK) return answer;
    info.SetTemplateName(KxString(name.c_str()));
    info.SetTemplateMemo(KxString(memo.c_str()));
    return IDOK;
  }
  std::vector<std::string> shownName, shownMemo;
  int thumbnailWidth = -1;
  int answer = IDOK;
  std::string name = "four panels", memo = "for the second story";
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.commandDialogs = this; })};
};

class RegistTemplateTest : public FileCommandTest {
protected:
  void SetUp() override {
    FileCommandTest::SetUp();
    folders.dataFolders[PKCommandFileRegistTemplate::kTemplateFolderKind] = KxFilePath(templates().c_str());
  }
  std::string templates() const { return files.Path() + "/templates"; }
  std::string TemplateFile(int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "/page%04d/page.qpg", n);
    return templates() + name;
  }
  static std::string NameIn(const std::string& path) {
    PKPageInfo info;
    PKPageDocument::ReadPageInfoFromFile(info, KxFilePath(path.c_str()));
    return info.GetTemplateName().GetStr();
  }
  pktest::FakeToolAppHost folders;
  TemplateDialog dialog;
};

// A page becomes a template as a copy: its layers and the dialog's name in a new
// numbered folder, while the page keeps its own file, settings and unsaved state.
TEST_F(RegistTemplateTest, PageIsCopiedIntoANewNumberedTemplateFolder) {
  auto page = SavedPage("page.qpg");
  AddLayer(*page, "ink");
  palette->SetRecording(1);
  ASSERT_EQ(Run(PKCommandFileRegistTemplate::kNumber), 1);
  EXPECT_EQ(dialog.thumbnailWidth, 150);  // the 2-inch page at 75 dpi
  ASSERT_TRUE(std::ifstream(TemplateFile(1)).good());
  EXPECT_EQ(NameIn(TemplateFile(1)), "four panels");
  EXPECT_TRUE(HasLayerOnDisk(TemplateFile(1), "ink"));
  // The page itself: its own name, file and changes, the changes still to be saved.
  EXPECT_TRUE(page->doc->GetPageInfo()->GetTemplateName().IsEmpty());
  KxFilePath own;
  page->doc->GetDocumentFilePath(own);
  EXPECT_EQ(std::string(own.GetPathString().GetStr()), files.Path() + "/page.qpg");
  EXPECT_TRUE(page->doc->IsModified());
  EXPECT_FALSE(HasLayerOnDisk(files.Path() + "/page.qpg", "ink"));
  EXPECT_EQ(Recorded(), std::vector<int>{PKCommandFileRegistTemplate::kNumber});

  // The next registration takes the next number; a cancel makes nothing.
  dialog.name = "second";
  ASSERT_EQ(Run(PKCommandFileRegistTemplate::kNumber), 1);
  EXPECT_EQ(NameIn(TemplateFile(2)), "second");
  dialog.answer = IDCANCEL;
  EXPECT_EQ(Run(PKCommandFileRegistTemplate::kNumber), 0);
  EXPECT_FALSE(KxFilePath(TemplateFile(3).c_str()).IsExistence());
  EXPECT_EQ(Recorded().size(), 2u);

  // A spread is refused before the dialog.
  page->doc->GetPageInfo()->SetSpread(0, 1);
  dialog.answer = IDOK;
  dialog.shownName.clear();
  EXPECT_EQ(Run(PKCommandFileRegistTemplate::kNumber), 0);
  EXPECT_TRUE(dialog.shownName.empty());
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(pkAnsiToUtf8(alerts.shown[0].text.c_str()), "对开页面不能登记到纸张模板！");
  EXPECT_FALSE(KxFilePath(TemplateFile(3).c_str()).IsExistence());
}

// A save that fails leaves no half-made template folder and the page as it was.
TEST_F(RegistTemplateTest, FailedCopyLeavesNoTemplateFolder) {
  auto page = SavedPage("page.qpg");
  AddLayer(*page, "ink");
  // The folder is made; the page's bytes find no room.
  qzSetFileFaultHook([](int op, const char*) { return op == kQzOpWrite ? ENOSPC : 0; });
  EXPECT_THROW(Run(PKCommandFileRegistTemplate::kNumber), KxException);
  qzSetFileFaultHook(nullptr);
  EXPECT_TRUE(KxFilePath(templates().c_str()).IsExistence());
  EXPECT_FALSE(KxFilePath((templates() + "/page0001").c_str()).IsExistence());
  EXPECT_TRUE(page->doc->GetPageInfo()->GetTemplateName().IsEmpty());
  EXPECT_TRUE(page->doc->IsModified());
  ASSERT_EQ(Run(PKCommandFileRegistTemplate::kNumber), 1);
  EXPECT_TRUE(HasLayerOnDisk(TemplateFile(1), "ink"));
}

TEST(FileCommandRecords, NewPageRecordRoundTripsDescribesAndReadsOlderRecords) {
  PKCommandSettingsDataFileNewPage record;
  record.pageInfo = PKPageInfo(600.0, 4961, 7016);  // 21 x 29.7 cm
  record.templatePath = "/templates/four panels.qpg";
  record.singlePage = 0;
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  record.Serialize(saving);
  PKCommandSettingsDataFileNewPage read;
  auto loading = Loading(BytesOf(saving));
  read.Serialize(*loading);
  EXPECT_STREQ(read.templatePath.GetPathString().GetStr(), "/templates/four panels.qpg");
  EXPECT_EQ(read.singlePage, 0);
  EXPECT_EQ(read.pageInfo.GetPagePixelWidth(), 4961);
  EXPECT_EQ(read.NeedsDialog(), 0);
  ASSERT_EQ(read.GetLineCount(), 6);
  KxString line;
  read.Describe(line, 0);
  EXPECT_NE(std::string(line.GetStr()).find("21.00 cm"), std::string::npos) << line.GetStr();
  EXPECT_NE(std::string(line.GetStr()).find("29.70 cm"), std::string::npos) << line.GetStr();
  read.Describe(line, 4);
  EXPECT_NE(std::string(line.GetStr()).find("600 dpi"), std::string::npos) << line.GetStr();

  // A record of the first form: the page information alone.
  KxArchiveMem older(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  older << static_cast<unsigned short>(PKCommandSettingsDataBase::kVersionWithoutLength);
  older.BeginSection();
  record.pageInfo.Serialize(older);
  older.EndSection();
  PKCommandSettingsDataFileNewPage first;
  first.singlePage = 0;
  auto olderLoading = Loading(BytesOf(older));
  first.Serialize(*olderLoading);
  EXPECT_EQ(first.singlePage, 1);
  EXPECT_TRUE(first.templatePath.IsEmpty());
  EXPECT_EQ(first.pageInfo.GetPagePixelHeight(), 7016);
}

TEST(FileCommandRecords, CloseRecordNeedsTheQuestionUntilAnswered) {
  PKCommandSettingsDataFileClose record;
  EXPECT_EQ(record.NeedsDialog(), 1);
  EXPECT_EQ(record.GetLineCount(), 0);
  record.answer = 6;
  EXPECT_EQ(record.NeedsDialog(), 0);
  KxString line;
  record.Describe(line, 0);
  const std::string yes = line.GetStr();
  record.answer = 7;
  record.Describe(line, 0);
  EXPECT_NE(yes, line.GetStr());
  EXPECT_FALSE(yes.empty());
}

// ---- story commands ----

class StoryCommandTest : public FileCommandTest {
protected:
  void SetUp() override {
    FileCommandTest::SetUp();
    host.story = &story;
  }
  PKStoryDocument story;
};

TEST_F(StoryCommandTest, OperationsPassTheDialogSwitchRefreshAndRecord) {
  struct Case {
    int number;
    int operation;
    int refresh;
  };
  const Case cases[] = {
      {1001, PKCommandHost::kStoryInsertPages, PKCommandHost::kRefreshAll},
      {1002, PKCommandHost::kStoryDeletePages, PKCommandHost::kRefreshAll},
      {1003, PKCommandHost::kStoryClearPages, PKCommandHost::kRefreshPageList},
      {1004, PKCommandHost::kStoryCombinePages, PKCommandHost::kRefreshAll},
      {1005, PKCommandHost::kStorySplitPage, PKCommandHost::kRefreshAll},
      {1008, PKCommandHost::kStoryEditSettings, PKCommandHost::kRefreshTitle},
      {1010, PKCommandHost::kStoryEditMemo, PKCommandHost::kRefreshStatus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    host.operations.clear();
    host.refreshes.clear();
    set->GetAction(0)->ClearItems();
    palette->SetRecording(1);
    EXPECT_EQ(Run(c.number), 1);
    palette->SetRecording(0);
    EXPECT_EQ(host.operations, (std::vector<std::pair<int, int>>{{c.operation, 1}}));
    EXPECT_EQ(host.refreshes, std::vector<int>{c.refresh});
    EXPECT_EQ(Recorded(), std::vector<int>{c.number});
    // Played with the dialog off: the operations with the switch run
    // without their dialog, the others still show theirs.
    PlayStep(CreateCommand(c.number), 0);
    EXPECT_EQ(host.operations.back().second, c.number <= 1005 ? 0 : 1);
  }
  // A refused operation neither refreshes nor records.
  host.storyResult = 0;
  host.refreshes.clear();
  set->GetAction(0)->ClearItems();
  palette->SetRecording(1);
  EXPECT_EQ(Run(1002), 0);
  EXPECT_TRUE(host.refreshes.empty());
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(StoryCommandTest, OpenPageRecordsItselfAndNoOpenStep) {
  palette->SetRecording(1);
  EXPECT_EQ(Run(1000), 1);
  EXPECT_EQ(Recorded(), std::vector<int>{1000});
  EXPECT_EQ(host.IsStoryOpening(), 0);
  // Any other open is recorded.
  PKCommandFileOpen::Record(KxFilePath("/pages/1.qpg"));
  EXPECT_EQ(Recorded(), (std::vector<int>{1000, 902}));
}

TEST_F(StoryCommandTest, ViewModesSwitchOnlyToTheOtherView) {
  // The story's own questions (page count, leaving the submission view) are
  // answered yes.
  struct Agreeing : PKStoryHost {
    int RunPageCountDialog(int32_t&) override { return kIdOk; }
    int Alert(uint32_t, const char*, const char*) override { return kIdYes; }
  } agreeing;
  PKServicesScope wired(pkServicesChanged([&](PKServices& s) { s.storyHost = &agreeing; }));
  palette->SetRecording(1);
  EXPECT_EQ(Run(1006), 0);  // already the normal view
  EXPECT_EQ(Run(1007), 1);
  EXPECT_EQ(story.IsSubmissionView(), 1);
  EXPECT_EQ(Run(1007), 0);  // already the submission view
  EXPECT_EQ(Run(1006), 1);
  EXPECT_EQ(story.IsSubmissionView(), 0);
  EXPECT_EQ(host.operations, (std::vector<std::pair<int, int>>{{PKCommandHost::kStorySubmissionView, 1},
                                                                {PKCommandHost::kStoryNormalView, 1}}));
  EXPECT_EQ(host.refreshes, (std::vector<int>{PKCommandHost::kRefreshAll, PKCommandHost::kRefreshAll}));
  EXPECT_EQ(Recorded(), (std::vector<int>{1007, 1006}));
}

// The submission exports run on the story and record their bare number when
// something was written; a refused or cancelled export records nothing.
TEST_F(StoryCommandTest, SubmissionExportsRecordWhatWasWritten) {
  struct Exchange : PKStoryHost {
    int RunOutputFolderDialog(KxFilePath& folder) override {
      folder = "/tmp";
      return folderOk ? kIdOk : kIdCancel;
    }
    int ExportForFrameEditor(PKStoryDocument&, PKOutputSettings&, PKOutputTarget&) override { return ++webRuns, 1; }
    int RunPrintShopDialog(PKOutputSettings&, PKPrintOrderSettings&, int) override { return kIdOk; }
    int ExportPrintOrderData(PKStoryDocument&, PKOutputSettings&, PKPrintOrderSettings&,
                             std::vector<KxFilePath>&) override {
      return ++shopRuns, 1;
    }
    int Alert(uint32_t id, const char*, const char*) override { return alerts.push_back(id), kIdOk; }
    int folderOk = 1, webRuns = 0, shopRuns = 0;
    std::vector<uint32_t> alerts;
  } exchange;
  PKServicesScope wired(pkServicesChanged([&](PKServices& s) { s.storyHost = &exchange; }));
  palette->SetRecording(1);
  EXPECT_EQ(Run(920), 1);
  EXPECT_EQ(exchange.webRuns, 1);
  EXPECT_EQ(Run(921), 0);  // the normal view: refused
  EXPECT_EQ(exchange.shopRuns, 0);
  EXPECT_EQ(exchange.alerts, std::vector<uint32_t>{0x840005EDu});
  exchange.folderOk = 0;
  EXPECT_EQ(Run(920), 0);
  EXPECT_EQ(exchange.webRuns, 1);
  EXPECT_EQ(Recorded(), std::vector<int>{920});
}

// A story's first selected page is copied folder and all, under the story's
// title and the page's memo, with the dialog's page information written into
// the copy; a spread entry is refused.
TEST_F(StoryCommandTest, StoryPageIsRegisteredFromItsFolder) {
  pktest::FakeToolAppHost folders;
  const std::string templates = files.Path() + "/templates";
  folders.dataFolders[PKCommandFileRegistTemplate::kTemplateFolderKind] = KxFilePath(templates.c_str());
  TemplateDialog dialog;
  KxFilePath storyFolder((files.Path() + "/story").c_str());
  storyFolder.CreateFolder();
  auto* entry = new PKStoryLayer(storyFolder, 1);
  KxFilePath pageFile;
  entry->FindPageFile(pageFile);
  {
    CommandPage page;
    page.doc->SetNoThumbnail(1);
    AddLayer(page, "pencil");
    ASSERT_EQ(page.doc->OnSaveDocument(&pageFile), 1);
  }
  entry->SetMemo(KxString("page memo"));
  entry->SetSelected(1);
  story.InsertEntry(0, entry);
  story.SetTitle(KxString("The story"));

  palette->SetRecording(1);
  ASSERT_EQ(Run(PKCommandFileRegistTemplate::kNumber), 1);
  EXPECT_EQ(dialog.shownName, std::vector<std::string>{"The story"});
  EXPECT_EQ(dialog.shownMemo, std::vector<std::string>{"page memo"});
  const std::string copied = templates + "/page0001/page.qpg";
  PKPageInfo info;
  PKPageDocument::ReadPageInfoFromFile(info, KxFilePath(copied.c_str()));
  EXPECT_STREQ(info.GetTemplateName().GetStr(), "four panels");
  EXPECT_STREQ(info.GetTemplateMemo().GetStr(), "for the second story");
  EXPECT_TRUE(HasLayerOnDisk(copied, "pencil"));
  EXPECT_EQ(Recorded(), std::vector<int>{PKCommandFileRegistTemplate::kNumber});

  entry->SetSingle(0);
  EXPECT_EQ(Run(PKCommandFileRegistTemplate::kNumber), 0);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_FALSE(KxFilePath((templates + "/page0002").c_str()).IsExistence());
  // No selected page: nothing to register.
  entry->SetSelected(0);
  EXPECT_EQ(Run(PKCommandFileRegistTemplate::kNumber), 0);
  EXPECT_EQ(alerts.shown.size(), 1u);
}

}  // namespace
