// Page sides of a story: left and right pages, facing pages, entries by side,
// the spread-order rule, selection by click and the submission view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxFindFile.h"
#include "PKPageDocument.h"
#include "PKPageWindowBase.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "StoryTestSupport.h"

using namespace PKTOOL;
using storytest::FakeHost;
using storytest::TempFolder;

namespace {

class StorySidesTest : public ::testing::Test {
 protected:
  // Entries from a pattern: 'S' single, 'D' spread, 'x' extra.
  void Build(const std::string& pattern, int direction = 1, int side = 1) {
    doc.SetReadingDirection(direction);
    doc.SetFirstPageSide(side);
    int pages = 0;
    for (char c : pattern) {
      PKStoryLayer* e = c == 'x' ? new PKStoryLayer() : new PKStoryLayer(KxFilePath(dir.str().c_str()), 0);
      if (c == 'D') e->SetSingle(0);
      if (c != 'x') pages += c == 'D' ? 2 : 1;
      doc.InsertEntry(doc.GetEntryCount(), e);
    }
    doc.SetPageCount(pages);
  }
  std::string Selected() const {
    std::string s;
    for (int i = 0; i < doc.GetEntryCount(); ++i) s += doc.GetEntry(i)->IsSelected() ? '1' : '0';
    return s;
  }
  FakeHost host;
  TempFolder dir;
  PKStoryDocument doc;
};

TEST_F(StorySidesTest, RightPagesAndFacingPages) {
  // Right-hand pages of numbers 1..4 for each first-page side; reading
  // direction does not move them.
  struct Case {
    int direction, side;
    const char* right;   // pages 1..4
    const char* facing;  // HasFacingPage for pages 1..5 of a 5-page story
  } cases[] = {
      {1, 1, "1010", "11110"},  // 1 faces 2, 3 faces 4, 5 has none
      {0, 1, "1010", "01111"},  // 1 stands alone, 2 faces 3, ...
      {1, 0, "0101", "01111"},
      {0, 0, "0101", "11110"},
  };
  for (const Case& c : cases) {
    doc.SetReadingDirection(c.direction);
    doc.SetFirstPageSide(c.side);
    doc.SetPageCount(5);
    std::string right, facing;
    for (int n = 1; n <= 4; ++n) {
      right += char('0' + doc.GetPageSide(n));
      EXPECT_EQ(doc.IsRightPage(n), doc.GetPageSide(n));
    }
    for (int n = 1; n <= 5; ++n) facing += char('0' + doc.HasFacingPage(n));
    EXPECT_EQ(right, c.right) << c.direction << c.side;
    EXPECT_EQ(facing, c.facing) << c.direction << c.side;
  }
  doc.SetReadingDirection(1);
  doc.SetFirstPageSide(1);
  doc.SetPageCount(1);
  EXPECT_EQ(doc.HasFacingPage(1), 0);  // page 2 does not exist
  doc.SetFirstPageSide(3);
  EXPECT_EQ(doc.GetPageSide(1), 0);
}

TEST_F(StorySidesTest, EntriesBySideAndCounts) {
  Build("SDxS");
  EXPECT_EQ(doc.GetPageIndexBySide(0), 0);
  EXPECT_EQ(doc.GetPageIndexBySide(1), 1);
  EXPECT_EQ(doc.GetPageIndexBySide(2), 1);
  EXPECT_EQ(doc.GetPageIndexBySide(3), 3);  // the extra entry does not count in normal view
  EXPECT_EQ(doc.GetPageIndexBySide(4), -1);
  EXPECT_EQ(doc.GetPageIndexBySide(-1), -1);
  EXPECT_EQ(doc.GetPage(2), doc.GetEntry(1));
  EXPECT_EQ(doc.CountPageSides(4, 0), 5);
  EXPECT_EQ(doc.CountPageSides(4, 1), 4);
  EXPECT_EQ(doc.CountPageSides(2, 1), 3);
  EXPECT_EQ(doc.CountPageSides(0, 0), 0);
  EXPECT_EQ(doc.CountPages(0), 4);
  EXPECT_EQ(doc.CountPages(1), 3);
  EXPECT_EQ(doc.CountExtraPages(), 1);
  EXPECT_EQ(doc.GetTotalPageCount(), 4);
  EXPECT_EQ(doc.HasSpread(), 1);
}

TEST_F(StorySidesTest, FindPageSideOfAnOpenPage) {
  Build("DS");
  doc.GetEntry(1)->SetFolderName(KxString("page0003"));
  doc.GetEntry(1)->CreateFolder();
  dir.Write("page0003/page.qpg", "x");
  PKStoryDocument page;  // any document with the page file's path
  page.SetDocumentFilePath(KxFilePath(dir.P("page0003/page.qpg").c_str()));
  int side = -1;
  EXPECT_EQ(doc.FindPageSideOf(&side, &page, 1), 1);
  EXPECT_EQ(side, 2);
  page.SetDocumentFilePath(KxFilePath(dir.P("page0009/page.qpg").c_str()));
  EXPECT_EQ(doc.FindPageSideOf(&side, &page, 1), 0);

  host.open.insert(dir.P("page0003/page.qpg"));
  EXPECT_EQ(doc.IsAnyPageOpen(), 1);

  // Without an application the page windows themselves answer.
  const KxFilePath file(dir.P("page0003/page.qpg").c_str());
  EXPECT_EQ(host.PKStoryHost::IsDocumentOpen(file), 0);
  PKPageDocument shown;
  shown.SetDocumentFilePath(file);
  {
    PKPageWindowBase window(&shown, nullptr);
    EXPECT_EQ(host.PKStoryHost::IsDocumentOpen(file), 1);
    EXPECT_EQ(doc.GetEntry(1)->FindOpenWindow(), &window);
    EXPECT_EQ(doc.GetEntry(0)->FindOpenWindow(), nullptr);
  }
  EXPECT_EQ(host.PKStoryHost::IsDocumentOpen(file), 0);
}

TEST_F(StorySidesTest, SpreadOrderRule) {
  struct Case {
    const char* order;
    int direction, side;
    int valid;
  } cases[] = {
      {"DS", 1, 1, 1},  {"SD", 1, 1, 0}, {"SSD", 1, 1, 1}, {"SD", 0, 1, 1},
      {"DS", 0, 1, 0},  {"SDS", 1, 0, 1}, {"SSSD", 0, 0, 0}, {"SSDD", 0, 0, 1},
  };
  for (const Case& c : cases) {
    PKStoryDocument story;
    story.SetReadingDirection(c.direction);
    story.SetFirstPageSide(c.side);
    std::vector<PKStoryLayer*> order;
    std::vector<std::unique_ptr<PKStoryLayer>> owned;
    for (const char* p = c.order; *p; ++p) {
      owned.push_back(std::make_unique<PKStoryLayer>(KxFilePath(dir.str().c_str()), 0));
      owned.back()->SetSingle(*p == 'S');
      order.push_back(owned.back().get());
    }
    EXPECT_EQ(story.IsSpreadOrderValid(order, 0), c.valid) << c.order << c.direction << c.side;
  }
  // A move in submission view counts the blank front page: with direction
  // equal to side the spread then starts on an odd side index.
  Build("SDS", 1, 1);
  host.bookTotal = 6;
  ASSERT_EQ(doc.SetSubmissionView(1), 1);
  std::vector<PKStoryLayer*> order(doc.GetEntries());  // x S D S + padding
  EXPECT_EQ(doc.IsSpreadOrderValid(order, 1), 0);
  std::swap(order[1], order[2]);  // x D S S
  EXPECT_EQ(doc.IsSpreadOrderValid(order, 1), 1);
}

TEST_F(StorySidesTest, SelectionByClick) {
  Build("SSDSS");  // sides: 0,1,(2,3),4,5
  doc.ClickPage(1);
  EXPECT_EQ(Selected(), "01000");
  host.keys = {17};  // Control toggles
  doc.ClickPage(4);
  EXPECT_EQ(Selected(), "01010");
  doc.ClickPage(1);
  EXPECT_EQ(Selected(), "00010");
  host.keys = {16};  // Shift from the first selected entry before the click
  doc.ClickPage(0);  // no selected entry before: the last one after is the anchor
  EXPECT_EQ(Selected(), "11110");
  host.keys = {};
  doc.ClickPage(5);
  host.keys = {16};
  doc.ClickPage(3);  // the spread's second side selects the spread
  EXPECT_EQ(Selected(), "00111");
  // Shift with only the clicked entry selected leaves just that one.
  host.keys = {};
  doc.ClickPage(2);
  host.keys = {16};
  doc.ClickPage(2);
  EXPECT_EQ(Selected(), "00100");
  EXPECT_EQ(doc.CountSelectedPages(), 1);
  EXPECT_EQ(doc.FirstSelectedPageIndex(), 2);
  EXPECT_EQ(doc.GetSelectedPage(0), doc.GetEntry(2));
  EXPECT_EQ(doc.GetSelectedPage(1), nullptr);
  doc.ClickPage(99);  // beyond the book: nothing changes
  EXPECT_EQ(Selected(), "00100");
  doc.SelectPage(0, 1, 1);
  EXPECT_EQ(Selected(), "10100");
}

TEST_F(StorySidesTest, SubmissionViewPadsAndRestores) {
  Build("SSSSSSS", 1, 1);  // 7 pages, direction equal to side
  host.bookTotal = 8;
  ASSERT_EQ(doc.SetSubmissionView(1), 1);
  EXPECT_EQ(host.proposedTotal, 8);
  EXPECT_EQ(doc.IsSubmissionView(), 1);
  EXPECT_EQ(doc.GetEntryCount(), 8);  // the blank front page only
  EXPECT_EQ(doc.GetEntry(0)->IsExtra(), 1);
  EXPECT_EQ(doc.GetTotalPageCount(), 8);
  EXPECT_EQ(doc.GetPageIndexBySide(0), 0);  // extra entries count now
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.SetSubmissionView(1), 0);  // already there

  // Moves and memos made meanwhile are undone on leaving.
  PKStoryLayer* first = doc.GetEntry(1);
  PKStoryLayer* moved = doc.DetachEntry(7);
  doc.InsertEntry(1, moved);
  moved->SetSubmissionMemo(KxString("note"));
  host.answer = 7;  // No
  EXPECT_EQ(doc.SetSubmissionView(0), 0);
  EXPECT_EQ(doc.IsSubmissionView(), 1);
  EXPECT_EQ(host.alerts.back(), 0xD000044Eu);
  host.answer = 6;
  ASSERT_EQ(doc.SetSubmissionView(0), 1);
  EXPECT_EQ(doc.GetEntryCount(), 7);
  EXPECT_EQ(doc.GetEntry(0), first);
  EXPECT_EQ(doc.GetEntry(6), moved);
  EXPECT_TRUE(moved->GetSubmissionMemo().IsEmpty());
  EXPECT_EQ(moved->GetSavedPosition(), 0);
  EXPECT_EQ(doc.CountExtraPages(), 0);

  // A larger book is padded at the end; a smaller one only gets the front page.
  host.bookTotal = 12;
  ASSERT_EQ(doc.SetSubmissionView(1), 1);
  EXPECT_EQ(doc.CountExtraPages(), 5);
  EXPECT_EQ(doc.GetEntry(11)->IsExtra(), 1);
  ASSERT_EQ(doc.SetSubmissionView(0), 1);
  host.bookTotal = 2;
  ASSERT_EQ(doc.SetSubmissionView(1), 1);
  EXPECT_EQ(doc.CountExtraPages(), 1);
}

TEST_F(StorySidesTest, SubmissionViewProposalCancelAndReadOnly) {
  struct Case {
    int pages, direction, side, proposal;
  } cases[] = {{7, 1, 1, 8}, {7, 0, 1, 8}, {8, 1, 1, 10}, {1, 1, 0, 4}, {5, 0, 0, 6}};
  for (const Case& c : cases) {
    PKStoryDocument story;
    story.SetReadingDirection(c.direction);
    story.SetFirstPageSide(c.side);
    story.SetPageCount(c.pages);
    host.bookTotal = -1;  // cancel
    EXPECT_EQ(story.SetSubmissionView(1), 0);
    EXPECT_EQ(host.proposedTotal, c.proposal) << c.pages << c.direction << c.side;
    EXPECT_EQ(story.IsSubmissionView(), 0);
  }
  host.playing = 1;
  EXPECT_THROW(doc.SetSubmissionView(1), KxException);
  host.playing = 0;

  // A read-only story file refuses with the file's name.
  dir.Write("s.qst", "x");
  doc.SetDocumentFilePath(KxFilePath(dir.P("s.qst").c_str()));
  doc.SetReadOnly(1);
  host.bookTotal = 8;
  EXPECT_EQ(doc.SetSubmissionView(1), 0);
  ASSERT_FALSE(host.alerts.empty());
  EXPECT_EQ(host.alerts.back(), 0x820000C8u);
  EXPECT_EQ(host.alertTexts.back(), "s.qst|");
}

TEST_F(StorySidesTest, CombiningFindsThePartnerSide) {
  // Entries without page files: combining only changes the entries.
  struct Case {
    const char* pattern;
    int direction, side, index;
    const char* after;  // 'S'/'D' per entry, or "-" when refused
  } cases[] = {
      {"SSSS", 0, 0, 0, "DSS"}, {"SSSS", 0, 0, 1, "DSS"}, {"SSSS", 0, 1, 0, "-"},
      {"SSSS", 0, 1, 1, "SDS"}, {"SSSS", 0, 1, 3, "-"},   {"SSS", 1, 1, 2, "-"},
      {"SDS", 1, 1, 0, "-"},    {"SSSS", 1, 1, 3, "SSD"},
  };
  for (const Case& c : cases) {
    PKStoryDocument story;
    story.SetReadingDirection(c.direction);
    story.SetFirstPageSide(c.side);
    TempFolder folder;
    story.SetDocumentFilePath(KxFilePath(folder.P("s.qst").c_str()));
    int pages = 0;
    for (const char* p = c.pattern; *p; ++p) {
      auto* e = new PKStoryLayer(KxFilePath(folder.str().c_str()), 1);
      e->SetSingle(*p == 'S');
      pages += *p == 'S' ? 1 : 2;
      story.InsertEntry(story.GetEntryCount(), e);
    }
    story.SetPageCount(pages);
    const int done = story.CombinePages(c.index, 0);
    std::string after;
    for (int i = 0; i < story.GetEntryCount(); ++i) after += story.GetEntry(i)->IsSingle() ? 'S' : 'D';
    EXPECT_EQ(done ? after : std::string("-"), c.after) << c.pattern << c.direction << c.side << c.index;
    EXPECT_EQ(story.GetPageCount(), pages);
    // Once saved, every entry has its folder and no other folder is left.
    if (done) { ASSERT_EQ(story.OnSaveDocument(nullptr), 1); }
    int folders = 0;
    KxFindFile find;
    for (bool more = find.First(folder.str().c_str()); more; more = find.Next()) {
      if (find.IsFolder() && !find.IsParentFolder()) ++folders;
    }
    EXPECT_EQ(folders, story.GetEntryCount()) << c.pattern;
  }
}

}  // namespace
