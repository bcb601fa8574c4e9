// The output check of a print, and the export of the texts of a page and of a
// whole story into text files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFile.h"
#include "PKLayerTypes.h"
#include "PKPageWindowBase.h"
#include "PKPrintSettings.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKTextLayer.h"
#include "kxErrorCodes.h"
#include "PageTestSupport.h"
#include "StoryTestSupport.h"

using namespace PKTOOL;
using pagetest::PageTest;

namespace {

constexpr uint32_t kExported = 0x800007F8u;

// A host whose text-file dialog answers the given path (empty: cancelled).
struct TextHost : storytest::FakeHost {
  int RunTextFileDialog(int open, KxFilePath& path) override {
    opened = open;
    offered = static_cast<const char*>(path);
    if (chosen.empty()) return kIdCancel;
    path = chosen.c_str();
    return kIdOk;
  }
  int RegisterLayersAsMaterial(const std::vector<PKLayer*>& layers, const PKPageInfo&) override {
    std::string names;
    int answer = kMaterialRegistered;
    for (PKLayer* l : layers) {
      names += std::string(names.empty() ? "" : "+") + l->GetName().GetStr();
      if (l->GetTypeCode() == kLayerGrid) answer = kMaterialSomeRefused;
    }
    materials.push_back(names);
    return folderRefuses ? kMaterialFolderRefuses : answer;
  }
  std::string offered, chosen;
  int opened = -1;
  int folderRefuses = 0;
  std::vector<std::string> materials;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

PKTextLayer* AddText(PKPageDocument& doc, const char* text, int visible = 1, int kind = 0) {
  PKLayer* layer = CreateLayer(kLayerText, -1, doc.GetPageInfo());
  auto* t = dynamic_cast<PKTextLayer*>(layer);
  t->SetResolution(doc.GetPageInfo()->GetBaseResolution());
  t->SetText(text);
  t->SetVisible(visible);
  t->SetTextKind(kind);
  doc.GetLayers().InsertLayer(t, 0, -1);
  return t;
}

class TextExportTest : public PageTest {
 protected:
  std::string Texts() {
    const std::string path = dir.P("out.txt");
    {
      KxFile file;
      file.Create(path.c_str(), 0, 0, KxFile::kWrite, 0, 2, 0);
      doc->WriteTextLayers(file);
      file.Close();
    }
    return ReadFile(path);
  }
  TextHost host;
  storytest::TempFolder dir;
};

TEST_F(TextExportTest, TopmostVisiblePlainTextsFirst) {
  AddText(*doc, "bottom");
  AddText(*doc, "hidden", 0);
  AddText(*doc, "page 3", 1, 3);  // a story-information text is no plain text
  AddRaster();
  AddText(*doc, "top");
  EXPECT_EQ(Texts(), "top\r\nbottom\r\n");
  // The layers hidden for the export show again; the hidden text stays hidden.
  EXPECT_EQ(doc->GetLayers().GetLayer(2)->IsVisible(), 0);
  EXPECT_EQ(doc->GetLayers().GetLayer(4)->IsVisible(), 1);
}

TEST_F(TextExportTest, ExportWritesTheFileOrNothing) {
  // Cancelled: no file, no alert; the proposal is the new page's name as a text file.
  EXPECT_EQ(doc->ExportTextFile(), 0);
  EXPECT_NE(host.offered.find(".txt"), std::string::npos);
  EXPECT_TRUE(host.alerts.empty());

  // A page without texts still writes its (empty) file and reports it.
  host.chosen = dir.P("empty.txt");
  EXPECT_EQ(doc->ExportTextFile(), 1);
  EXPECT_TRUE(dir.Exists("empty.txt"));
  EXPECT_EQ(ReadFile(host.chosen), "");
  ASSERT_EQ(host.alerts.size(), 1u);
  EXPECT_EQ(host.alerts[0], kExported);

  // An existing file is replaced whole.
  dir.Write("texts.txt", "an older, longer export\r\n");
  AddText(*doc, "line");
  host.chosen = dir.P("texts.txt");
  EXPECT_EQ(doc->ExportTextFile(), 1);
  EXPECT_EQ(ReadFile(host.chosen), "line\r\n");

  // A folder that cannot be written: shown, the answer 0, no alert of success.
  host.chosen = dir.P("missing/texts.txt");
  EXPECT_EQ(doc->ExportTextFile(), 0);
  EXPECT_EQ(host.alerts.size(), 2u);
  EXPECT_EQ(services.errorsShown, 1);
}

TEST_F(TextExportTest, OutputCheckOfTheCropMarkLayerAndSwitchedOffClasses) {
  PKLayer* marks = AddRaster(kLayerTombow, 2);
  PKPrintSettings settings;
  settings.Details.OutputTombow = 0;
  settings.Details.OutputEdge = 0;
  EXPECT_EQ(doc->HasOutputLayers(settings), 0);
  settings.Details.OutputEdge = 1;
  EXPECT_EQ(doc->HasOutputLayers(settings), 1);

  // A draft layer counts only when drafts are output.
  settings.Details.OutputEdge = 0;
  PKLayer* draft = AddRaster();
  draft->SetOutputAttribute(2);
  settings.Details.OutputDraft = 0;
  EXPECT_EQ(doc->HasOutputLayers(settings), 0);
  EXPECT_EQ(draft->IsVisible(), 1);  // shown again after the check
  settings.Details.OutputDraft = 1;
  EXPECT_EQ(doc->HasOutputLayers(settings), 1);
  marks->SetVisible(0);
  draft->SetVisible(0);
  EXPECT_EQ(doc->HasOutputLayers(settings), 0);
}

TEST_F(TextExportTest, TextFileImportOnlyFromAPageWindow) {
  dir.Write("lines.txt", "one\r\n\r\ntwo\r\n");
  host.chosen = dir.P("lines.txt");
  EXPECT_EQ(doc->ImportTextFileFromDialog(), 0);  // no page window
  EXPECT_EQ(host.opened, -1);
  Show();
  EXPECT_EQ(doc->ImportTextFileFromDialog(), 2);  // one text layer per non-empty line
  EXPECT_EQ(host.opened, 1);
  EXPECT_EQ(doc->GetLayers().CountByType(kLayerText), 2);
  // Cancelled: nothing; during playback the cancel stops the playback.
  host.chosen.clear();
  EXPECT_EQ(doc->ImportTextFileFromDialog(), 0);
  host.playing = 1;
  try {
    doc->ImportTextFileFromDialog();
    ADD_FAILURE() << "no user abort";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), uint32_t(KXERR_USER_ABORT));
  }
}

TEST_F(TextExportTest, SelectedLayersBecomeMaterialOnceEach) {
  // A selected folder with a selected member, a lone layer and a grid layer.
  PKLayer* member = AddRaster();
  member->SetName("member");
  member->SetFolderDepth(1);
  PKLayer* folder = CreateLayer(kLayerFolder, 1, doc->GetPageInfo());
  folder->SetName("folder");
  doc->GetLayers().InsertLayer(folder, 1, -1);
  PKLayer* lone = AddRaster();
  lone->SetName("lone");
  for (PKLayer* l : {member, folder, lone}) l->SetSelected(1);

  // The palette hidden: nothing registered.
  EXPECT_EQ(doc->RegisterSelectedLayersAsMaterial(), 0);
  EXPECT_EQ(host.alerts, std::vector<uint32_t>{0x80000103u});
  EXPECT_TRUE(host.materials.empty());

  host.paletteShown = 1;
  host.alerts.clear();
  EXPECT_EQ(doc->RegisterSelectedLayersAsMaterial(), 1);
  EXPECT_EQ(host.materials, (std::vector<std::string>{"lone", "folder+member"}));
  EXPECT_TRUE(host.alerts.empty());
  EXPECT_EQ(host.paletteRefreshes, 1);

  // A grid among them: the others are registered, then the refusal is shown.
  PKLayer* grid = AddRaster(kLayerGrid);
  grid->SetName("grid");
  grid->SetSelected(1);
  host.materials.clear();
  EXPECT_EQ(doc->RegisterSelectedLayersAsMaterial(), 0);
  EXPECT_EQ(host.materials.size(), 3u);
  EXPECT_EQ(host.alerts, std::vector<uint32_t>{0x8000251Cu});

  // A folder taking no material stops at the first layer.
  host.alerts.clear();
  host.materials.clear();
  host.folderRefuses = 1;
  EXPECT_EQ(doc->RegisterSelectedLayersAsMaterial(), 0);
  EXPECT_EQ(host.materials.size(), 1u);
  EXPECT_EQ(host.alerts, std::vector<uint32_t>{0x8000251Fu});
}

// ---- stories ---------------------------------------------------------------------

TEST(StoryTextExportTest, HeadingsPerPageNumberAndSpreadsTwice) {
  pktest::EnsurePool();
  TextHost host;
  storytest::TempFolder dir;
  host.newStory = [&](PKNewStoryInfo& info) {
    info.location = dir.str().c_str();
    info.saveName = "book";
    info.pageCount = 4;
  };
  PKStoryDocument story;
  story.SetSkipThumbnails(1);
  ASSERT_EQ(story.OnNewDocument(), 1);
  // Pages 1, 2 and 3 get a page file with one text each; page 4 has none.
  for (int i = 0; i < 3; ++i) {
    PKStoryLayer* e = story.GetEntry(i);
    ASSERT_EQ(e->CreatePageFile(story.GetPageInfo()), 1);
    KxFilePath file;
    e->FindPageFile(file);
    PKPageDocument page;
    ASSERT_EQ(page.OnOpenDocument(file), 1);
    AddText(page, std::string(1, char('A' + i)).c_str());
    page.SetNoThumbnail(1);
    ASSERT_EQ(page.OnSaveDocument(nullptr), 1);
  }
  ASSERT_EQ(story.CombinePages(1, 0), 1);  // pages 2 and 3 become one spread
  host.chosen = dir.P("book.txt");
  ASSERT_EQ(story.ExportText(), 1);
  const std::string text = ReadFile(host.chosen);
  const size_t two = text.find("<<2Page>>\r\n"), three = text.find("<<3Page>>\r\n");
  ASSERT_EQ(text.rfind("<<1Page>>\r\nA\r\n<<2Page>>\r\n", 0), 0u) << text;
  ASSERT_NE(two, std::string::npos);
  ASSERT_NE(three, std::string::npos);
  // The spread's texts stand under both of its numbers; page 4 is left out.
  EXPECT_EQ(text.substr(two + 11, three - two - 11), text.substr(three + 11));
  EXPECT_NE(text.substr(three + 11).find("B\r\n"), std::string::npos);
  EXPECT_EQ(text.find("<<4Page>>"), std::string::npos);
  EXPECT_EQ(host.alerts.back(), kExported);
}

// A page open in a window gives its texts as the window shows them, unsaved
// changes included; a page that is not open gives those of its file.
TEST(StoryTextExportTest, AnOpenPageGivesItsUnsavedTextsNotItsFiles) {
  pktest::EnsurePool();
  TextHost host;
  storytest::TempFolder dir;
  host.newStory = [&](PKNewStoryInfo& info) {
    info.location = dir.str().c_str();
    info.saveName = "book";
    info.pageCount = 2;
  };
  PKStoryDocument story;
  story.SetSkipThumbnails(1);
  ASSERT_EQ(story.OnNewDocument(), 1);
  KxFilePath files[2];
  for (int i = 0; i < 2; ++i) {
    PKStoryLayer* e = story.GetEntry(story.GetPageIndexBySide(i));
    ASSERT_EQ(e->CreatePageFile(story.GetPageInfo()), 1);
    e->FindPageFile(files[i]);
    PKPageDocument page;
    ASSERT_EQ(page.OnOpenDocument(files[i]), 1);
    AddText(page, i == 0 ? "saved one" : "saved two");
    page.SetNoThumbnail(1);
    ASSERT_EQ(page.OnSaveDocument(nullptr), 1);
  }
  // Page 1 open in a window, its text changed and a text added, not saved.
  PKPageDocument open;
  ASSERT_EQ(open.OnOpenDocument(files[0]), 1);
  PKTextLayer* text = nullptr;
  for (int i = 0; i < open.GetLayers().GetCount() && !text; ++i)
    text = dynamic_cast<PKTextLayer*>(open.GetLayers().GetLayer(i));
  ASSERT_NE(text, nullptr);
  text->SetText("typed one");
  AddText(open, "added one");
  PKPageWindowBase window(&open, nullptr);
  host.chosen = dir.P("book.txt");
  ASSERT_EQ(story.ExportText(), 1);
  const std::string exported = ReadFile(host.chosen);
  const size_t one = exported.find("<<1Page>>\r\n"), two = exported.find("<<2Page>>\r\n");
  ASSERT_NE(one, std::string::npos) << exported;
  ASSERT_NE(two, std::string::npos) << exported;
  const std::string first = exported.substr(one, two - one), second = exported.substr(two);
  EXPECT_NE(first.find("typed one\r\n"), std::string::npos) << exported;
  EXPECT_NE(first.find("added one\r\n"), std::string::npos) << exported;
  EXPECT_EQ(exported.find("saved one"), std::string::npos) << "the file's text, not the window's: " << exported;
  EXPECT_NE(second.find("saved two\r\n"), std::string::npos) << exported;
  // The page on disk is as it was saved.
  PKPageDocument disk;
  ASSERT_EQ(disk.OnOpenDocument(files[0]), 1);
  const std::string kept = [&] {
    const std::string path = dir.P("disk.txt");
    KxFile file;
    file.Create(path.c_str(), 0, 0, KxFile::kWrite, 0, 2, 0);
    disk.WriteTextLayers(file);
    file.Close();
    return ReadFile(path);
  }();
  EXPECT_EQ(kept, "saved one\r\n");
}

}  // namespace
