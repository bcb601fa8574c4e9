// The settings side of stories: the story defaults in the preference file,
// the story-information texts on pages (making, filling and placing them), the
// story-information dialog pushed into every page, crop marks for all pages,
// memos and the page update before an export.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KxLength.h"
#include "KxPreferenceFile.h"
#include "PKLayerTypes.h"
#include "PKNewStoryInfo.h"
#include "PKPageDocument.h"
#include "PKPageWindowBase.h"
#include "PKStoryDefaults.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKTextLayer.h"
#include "StoryTestSupport.h"

using namespace PKTOOL;
using storytest::FakeHost;
using storytest::TempFolder;

namespace {

// One page-number setting of the story changed, the others kept.
template <class Field, class Value>
void SetNumbering(PKStoryDocument& story, Field PKStoryNumbering::*field, const Value& value) {
  PKStoryNumbering numbering = story.GetNumbering();
  numbering.*field = value;
  story.SetNumbering(numbering);
}

// ---- story defaults ----------------------------------------------------------------

struct Key {
  const char* name;
  std::function<void(KxPreferenceFile&)> write;  // a value other than the built-in one
};

std::vector<Key> StoryKeys() {
  auto i = [](const char* k, int v) { return Key{k, [=](KxPreferenceFile& f) { f.SetPreferenceFile(k, v); }}; };
  auto u = [](const char* k, unsigned v) {
    return Key{k, [=](KxPreferenceFile& f) { f.SetPreferenceFile(k, v); }};
  };
  auto t = [](const char* k, const char* v) {
    return Key{k, [=](KxPreferenceFile& f) { f.SetPreferenceFile(k, v); }};
  };
  return {t("StoryName", "saga"),         i("StoryPageEnding", 0),     i("StoryPageStart", 1),
          i("StoryStructure", 0),         i("StoryPageCount", 8),      u("StoryTitlePos", 1),
          u("StoryAuthorPos", 1),         u("StoryNumberPos", 0),      u("StoryNombrePos", 3),
          {"StoryNombreFontSize", [](KxPreferenceFile& f) { f.SetPreferenceFile("StoryNombreFontSize", 12.5); }},
          t("StoryNombreFont", "Serif"),  t("StoryNombreLeft", "<"),   t("StoryNombreRight", ">"),
          i("StoryStartNumber", 3),       i("StoryResetNombre", 0),    i("StoryResetInfo", 0),
          u("StoryResetPos", 2),          i("StoryPageBackup", 0)};
}

class StoryDefaultsTest : public ::testing::Test {
 protected:
  // Writes every key but `left` (nullptr: all of them) into a fresh file.
  KxFilePath WriteKeys(const char* left) {
    KxFilePath path(dir.P(std::string("prefs") + std::to_string(files++)).c_str());
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, path);
    for (const Key& k : StoryKeys()) {
      if (!left || std::string(k.name) != left) k.write(file);
    }
    file.ClosePreferenceFile();
    return path;
  }
  static PKStoryDefaults Load(const KxFilePath& path) {
    PKStoryDefaults d;
    d.Reset();
    d.nombreOn = 1;
    KxPreferenceFile file;
    file.OpenPreferenceFile(0, path);
    d.Load(file);
    return d;
  }
  TempFolder dir;
  int files = 0;
};

TEST_F(StoryDefaultsTest, AllKeysLoadAndAnyMissingKeyResetsEverything) {
  PKStoryDefaults all = Load(WriteKeys(nullptr));
  EXPECT_STREQ(all.saveName.GetStr(), "saga");
  EXPECT_EQ(all.readingDirection, 0);
  EXPECT_EQ(all.firstPageSide, 1);
  EXPECT_EQ(all.pageStructure, 0);
  EXPECT_EQ(all.pageCount, 8);
  EXPECT_EQ(all.titlePosition, 1u);
  EXPECT_EQ(all.authorPosition, 1u);
  EXPECT_EQ(all.sequencePosition, 0u);
  EXPECT_EQ(all.nombrePosition, 3u);
  EXPECT_DOUBLE_EQ(all.nombreFontSize, 12.5);
  EXPECT_STREQ(all.nombreFont.GetStr(), "Serif");
  EXPECT_STREQ(all.nombrePrefix.GetStr(), "<");
  EXPECT_STREQ(all.nombreSuffix.GetStr(), ">");
  EXPECT_EQ(all.startNumber, 3);
  EXPECT_EQ(all.renumberOnChange, 0);
  EXPECT_EQ(all.applyToAllPages, 0);
  EXPECT_EQ(all.applyScope, 2u);
  EXPECT_EQ(all.pageBackup, 0);
  EXPECT_EQ(all.nombreOn, 1);  // held in memory, not read

  PKStoryDefaults builtIn;
  builtIn.Reset();
  EXPECT_FALSE(builtIn.saveName.IsEmpty());
  EXPECT_STREQ(builtIn.nombreFont.GetStr(), "Quillpage-GA");
  for (const Key& k : StoryKeys()) {
    SCOPED_TRACE(k.name);
    PKStoryDefaults d = Load(WriteKeys(k.name));
    EXPECT_STREQ(d.saveName.GetStr(), builtIn.saveName.GetStr());
    EXPECT_EQ(d.readingDirection, 1);
    EXPECT_EQ(d.pageCount, 1);
    EXPECT_EQ(d.sequencePosition, 2u);
    EXPECT_DOUBLE_EQ(d.nombreFontSize, 9.0);
    EXPECT_EQ(d.applyScope, 0u);
    EXPECT_EQ(d.pageBackup, 1);
    EXPECT_EQ(d.nombreOn, 0);
  }
}

// What the new-story dialog chose becomes the next story's start: every
// story and numbering field goes into the defaults and comes back out, and the
// fields the defaults do not keep (the title, the place) are left alone.
TEST_F(StoryDefaultsTest, ANewStoryRecordIsTakenAndGivenBackWhole) {
  PKNewStoryInfo chosen;
  chosen.saveName = "saga";
  chosen.readingDirection = 0;
  chosen.firstPageSide = 1;
  chosen.pageStructure = 0;
  chosen.pageCount = 8;
  chosen.titlePosition = 1;
  chosen.authorPosition = 2;
  chosen.sequencePosition = 0;
  chosen.nombreOn = 1;
  chosen.nombrePosition = 3;
  chosen.nombreFontSize = 12.5;
  chosen.nombreFont = "Serif";
  chosen.nombrePrefix = "<";
  chosen.nombreSuffix = ">";
  chosen.startNumber = 3;
  chosen.renumberOnChange = 0;
  chosen.applyToAllPages = 0;
  chosen.applyScope = 2;
  chosen.title = "kept out";
  PKStoryDefaults d;
  d.Reset();
  d.TakeNewStoryInfo(chosen);

  PKNewStoryInfo back;
  d.FillNewStoryInfo(back);
  EXPECT_STREQ(back.saveName.GetStr(), "saga");
  EXPECT_EQ(back.readingDirection, 0);
  EXPECT_EQ(back.firstPageSide, 1);
  EXPECT_EQ(back.pageStructure, 0);
  EXPECT_EQ(back.pageCount, 8);
  EXPECT_EQ(back.titlePosition, 1u);
  EXPECT_EQ(back.authorPosition, 2u);
  EXPECT_EQ(back.sequencePosition, 0u);
  EXPECT_EQ(back.nombreOn, 1);
  EXPECT_EQ(back.nombrePosition, 3u);
  EXPECT_DOUBLE_EQ(back.nombreFontSize, 12.5);
  EXPECT_STREQ(back.nombreFont.GetStr(), "Serif");
  EXPECT_STREQ(back.nombrePrefix.GetStr(), "<");
  EXPECT_STREQ(back.nombreSuffix.GetStr(), ">");
  EXPECT_EQ(back.startNumber, 3);
  EXPECT_EQ(back.renumberOnChange, 0);
  EXPECT_EQ(back.applyToAllPages, 0);
  EXPECT_EQ(back.applyScope, 2u);
  EXPECT_TRUE(back.title.IsEmpty());
}

TEST_F(StoryDefaultsTest, SaveWritesWhatLoadReads) {
  PKStoryDefaults d;
  d.Reset();
  d.saveName = "x";
  d.readingDirection = 0;
  d.nombreFontSize = 7.5;
  d.nombrePrefix = "";
  d.applyScope = 1;
  d.pageBackup = 0;
  d.nombreOn = 1;
  KxFilePath path(dir.P("saved").c_str());
  {
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, path);
    d.Save(file);
    file.ClosePreferenceFile();
  }
  PKStoryDefaults back;
  back.Reset();
  KxPreferenceFile file;
  file.OpenPreferenceFile(0, path);
  back.Load(file);
  EXPECT_STREQ(back.saveName.GetStr(), "x");
  EXPECT_EQ(back.readingDirection, 0);
  EXPECT_DOUBLE_EQ(back.nombreFontSize, 7.5);
  EXPECT_TRUE(back.nombrePrefix.IsEmpty());
  EXPECT_EQ(back.applyScope, 1u);
  EXPECT_EQ(back.pageBackup, 0);
  EXPECT_EQ(back.nombreOn, 0);  // never stored
}

// ---- story-information texts ---------------------------------------------------

// The story texts of a page by kind (index kind - 1).
std::vector<PKTextLayer*> InfoTexts(PKPageDocument& page) {
  std::vector<PKTextLayer*> out(8, nullptr);
  PKLayerArray& layers = page.GetLayers();
  for (int i = 0; i < layers.GetCount(); ++i) {
    PKLayer* l = layers.GetLayer(i);
    if (l->GetTypeCode() == kLayerText && l->GetTextKind() >= 1 && l->GetTextKind() <= 8) {
      EXPECT_EQ(l->GetRoleKind(), uint32_t(kLayerTemplate));
      EXPECT_EQ(out[size_t(l->GetTextKind() - 1)], nullptr) << "two texts of kind " << l->GetTextKind();
      out[size_t(l->GetTextKind() - 1)] = static_cast<PKTextLayer*>(l);
    }
  }
  return out;
}

std::string Text(const PKTextLayer* t) { return t ? t->GetText().GetStr() : "<none>"; }
// The leading number of a text ("12页" -> 12), -1 when none.
int LeadingNumber(const PKTextLayer* t) {
  const std::string s = Text(t);
  return s.empty() || !isdigit(static_cast<unsigned char>(s[0])) ? -1 : std::stoi(s);
}

class StoryTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    story.SetTitle(KxString("T"));
    story.SetSubtitle(KxString("S"));
    story.SetAuthor(KxString("W"));
    SetNumbering(story, &PKStoryNumbering::nombreOn, 1);
    SetNumbering(story, &PKStoryNumbering::nombrePrefix, KxString("p"));
    SetNumbering(story, &PKStoryNumbering::nombreSuffix, KxString("s"));
    SetNumbering(story, &PKStoryNumbering::startNumber, 10);
  }
  void NewPage(PKPageDocument& page, int spread) {
    PKPageInfo info(story.GetPageInfo());
    info.SetSpread(spread ? 0 : 1, 1);
    page.SetupNewPage(info);
  }
  FakeHost host;
  PKStoryDocument story;
};

TEST_F(StoryTextsTest, TextsAreMadeFilledAndRemovedBySide) {
  PKPageDocument page;
  NewPage(page, 1);
  story.SetReadingDirection(1);
  page.UpdateStoryInfoTexts(&story, 0, 0, 0, 0);  // missing ones are made whatever the flags
  std::vector<PKTextLayer*> t = InfoTexts(page);
  for (int k = 0; k < 8; ++k) ASSERT_NE(t[size_t(k)], nullptr) << k + 1;
  EXPECT_EQ(Text(t[0]), "T S");  // story number 0: no episode
  EXPECT_EQ(Text(t[3]), "W");
  EXPECT_EQ(Text(t[7]), "W");
  // Read right to left the left page comes second.
  EXPECT_EQ(LeadingNumber(t[2]), 2);
  EXPECT_EQ(LeadingNumber(t[6]), 1);
  EXPECT_EQ(Text(t[1]), "p11s");  // n + start - 1
  EXPECT_EQ(Text(t[5]), "p10s");

  // Flags 0 leave existing texts alone; flag 1 refills.
  story.SetAuthor(KxString("V"));
  story.SetStoryNumber(3);
  page.UpdateStoryInfoTexts(&story, 0, 0, 0, 0);
  EXPECT_EQ(Text(InfoTexts(page)[3]), "W");
  page.UpdateStoryInfoTexts(&story, 1, 0, 0, 1);
  t = InfoTexts(page);
  EXPECT_EQ(Text(t[3]), "V");
  const std::string work = Text(t[0]);
  EXPECT_EQ(work.substr(0, 3), "T 3") << work;  // "T 3<episode> S"
  EXPECT_EQ(work.substr(work.size() - 2), " S");
  EXPECT_GT(work.size(), 6u);

  // Nombre off removes both page numbers; on again makes them anew.
  SetNumbering(story, &PKStoryNumbering::nombreOn, 0);
  page.UpdateStoryInfoTexts(&story, 0, 0, 1, 0);
  t = InfoTexts(page);
  EXPECT_EQ(t[1], nullptr);
  EXPECT_EQ(t[5], nullptr);
  SetNumbering(story, &PKStoryNumbering::nombreOn, 1);
  story.SetReadingDirection(0);
  page.UpdateStoryInfoTexts(&story, 0, 1, 0, 0);
  t = InfoTexts(page);
  EXPECT_EQ(LeadingNumber(t[2]), 1);  // left to right: the right page is second
  EXPECT_EQ(LeadingNumber(t[6]), 2);
  EXPECT_EQ(Text(t[5]), "p11s");

  // On a single page the right-side texts go.
  PKPageInfo single(*page.GetPageInfo());
  single.SetSpread(1, 1);
  *page.GetPageInfo() = single;
  page.UpdateStoryInfoTexts(&story, 0, 0, 0, 0);
  t = InfoTexts(page);
  for (int k = 0; k < 4; ++k) EXPECT_NE(t[size_t(k)], nullptr) << k + 1;
  for (int k = 4; k < 8; ++k) EXPECT_EQ(t[size_t(k)], nullptr) << k + 1;

  // Moving to the other side renumbers the kinds.
  page.MoveStoryInfoTextsToSide(0, 0);
  t = InfoTexts(page);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(t[size_t(k)], nullptr) << k + 1;
  EXPECT_EQ(Text(t[7]), "V");
  page.MoveStoryInfoTextsToSide(0, 1);  // rename only
  EXPECT_NE(InfoTexts(page)[7], nullptr);
}

// Rectangles of side 0 in high-resolution pixels, as the placement measures them.
struct Frames {
  KxRect F, M;
  int B, g;
};
Frames FramesOf(const PKPageInfo& info) {
  auto high = [&](int v) { return int(double(v) / info.GetBaseResolution() * info.GetHighResolution()); };
  int a = 0, b = 0;
  KxRect finish, bleed, margin, unused;
  info.GetPixelRects(100.0, 2, 1, 0, &a, &finish, &b, &unused);
  info.GetPixelRects(100.0, 2, 1, 1, &a, &bleed, &b, &unused);
  info.GetPixelRectsWithMargin(100.0, 2, &a, &margin, &b, &unused);
  Frames f;
  f.F = KxRect(high(finish.left), high(finish.top), high(finish.right), high(finish.bottom));
  f.M = KxRect(high(margin.left), high(margin.top), high(margin.right), high(margin.bottom));
  f.B = high(bleed.bottom);
  f.g = KxLength(2.0, KxLength::kUnitMillimeter).GetAsPixel(info.GetHighResolution());
  return f;
}

TEST_F(StoryTextsTest, PlacementBelowTheFrame) {
  PKPageDocument page;
  NewPage(page, 0);
  page.UpdateStoryInfoTexts(&story, 0, 0, 0, 0);
  std::vector<PKTextLayer*> t = InfoTexts(page);
  const Frames f = FramesOf(*page.GetPageInfo());
  ASSERT_GT(f.F.right, f.F.left);
  ASSERT_GT(f.B, f.F.bottom);  // the bleed lies outside the finish frame
  const double scale = page.GetPageInfo()->GetHighResolution() / t[0]->GetResolution();
  // The work information's width and the page sequence's height as laid out.
  const KxRect work = t[0]->GetLastTextBounds(), sequence = t[2]->GetLastTextBounds();
  ASSERT_GT(work.Width(), 0);
  ASSERT_GT(sequence.Height(), 0);
  const int wW = int(work.Width() * scale), hS = int(sequence.Height() * scale);

  // Defaults: title and author lower left, sequence lower right.
  page.PlaceStoryInfoTexts(&story, 0, 1, 1, 1, 1);
  EXPECT_EQ(t[0]->GetPosition().x, f.F.left);
  EXPECT_EQ(t[0]->GetPosition().y, f.B + f.g);
  EXPECT_EQ(t[3]->GetPosition().x, f.F.left + wW + f.g);
  EXPECT_EQ(t[3]->GetPosition().y, f.B + f.g);
  EXPECT_EQ(t[2]->GetPosition().x, f.F.right - int(t[2]->GetWidth() * scale));
  EXPECT_EQ(t[2]->GetPosition().y, f.B + f.g);

  // Sequence at the title's corner: the row moves down by its height only.
  SetNumbering(story, &PKStoryNumbering::sequencePosition, 0);
  page.PlaceStoryInfoTexts(&story, 0, 1, 1, 0, 0);
  EXPECT_EQ(t[0]->GetPosition().y, f.B + f.g + hS);
  EXPECT_EQ(t[2]->GetPosition().x, f.F.left);
  EXPECT_EQ(t[3]->GetPosition().y, f.B + f.g);  // not placed this time

  // The hidden nombre against the finish frame's spine-side edge, its bottom
  // on the margin frame's bottom.
  SetNumbering(story, &PKStoryNumbering::nombrePosition, 3);
  const int wN = int(t[1]->GetWidth() * scale), hN = int(t[1]->GetHeight() * scale);
  for (int firstSide : {1, 0}) {
    story.SetFirstPageSide(firstSide);  // page 1 is a right-hand page when the first side is right
    page.PlaceStoryInfoTexts(&story, 0, 0, 0, 1, 0);
    EXPECT_EQ(t[1]->GetPosition().x, firstSide ? f.F.left : f.F.right - wN) << firstSide;
    EXPECT_EQ(t[1]->GetPosition().y, f.M.bottom - hN);
  }
  SetNumbering(story, &PKStoryNumbering::nombrePosition, 2);
  story.SetFirstPageSide(1);
  page.PlaceStoryInfoTexts(&story, 0, 0, 0, 1, 0);
  EXPECT_EQ(t[1]->GetPosition().x, f.M.right - wN);
  EXPECT_EQ(t[1]->GetPosition().y, f.M.bottom + f.g);
}

// ---- story settings pushed into pages ------------------------------------------

class StorySettingsTest : public ::testing::Test {
 protected:
  void MakeStory(PKStoryDocument& doc, int count, int firstSide = 0) {
    host.newStory = [=, this](PKNewStoryInfo& info) {
      info.location = dir.str().c_str();
      info.saveName = "book";
      info.pageCount = count;
      info.firstPageSide = firstSide;
    };
    doc.SetSkipThumbnails(1);
    ASSERT_EQ(doc.OnNewDocument(), 1);
  }
  // The text layers of an entry's page file as saved. The layer file keeps
  // the layers; their texts and kinds are the text layer's own data.
  int SavedTextLayers(PKStoryDocument& doc, int entry) {
    KxFilePath file;
    doc.GetEntry(entry)->FindPageFile(file);
    PKPageDocument page;
    EXPECT_EQ(page.OnOpenDocument(file), 1);
    int n = 0;
    for (int i = 0; i < page.GetLayers().GetCount(); ++i)
      n += page.GetLayers().GetLayer(i)->GetTypeCode() == kLayerText ? 1 : 0;
    return n;
  }
  FakeHost host;
  TempFolder dir;
};

TEST_F(StorySettingsTest, StoryInfoAppliedToPagesByScope) {
  PKStoryDocument doc;
  MakeStory(doc, 2);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(doc.GetEntry(i)->CreatePageFile(doc.GetPageInfo()), 1);
  host.storyInfo = [](PKNewStoryInfo& info) {
    info.title = "Saga";
    info.author = "Me";
    info.applyToAllPages = 0;
  };
  ASSERT_EQ(doc.EditStoryInfo(), 1);
  EXPECT_STREQ(doc.GetTitle().GetStr(), "Saga");
  EXPECT_STREQ(doc.GetAuthor().GetStr(), "Me");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(SavedTextLayers(doc, 1), 0);  // the story only

  // Positions only: no text is made.
  host.storyInfo = [](PKNewStoryInfo& info) {
    EXPECT_STREQ(info.title.GetStr(), "Saga");  // the dialog starts from the story
    info.applyToAllPages = 1;
    info.applyScope = 2;
  };
  ASSERT_EQ(doc.EditStoryInfo(), 1);
  EXPECT_EQ(SavedTextLayers(doc, 0), 0);
  // Contents: work information, page sequence and author on every page
  // (page numbering is off).
  host.storyInfo = [](PKNewStoryInfo& info) { info.applyScope = 1; };
  ASSERT_EQ(doc.EditStoryInfo(), 1);
  EXPECT_EQ(SavedTextLayers(doc, 0), 3);
  EXPECT_EQ(SavedTextLayers(doc, 1), 3);

  host.storyInfo = nullptr;
  EXPECT_EQ(doc.EditStoryInfo(), 0);
  doc.SetReadOnly(1);
  EXPECT_EQ(doc.EditStoryInfo(), 0);
  EXPECT_EQ(host.alerts.back(), 0x820000C8u);
}

TEST_F(StorySettingsTest, UpdateAllPagesMirrorsTheFrameOffsetOnRightHandPages) {
  PKStoryDocument doc;
  MakeStory(doc, 3, 1);  // page 1 is a right-hand page
  PKPageInfo info(doc.GetPageInfo());
  info.SetFrameOffset(KxLength(3.0, KxLength::kUnitMillimeter));
  doc.SetPageInfo(info);
  doc.GetEntry(1)->SetSingle(0);  // a spread in the middle
  doc.UpdateAllPages();
  const double expected[] = {-3.0, 3.0, 3.0};
  for (int i = 0; i < 3; ++i) {
    KxFilePath file;
    doc.GetEntry(i)->FindPageFile(file);
    ASSERT_TRUE(file.IsExistence()) << i;  // made when missing
    PKPageInfo read;
    PKPageDocument::ReadPageInfoFromFile(read, file);
    EXPECT_DOUBLE_EQ(read.GetFrameOffset().GetData(), expected[i]) << i;
    EXPECT_EQ(read.GetFrameOffset().GetUnit(), KxLength::kUnitMillimeter);
    EXPECT_EQ(SavedTextLayers(doc, i), i == 1 ? 6 : 3) << i;  // story texts written too
  }
}

TEST_F(StorySettingsTest, CropMarksGoToEveryPageFileAndMemos) {
  PKStoryDocument doc;
  MakeStory(doc, 2);
  ASSERT_EQ(doc.GetEntry(0)->CreatePageFile(doc.GetPageInfo()), 1);
  host.cropMarks = [](PKPageInfo& info) { info.SetBleed(KxLength(5.0, KxLength::kUnitMillimeter)); };
  ASSERT_EQ(doc.ChangeCropMarks(), 1);
  EXPECT_DOUBLE_EQ(doc.GetPageInfo().GetBleed().GetData(), 5.0);
  EXPECT_FALSE(doc.IsModified());  // saved
  KxFilePath file;
  doc.GetEntry(0)->FindPageFile(file);
  PKPageInfo read;
  PKPageDocument::ReadPageInfoFromFile(read, file);
  EXPECT_DOUBLE_EQ(read.GetBleed().GetData(), 5.0);
  EXPECT_FALSE(read.IsSpread());

  // The memo of the first selected entry; none selected: nothing.
  host.typedMemo = "note";
  EXPECT_EQ(doc.EditMemo(), 0);
  doc.GetEntry(1)->SetSelected(1);
  doc.GetEntry(1)->SetMemo(KxString("old"));
  ASSERT_EQ(doc.EditMemo(), 1);
  EXPECT_EQ(host.shownMemo, "old");
  EXPECT_STREQ(doc.GetEntry(1)->GetMemo().GetStr(), "note");
  EXPECT_TRUE(doc.GetEntry(1)->GetSubmissionMemo().IsEmpty());
}

}  // namespace

namespace {

// A host whose open-document call shows the page in a page window.
class WindowHost : public FakeHost {
 public:
  int OpenDocument(const KxFilePath& path, int readOnly) override {
    FakeHost::OpenDocument(path, readOnly);
    auto doc = std::make_unique<PKPageDocument>();
    KxFilePath file(path);
    if (!doc->OnOpenDocument(file)) return 0;
    if (readOnly) doc->SetReadOnly(1);
    windows.push_back(std::make_unique<PKPageWindowBase>(doc.get(), nullptr));
    docs.push_back(std::move(doc));
    return 1;
  }
  ~WindowHost() override {
    windows.clear();
    docs.clear();
  }
  std::vector<std::unique_ptr<PKPageDocument>> docs;
  std::vector<std::unique_ptr<PKPageWindowBase>> windows;
};

TEST(StoryOpenPageTest, OpeningAPageBringsItUpToDateAndSavesIt) {
  for (int readOnly : {0, 1}) {
    SCOPED_TRACE(readOnly);
    WindowHost host;
    TempFolder dir;
    host.newStory = [&](PKNewStoryInfo& info) {
      info.location = dir.str().c_str();
      info.saveName = "book";
      info.pageCount = 2;
      info.firstPageSide = 1;  // page 1 is a right-hand page
    };
    PKStoryDocument story;
    story.SetSkipThumbnails(1);
    ASSERT_EQ(story.OnNewDocument(), 1);
    PKPageInfo info(story.GetPageInfo());
    info.SetFrameOffset(KxLength(3.0, KxLength::kUnitMillimeter));
    story.SetPageInfo(info);
    EXPECT_EQ(story.OpenFirstPage(), 0);  // nothing selected
    story.GetEntry(0)->SetSelected(1);
    story.SetReadOnly(readOnly);
    ASSERT_EQ(story.OpenFirstPage(), 1);
    ASSERT_EQ(host.docs.size(), 1u);
    PKPageDocument& page = *host.docs[0];
    EXPECT_DOUBLE_EQ(page.GetPageInfo()->GetFrameOffset().GetData(), -3.0);
    EXPECT_EQ(page.GetNoThumbnail(), 0);  // set only for that save
    PKPageInfo saved;
    KxFilePath file;
    story.GetEntry(0)->FindPageFile(file);
    PKPageDocument::ReadPageInfoFromFile(saved, file);
    // A read-only page is updated in memory only; its file keeps the offset it was made with.
    EXPECT_DOUBLE_EQ(saved.GetFrameOffset().GetData(), readOnly ? 3.0 : -3.0);
    if (!readOnly) { EXPECT_FALSE(page.IsModified()); }
  }
}

}  // namespace
