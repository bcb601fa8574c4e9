// Page management of a story: inserting, importing, copying between stories,
// deleting, clearing, combining, splitting and registering pages, each on a
// story saved and reopened; the shared refusals with their alerts.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKNewStoryInfo.h"
#include "PKPageDocument.h"
#include "PKStoryDefaults.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "StoryTestSupport.h"

using namespace PKTOOL;
using storytest::FakeHost;
using storytest::TempFolder;

namespace {

constexpr uint32_t kReadOnly = 0x820000C8u;
constexpr uint32_t kSubmission = 0x800004B1u;
constexpr uint32_t kPageOpen = 0x800004B0u;
constexpr uint32_t kLimit = 0x840004B3u;
constexpr uint32_t kLayout = 0x800004B4u;
constexpr uint32_t kOddCount = 0x800004B6u;
constexpr uint32_t kOrder = 0x800004B7u;
constexpr uint32_t kDeleteOrder = 0x800004B8u;

class StoryPagesTest : public ::testing::Test {
 protected:
  // A story "name" in dir of count single pages, each with a page file and a
  // "mark" file naming it ("A", "B", ...), saved with its folders renumbered.
  void MakeStory(PKStoryDocument& doc, int count, const char* name = "book", int direction = 1, int side = 0) {
    host.newStory = [=, this](PKNewStoryInfo& info) {
      info.location = dir.str().c_str();
      info.saveName = name;
      info.pageCount = count;
      info.readingDirection = direction;
      info.firstPageSide = side;
    };
    doc.SetSkipThumbnails(1);
    ASSERT_EQ(doc.OnNewDocument(), 1);
    for (int i = 0; i < count; ++i) {
      PKStoryLayer* e = doc.GetEntry(i);
      ASSERT_EQ(e->CreatePageFile(doc.GetPageInfo()), 1);
      KxFilePath folder;
      e->GetFolderPath(folder);
      dir.Write(Relative(folder) + "/mark", std::string(1, char('A' + i)));
    }
  }
  std::string Relative(const KxFilePath& path) const {
    return std::string(static_cast<const char*>(path)).substr(dir.str().size() + 1);
  }
  // The marks of the entries in order ("-" for an entry without one), "D" after a spread.
  std::string Marks(PKStoryDocument& doc) const {
    std::string out;
    for (int i = 0; i < doc.GetEntryCount(); ++i) {
      PKStoryLayer* e = doc.GetEntry(i);
      KxFilePath folder;
      e->GetFolderPath(folder);
      const std::string mark = dir.Read(Relative(folder) + "/mark");
      out += mark.empty() ? "-" : mark;
      if (!e->IsSingle()) out += "D";
    }
    return out;
  }
  // The story as saved: reopened from its file.
  std::string Reopened(PKStoryDocument& doc, int* pageCount = nullptr) {
    KxFilePath path;
    doc.GetDocumentFilePath(path);
    PKStoryDocument back;
    back.SetSkipThumbnails(1);
    EXPECT_EQ(back.OnOpenDocument(path), 1);
    if (pageCount) *pageCount = back.GetPageCount();
    return Marks(back);
  }
  void Select(PKStoryDocument& doc, std::initializer_list<int> indexes) {
    for (PKStoryLayer* e : doc.GetEntries()) e->SetSelected(0);
    for (int i : indexes) doc.GetEntry(i)->SetSelected(1);
  }
  int PageFolderCount(const char* story) const {
    int n = 0;
    for (int i = 1; i < 20; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "%s/page%04d", story, i);
      n += dir.Exists(name) ? 1 : 0;
    }
    return n;
  }

  FakeHost host;
  TempFolder dir;
};

TEST_F(StoryPagesTest, InsertNewPagesWhereSelectedWithTemplateAndLimit) {
  PKStoryDocument doc;
  MakeStory(doc, 3);
  dir.MakeFolder("template");
  dir.Write("template/mark", "T");
  Select(doc, {1});
  host.insertPages = [&](PKNewStoryInfo& info) {
    EXPECT_EQ(info.pageCount, 1);
    EXPECT_EQ(info.insertBefore, 1);
    info.pageCount = 2;
    info.insertBefore = 0;
    info.templateFolder = dir.P("template").c_str();
  };
  ASSERT_EQ(doc.InsertPages(1), 1);
  EXPECT_EQ(Marks(doc), "ABTTC");
  EXPECT_EQ(doc.GetPageCount(), 5);
  EXPECT_FALSE(doc.IsModified());  // saved at once
  int pages = 0;
  EXPECT_EQ(Reopened(doc, &pages), "ABTTC");
  EXPECT_EQ(pages, 5);

  // No selection: to the front; the count is cut so that the story ends at 99.
  Select(doc, {});
  doc.SetPageCount(97);
  host.insertPages = [](PKNewStoryInfo& info) { info.pageCount = 5; };
  ASSERT_EQ(doc.InsertPages(1), 1);
  EXPECT_EQ(Marks(doc), "--ABTTC");
  EXPECT_EQ(doc.GetPageCount(), 99);
  EXPECT_EQ(doc.InsertPages(1), 0);
  EXPECT_EQ(host.alerts.back(), kLimit);
  EXPECT_EQ(host.alertTexts.back(), "Quillpage Max|99");
  EXPECT_EQ(doc.GetEntryCount(), 7);

  // A cancelled dialog changes nothing; during playback it ends the playback.
  doc.SetPageCount(7);
  host.insertPages = nullptr;
  EXPECT_EQ(doc.InsertPages(1), 0);
  host.playing = 1;
  EXPECT_THROW(doc.InsertPages(1), KxException);
  EXPECT_EQ(doc.GetEntryCount(), 7);
}

TEST_F(StoryPagesTest, InsertingAnOddCountBeforeASpreadIsRefused) {
  PKStoryDocument doc;
  MakeStory(doc, 4, "book", 1, 1);  // direction equal to side: spreads start on even sides
  ASSERT_EQ(doc.CombinePages(2, 0), 1);  // the third and fourth pages become a spread
  ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
  Select(doc, {0});
  host.insertPages = [](PKNewStoryInfo& info) { info.pageCount = 1; };
  EXPECT_EQ(doc.InsertPages(0), 0);  // no dialog: one page before the selection
  EXPECT_EQ(doc.InsertPages(1), 0);
  EXPECT_EQ(host.alerts.back(), kOddCount);
  EXPECT_EQ(Marks(doc), "AB-D");
  host.insertPages = [](PKNewStoryInfo& info) { info.pageCount = 2; };
  ASSERT_EQ(doc.InsertPages(1), 1);
  EXPECT_EQ(Marks(doc), "--AB-D");
}

TEST_F(StoryPagesTest, SharedRefusalsLeaveTheStoryUnchanged) {
  PKStoryDocument doc, other;
  MakeStory(doc, 2);
  MakeStory(other, 1, "other");
  Select(doc, {0});
  Select(other, {0});
  host.insertPages = [](PKNewStoryInfo&) {};
  host.importFile = dir.P("other/page0001/page.qpg");
  host.typedMemo = "m";
  KxFilePath firstPage;
  doc.GetEntry(0)->FindPageFile(firstPage);

  struct Op {
    const char* name;
    std::function<int()> run;
    bool inSubmission;  // refused in submission view (with the alert when alertInSubmission)
    bool alertInSubmission;
  } ops[] = {
      {"insert", [&] { return doc.InsertPages(1); }, true, true},
      {"import", [&] { return doc.ImportPageFile(); }, true, true},
      {"copy", [&] { return doc.CopyPagesFrom(0, &other); }, true, true},
      {"delete", [&] { return doc.DeletePages(1); }, true, true},
      {"combine", [&] { return doc.CombineSelectedPage(0); }, true, false},
      {"clear", [&] { return doc.ClearPages(1); }, false, false},
  };
  const std::string before = Marks(doc);
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    doc.SetReadOnly(1);
    host.alerts.clear();
    EXPECT_EQ(op.run(), 0);
    ASSERT_FALSE(host.alerts.empty());
    EXPECT_EQ(host.alerts.front(), kReadOnly);
    doc.SetReadOnly(0);

    host.open.insert(static_cast<const char*>(firstPage));
    host.alerts.clear();
    EXPECT_EQ(op.run(), 0);
    ASSERT_FALSE(host.alerts.empty());
    EXPECT_EQ(host.alerts.front(), kPageOpen);
    host.open.clear();
    EXPECT_EQ(Marks(doc), before);
  }

  host.bookTotal = 4;
  ASSERT_EQ(doc.SetSubmissionView(1), 1);
  const int entries = doc.GetEntryCount();
  for (const Op& op : ops) {
    if (!op.inSubmission) continue;
    SCOPED_TRACE(op.name);
    host.alerts.clear();
    EXPECT_EQ(op.run(), 0);
    if (op.alertInSubmission) {
      ASSERT_EQ(host.alerts.size(), 1u);
      EXPECT_EQ(host.alerts[0], kSubmission);
    } else {
      EXPECT_TRUE(host.alerts.empty());
    }
    EXPECT_EQ(doc.GetEntryCount(), entries);
  }
  doc.GetEntry(1)->SetSelected(1);
  host.alerts.clear();
  EXPECT_EQ(doc.SplitPage(0), 0);
  EXPECT_TRUE(host.alerts.empty());
}

TEST_F(StoryPagesTest, DeleteSavesFirstThenKeepsOrTrashesTheFolders) {
  PKStoryDocument doc;
  MakeStory(doc, 4);
  Select(doc, {1, 3});
  host.chosenBackup = 1;
  host.answer = 7;
  EXPECT_EQ(doc.DeletePages(1), 0);
  EXPECT_EQ(host.alerts.back(), 0xD000044Du);
  EXPECT_EQ(Marks(doc), "ABCD");
  EXPECT_EQ(host.GetStoryDefaultsRecord().pageBackup, 1);

  host.answer = FakeHost::kIdYes;
  host.GetStoryDefaultsRecord().pageBackup = 0;
  host.chosenBackup = 1;  // the question's choice is remembered
  ASSERT_EQ(doc.DeletePages(1), 1);
  EXPECT_EQ(host.askedBackup, 0);
  EXPECT_EQ(host.GetStoryDefaultsRecord().pageBackup, 1);
  EXPECT_EQ(Marks(doc), "AC");
  EXPECT_EQ(doc.GetPageCount(), 2);
  EXPECT_EQ(host.kept.size(), 2u);
  EXPECT_EQ(host.paletteRefreshes, 1);
  EXPECT_EQ(PageFolderCount("book"), 2);
  int pages = 0;
  EXPECT_EQ(Reopened(doc, &pages), "AC");
  EXPECT_EQ(pages, 2);
}

TEST_F(StoryPagesTest, DeleteThatBreaksASpreadIsRefusedAfterTheQuestion) {
  PKStoryDocument doc;
  MakeStory(doc, 4, "book", 1, 1);
  ASSERT_EQ(doc.CombinePages(2, 0), 1);
  ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
  Select(doc, {0});
  ASSERT_EQ(doc.DeletePages(1), 0);
  EXPECT_EQ(host.alerts.back(), kDeleteOrder);
  EXPECT_EQ(Marks(doc), "AB-D");
  EXPECT_EQ(Reopened(doc), "AB-D");
}

TEST_F(StoryPagesTest, ClearGivesFreshFoldersAndWorksInSubmissionView) {
  PKStoryDocument doc;
  MakeStory(doc, 3);
  host.bookTotal = 4;
  ASSERT_EQ(doc.SetSubmissionView(1), 1);
  PKStoryLayer* b = nullptr;
  int real = 0;
  for (PKStoryLayer* e : doc.GetEntries()) {
    e->SetSelected(0);
    if (!e->IsExtra() && real++ == 1) b = e;  // the second page
  }
  ASSERT_NE(b, nullptr);
  b->SetSelected(1);
  ASSERT_EQ(doc.ClearPages(1), 1);
  EXPECT_EQ(host.alerts.back(), 0xD000044Cu);
  EXPECT_EQ(host.kept.size(), 1u);  // kept as a material first
  EXPECT_EQ(host.paletteRefreshes, 1);
  EXPECT_FALSE(b->HasPageFile());
  ASSERT_EQ(doc.SetSubmissionView(0), 1);
  EXPECT_EQ(Marks(doc), "A-C");
}

TEST_F(StoryPagesTest, CombineSavesAndSplitMakesTwoSinglePages) {
  for (int direction : {1, 0}) {
    SCOPED_TRACE(direction);
    PKStoryDocument doc;
    MakeStory(doc, 2, direction ? "rtl" : "ltr", direction, direction);
    const std::string story = direction ? "rtl" : "ltr";
    Select(doc, {0});
    ASSERT_EQ(doc.CombineSelectedPage(0), 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Marks(doc), "-D");
    EXPECT_EQ(Reopened(doc), "-D");
    EXPECT_EQ(PageFolderCount(story.c_str()), 1);  // the two old folders went after the save

    // Mark the spread's halves by a layer name, then split.
    KxFilePath spreadFile;
    doc.GetEntry(0)->FindPageFile(spreadFile);
    Select(doc, {0});
    host.answer = 7;
    EXPECT_EQ(doc.SplitPage(1), 0);
    EXPECT_EQ(host.alertTexts.back(), "1|2");
    host.answer = FakeHost::kIdYes;
    ASSERT_EQ(doc.SplitPage(1), 1);
    ASSERT_EQ(doc.GetEntryCount(), 2);
    EXPECT_EQ(doc.GetPageCount(), 2);
    EXPECT_TRUE(doc.GetEntry(0)->IsSingle());
    EXPECT_TRUE(doc.GetEntry(1)->IsSingle());
    EXPECT_TRUE(doc.GetEntry(0)->HasPageFile());
    EXPECT_FALSE(spreadFile.IsExistence());
    EXPECT_EQ(Reopened(doc), "--");

    // Splitting a single page does nothing.
    EXPECT_EQ(doc.SplitPage(0), 0);
  }
}

TEST_F(StoryPagesTest, SplitPutsTheHalvesInReadingOrder) {
  for (int direction : {1, 0}) {
    SCOPED_TRACE(direction);
    PKStoryDocument doc;
    const std::string name = direction ? "rtl" : "ltr";
    MakeStory(doc, 2, name.c_str(), direction, direction);
    Select(doc, {0});
    ASSERT_EQ(doc.CombineSelectedPage(0), 1);
    // A small text on the left half of the spread tells the halves apart.
    KxFilePath spreadFile;
    doc.GetEntry(0)->FindPageFile(spreadFile);
    {
      PKPageDocument spread;
      ASSERT_EQ(spread.OnOpenDocument(spreadFile), 1);
      const double base = spread.GetPageInfo()->GetBaseResolution();
      PKLayer* mark = spread.AddLayer(10, 10, 2, base, "L", kLayerText, -1);
      ASSERT_NE(mark, nullptr);
      spread.InsertLayer(mark, -1, 0);
      mark->SetPosition(20, 20);
      ASSERT_EQ(spread.OnSaveDocument(nullptr), 1);
    }
    Select(doc, {0});
    ASSERT_EQ(doc.SplitPage(0), 1);
    int holder = -1;
    for (int i = 0; i < 2; ++i) {
      KxFilePath file;
      doc.GetEntry(i)->FindPageFile(file);
      PKPageDocument half;
      ASSERT_EQ(half.OnOpenDocument(file), 1);
      EXPECT_FALSE(half.GetPageInfo()->IsSpread());
      for (int j = 0; j < half.GetLayers().GetCount(); ++j) {
        if (std::string(half.GetLayers().GetLayer(j)->GetName().GetStr()) == "L") holder = i;
      }
    }
    EXPECT_EQ(holder, direction ? 1 : 0);  // right to left: the right half first
  }
}

// Each page of a combined spread lands on its own half in reading order:
// right to left, the first page on the right half and the second on the
// left; left to right the other way round. Each page's ink layer keeps its
// place inside its half.
TEST_F(StoryPagesTest, CombinePutsEachPageOnItsOwnHalfInReadingOrder) {
  struct Case {
    int direction;
    int firstOnRight;
  } cases[] = {{1, 1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    PKStoryDocument doc;
    const std::string name = c.direction ? "rtl" : "ltr";
    MakeStory(doc, 2, name.c_str(), c.direction, c.direction);
    // Page n (by page number) gets a layer "page n" with a dot at (40 + 10n, 50).
    for (int n = 1; n <= 2; ++n) {
      KxFilePath file;
      doc.GetEntry(doc.GetPageIndexBySide(n - 1))->FindPageFile(file);
      PKPageDocument page;
      ASSERT_EQ(page.OnOpenDocument(file), 1);
      const double base = page.GetPageInfo()->GetBaseResolution();
      const std::string layerName = "page " + std::to_string(n);
      PKLayer* ink = page.AddLayer(0, 0, 2, base, layerName.c_str(), kLayerRasterV3, 1);
      ASSERT_NE(ink, nullptr);
      ink->GetImage()->RectFill(KxRect(40 + 10 * n, 50, 44 + 10 * n, 54), 0, 0xFF000000u);
      page.InsertLayer(ink, -1, 1);
      page.SetNoThumbnail(1);
      ASSERT_EQ(page.OnSaveDocument(nullptr), 1);
    }
    Select(doc, {0});
    ASSERT_EQ(doc.CombineSelectedPage(0), 1);
    KxFilePath spreadFile;
    doc.GetEntry(0)->FindPageFile(spreadFile);
    PKPageDocument spread;
    ASSERT_EQ(spread.OnOpenDocument(spreadFile), 1);
    ASSERT_TRUE(spread.GetPageInfo()->IsSpread());
    const int half = spread.GetPageInfo()->GetPagePixelWidth() / 2;
    ASSERT_GE(half, doc.GetPageInfo().GetPagePixelWidth() - 1);
    for (int n = 1; n <= 2; ++n) {
      const std::string layerName = "page " + std::to_string(n);
      const PKLayer* ink = nullptr;
      for (int i = 0; i < spread.GetLayers().GetCount(); ++i)
        if (layerName == spread.GetLayers().GetLayer(i)->GetName().GetStr()) ink = spread.GetLayers().GetLayer(i);
      ASSERT_NE(ink, nullptr) << layerName << " is not on the spread";
      const bool right = (n == 1) == (c.firstOnRight == 1);
      const KxRect box = ink->GetContentRect();
      EXPECT_EQ(box, KxRect(40 + 10 * n + (right ? half : 0), 50, 44 + 10 * n + (right ? half : 0), 54))
          << layerName << " should be on the " << (right ? "right" : "left") << " half";
    }
  }
}

TEST_F(StoryPagesTest, CopyPagesFromAnotherStoryAndRefusals) {
  PKStoryDocument doc, other;
  MakeStory(doc, 2);
  MakeStory(other, 3, "other");
  Select(other, {0, 2});
  ASSERT_EQ(doc.CopyPagesFrom(1, &other), 1);
  EXPECT_EQ(Marks(doc), "AACB");
  EXPECT_EQ(doc.GetPageCount(), 4);
  EXPECT_EQ(Reopened(doc), "AACB");
  EXPECT_EQ(Marks(other), "ABC");  // the source keeps its pages

  // Past the last side: appended.
  Select(other, {1});
  ASSERT_EQ(doc.CopyPagesFrom(50, &other), 1);
  EXPECT_EQ(Marks(doc), "AACBB");

  // Selected entries plus pages must stay below 99.
  doc.SetPageCount(97);
  Select(other, {0, 1});
  EXPECT_EQ(doc.CopyPagesFrom(0, &other), 0);
  EXPECT_EQ(host.alerts.back(), kLimit);
  Select(other, {0});
  doc.SetPageCount(5);
  EXPECT_EQ(doc.CopyPagesFrom(0, &other), 1);

  // Another page geometry is refused.
  PKPageInfo wide(doc.GetPageInfo());
  wide.SetBaseResolution(300.0);
  other.SetPageInfo(wide);
  EXPECT_EQ(doc.CopyPagesFrom(0, &other), 0);
  EXPECT_EQ(host.alerts.back(), kLayout);
  EXPECT_EQ(doc.CopyPagesFrom(0, &doc), 0);
}

TEST_F(StoryPagesTest, CopyThatBreaksTheSpreadOrderIsRefused) {
  PKStoryDocument doc, other;
  MakeStory(doc, 4, "book", 1, 1);
  ASSERT_EQ(doc.CombinePages(2, 0), 1);
  ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
  MakeStory(other, 1, "other", 1, 1);
  Select(other, {0});
  EXPECT_EQ(doc.CopyPagesFrom(0, &other), 0);
  EXPECT_EQ(host.alerts.back(), kOrder);
  EXPECT_EQ(Marks(doc), "AB-D");
  ASSERT_EQ(doc.CopyPagesFrom(4, &other), 1);  // after the spread
  EXPECT_EQ(Marks(doc), "AB-DA");
}

TEST_F(StoryPagesTest, InsertPageDocumentAndImportPageFile) {
  PKStoryDocument doc, other;
  MakeStory(doc, 1, "book", 1, 1);  // spreads start on even sides
  MakeStory(other, 2, "other");
  KxFilePath source;
  other.GetEntry(1)->FindPageFile(source);
  PKPageDocument page;
  ASSERT_EQ(page.OnOpenDocument(source), 1);
  ASSERT_EQ(doc.InsertPage(&page), 1);
  EXPECT_EQ(Marks(doc), "AB");
  EXPECT_EQ(Reopened(doc), "AB");

  // A spread must start on the proper side: here on an even side.
  doc.SetPageCount(3);
  page.GetPageInfo()->SetSpread(0, 1);
  EXPECT_EQ(doc.InsertPage(&page), 0);
  EXPECT_EQ(host.alerts.back(), kOrder);
  host.importFile = static_cast<const char*>(source);
  host.importSpread = 1;
  EXPECT_EQ(doc.ImportPageFile(), 0);
  EXPECT_EQ(host.alerts.back(), kOrder);
  doc.SetPageCount(2);
  ASSERT_EQ(doc.ImportPageFile(), 1);
  EXPECT_EQ(Marks(doc), "ABBD");
  EXPECT_EQ(doc.GetPageCount(), 4);
  KxFilePath remembered;
  host.GetFolderPath(remembered, 0);
  EXPECT_EQ(std::string(static_cast<const char*>(remembered)), dir.P("other/page0002"));
  EXPECT_EQ(Reopened(doc), "ABBD");
}

TEST_F(StoryPagesTest, RegisterPagesAsMaterial) {
  PKStoryDocument doc;
  MakeStory(doc, 2);
  Select(doc, {0, 1});
  EXPECT_EQ(doc.RegisterPagesAsMaterial(), 0);
  EXPECT_EQ(host.alerts.back(), 0x80000103u);
  host.paletteShown = 1;
  ASSERT_EQ(doc.RegisterPagesAsMaterial(), 1);
  ASSERT_EQ(host.registered.size(), 2u);
  EXPECT_EQ(host.registered[1], dir.P("book/page0002/page.qpg"));
  EXPECT_EQ(host.paletteRefreshes, 2);
  host.registerResult = 2;
  EXPECT_EQ(doc.RegisterPagesAsMaterial(), 0);
  EXPECT_EQ(host.alerts.back(), 0x8000251Fu);
  EXPECT_EQ(host.registered.size(), 3u);  // stops at the refusing folder
}

}  // namespace

namespace {

// Moving the selected pages (the story window's drag and drop) keeps the
// others in order around them; the new order holds after saving and reopening.
TEST_F(StoryPagesTest, MoveTakesTheSelectedPagesToTheTargetAndIsKeptBySaving) {
  const struct {
    std::vector<int> selected;
    int target, start;
    const char* marks;
  } moves[] = {
      {{1, 3}, 4, 1, "ACEBD"},  // towards the end: after the target side
      {{3}, 0, 3, "DABCE"},     // towards the front: before it
      {{1}, 3, 1, "ACDBE"},
  };
  int n = 0;
  for (const auto& c : moves) {
    SCOPED_TRACE(c.marks);
    PKStoryDocument doc;
    const std::string name = "moves" + std::to_string(n++);
    MakeStory(doc, 5, name.c_str());
    Select(doc, {});
    for (int i : c.selected) doc.GetEntry(i)->SetSelected(1);
    ASSERT_EQ(doc.MovePages(c.target, c.start), 1);
    EXPECT_EQ(Marks(doc), c.marks);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
    EXPECT_EQ(Reopened(doc), c.marks);
  }

  // Moves that change nothing: onto the start side, every page, no page.
  const struct {
    std::vector<int> selected;
    int target, start;
  } stays[] = {{{2}, 2, 2}, {{0, 1, 2, 3, 4}, 1, 0}, {{}, 3, 0}};
  PKStoryDocument doc;
  MakeStory(doc, 5, "stays");
  for (const auto& c : stays) {
    Select(doc, {});
    for (int i : c.selected) doc.GetEntry(i)->SetSelected(1);
    EXPECT_EQ(doc.MovePages(c.target, c.start), 0);
    EXPECT_EQ(Marks(doc), "ABCDE");
    EXPECT_FALSE(doc.IsModified());
  }
  EXPECT_TRUE(host.alerts.empty());
}

// A move that would put a spread on the wrong side is refused and changes nothing.
TEST_F(StoryPagesTest, MoveThatBreaksTheSpreadOrderIsRefused) {
  PKStoryDocument doc;
  MakeStory(doc, 4, "movespread", 1, 1);
  Select(doc, {2});
  ASSERT_EQ(doc.CombineSelectedPage(0), 1);
  ASSERT_EQ(Marks(doc), "AB-D");
  Select(doc, {1});
  EXPECT_EQ(doc.MovePages(3, 1), 0);
  ASSERT_FALSE(host.alerts.empty());
  EXPECT_EQ(host.alerts.back(), kOrder);
  EXPECT_EQ(Marks(doc), "AB-D");
  EXPECT_EQ(Reopened(doc), "AB-D");
}

}  // namespace
