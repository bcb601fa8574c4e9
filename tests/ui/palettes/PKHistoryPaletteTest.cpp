// The history palette's logic over a page whose history is kept by the
// program's undo manager: the rows, hits on rows and separators, a click
// that jumps the page to the clicked step, and scrolling by rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PKDoItem.h"
#include "PKDoMng.h"
#include "PKHistoryPalette.h"
#include "PKPageDocument.h"
#include "PKServices.h"
#include "PKUndoManager.h"

namespace {

using PKTOOL::PKDoItem;
using PKTOOL::PKHistoryPalette;
using PKTOOL::PKPageDocument;

// A step that counts its undos and redos in the value it stands for.
class Step : public PKDoItem {
public:
  Step(const char* name, int& value, int delta) : PKDoItem(kKindPlain), m_value(value), m_delta(delta) { SetName(name); }
  int Undo(PKTOOL::PKEditContext*) override {
    m_value -= m_delta;
    return 1;
  }
  int Redo(PKTOOL::PKEditContext*) override {
    m_value += m_delta;
    return 1;
  }

private:
  int& m_value;
  int m_delta;
};

class TestHistory : public PKHistoryPalette {
public:
  explicit TestHistory(PKPageDocument* doc) : m_doc(doc) {}
  PKPageDocument* GetDocument() const override { return m_doc; }
  RECT GetListRect() const override { return area; }
  HWND GetScrollBar() const override { return nullptr; }
  int IsPaletteShown() const override { return 1; }
  RECT area{0, 24, 190, 24 + 2 + 3 * kRowPitch};  // room for three rows

private:
  PKPageDocument* m_doc;
};

class HistoryPalette : public ::testing::Test {
protected:
  HistoryPalette() : m_wiring(pkServicesChanged([this](PKServices& s) { s.undoManagers = &m_factory; })) {}
  void SetUp() override {
    doc = std::make_unique<PKPageDocument>();
    ASSERT_NE(doc->GetUndoManager(), nullptr);
    for (const char* name : {"one", "two", "three"}) {
      value += 1;
      doc->AddUndoItem(new Step(name, value, 1), nullptr);
    }
  }
  std::vector<std::string> Names(const TestHistory& palette, int* current = nullptr) {
    std::vector<PKHistoryPalette::Row> rows;
    const int c = palette.BuildRows(rows);
    if (current) *current = c;
    std::vector<std::string> out;
    for (auto& r : rows) out.push_back(std::string(r.greyed ? "~" : "") + (r.step ? r.name.GetStr() : "base"));
    return out;
  }
  // The middle of row i's filled part, with the list scrolled to the top.
  int RowY(const TestHistory& p, int i) { return p.area.top + 1 + PKHistoryPalette::kRowPitch * i + 9; }

  PKTOOL::PKDoMngFactory m_factory;
  PKServicesScope m_wiring;
  std::unique_ptr<PKPageDocument> doc;
  int value = 0;
};

TEST_F(HistoryPalette, RowsListTheBaseStepsAndGreyedRedoSteps) {
  TestHistory palette(doc.get());
  int current = -1;
  EXPECT_EQ(Names(palette, &current), (std::vector<std::string>{"base", "one", "two", "three"}));
  EXPECT_EQ(current, 3);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(Names(palette, &current), (std::vector<std::string>{"base", "one", "two", "~three"}));
  EXPECT_EQ(current, 2);
  // Without a page there are no rows and clicks do nothing.
  TestHistory none(nullptr);
  EXPECT_EQ(none.GetRowCount(), 0);
  EXPECT_EQ(none.OnClick(10, RowY(none, 0)), 0);
}

TEST_F(HistoryPalette, ClickingARowJumpsThePageThere) {
  TestHistory palette(doc.get());
  ASSERT_EQ(value, 3);
  // An older step: the later ones are undone and stay as greyed rows.
  EXPECT_EQ(palette.OnClick(10, RowY(palette, 1)), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(Names(palette), (std::vector<std::string>{"base", "one", "~two", "~three"}));
  // The current row changes nothing.
  EXPECT_EQ(palette.OnClick(10, RowY(palette, 1)), 0);
  EXPECT_EQ(value, 1);
  // A greyed row is redone up to and including it.
  EXPECT_EQ(palette.OnClick(10, RowY(palette, 2)), 1);
  EXPECT_EQ(value, 2);
  // The base row undoes everything.
  EXPECT_EQ(palette.OnClick(10, RowY(palette, 0)), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), 0);
}

TEST_F(HistoryPalette, HitsTakeTheSeparatorAboveARowButNotItsLastLine) {
  TestHistory palette(doc.get());
  // Rows are filled from one line below their separator.
  const int top = palette.area.top + 1;  // the separator above row 0
  EXPECT_EQ(palette.HitTest(5, top - 1), -1);
  EXPECT_EQ(palette.HitTest(5, top), 0);
  EXPECT_EQ(palette.HitTest(5, top + PKHistoryPalette::kRowPitch), 1);  // the separator above row 1
  EXPECT_EQ(palette.HitTest(5, top + PKHistoryPalette::kRowPitch - 1), -1);  // row 0's lowest filled line
  EXPECT_EQ(palette.HitTest(palette.area.right, top + 5), -1);
}

TEST_F(HistoryPalette, ScrollingByRowsAndANewStepComesIntoView) {
  TestHistory palette(doc.get());
  palette.area.bottom = palette.area.top + 2 + 2 * PKHistoryPalette::kRowPitch;  // two rows
  palette.Layout();
  // The current row (three) was scrolled fully into view.
  EXPECT_EQ(palette.GetScrollOffset(), 2 * PKHistoryPalette::kRowPitch);
  palette.Scroll(-1, 1);
  EXPECT_EQ(palette.GetScrollOffset(), PKHistoryPalette::kRowPitch);
  palette.Scroll(-1, 1);
  EXPECT_EQ(palette.GetScrollOffset(), 0);
  EXPECT_EQ(palette.Scroll(-1, 1), 0);
  palette.Scroll(1, 1);
  EXPECT_EQ(palette.GetScrollOffset(), PKHistoryPalette::kRowPitch);
  palette.Scroll(-1, 1);
  value += 1;
  doc->AddUndoItem(new Step("four", value, 1), nullptr);
  palette.Layout();
  EXPECT_EQ(palette.GetScrollOffset(), 3 * PKHistoryPalette::kRowPitch);
}

}  // namespace
