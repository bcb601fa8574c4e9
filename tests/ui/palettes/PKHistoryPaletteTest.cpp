// The history palette's logic over a page whose history is kept by the
// program's undo manager: the rows, hits on rows and separators, a click
// that jumps the page to the clicked step, and scrolling by rows.
#include <gtest/gtest.h>

#include <cstring>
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

// ---- The window's tool bar ------------------------------------------------

#include "PKWHistoryPalette.h"
#include "PKWToolBarCmdUI.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {

using PKTOOL::PKWHistoryPalette;
using PKTOOL::PKWToolBarCmdUI;

bool ButtonEnabled(HWND bar, int id) { return (::SendMessageA(bar, TB_GETSTATE, id, 0) & TBSTATE_ENABLED) != 0; }

TEST(ToolBarCmdUI, SetsOnlyButtonsAddressedByCommandAndLeavesSeparatorsAndUnknownIds) {
  HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 40, nullptr, nullptr, nullptr, nullptr);
  HWND bar = ::CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | TBSTYLE_FLAT, 0, 0, 0, 0, parent, nullptr, nullptr,
                               nullptr);
  ASSERT_TRUE(parent && bar);
  TBBUTTON buttons[3] = {};
  buttons[0].idCommand = 31000;
  buttons[0].fsState = TBSTATE_ENABLED;
  buttons[1].fsStyle = TBSTYLE_SEP;
  buttons[2].idCommand = 31001;
  ::SendMessageA(bar, TB_ADDBUTTONSA, 3, (LPARAM)buttons);
  PKWToolBarCmdUI ui(bar);
  ui.Enable(31000, 0, 0);  // by position: not for tool bars
  EXPECT_TRUE(ButtonEnabled(bar, 31000));
  ui.Enable(31000, 1, 0);
  EXPECT_FALSE(ButtonEnabled(bar, 31000));
  ui.Check(31001, 1, 1);
  EXPECT_TRUE(::SendMessageA(bar, TB_GETSTATE, 31001, 0) & TBSTATE_CHECKED);
  ui.Check(31001, 1, 0);
  EXPECT_FALSE(::SendMessageA(bar, TB_GETSTATE, 31001, 0) & TBSTATE_CHECKED);
  ui.Enable(4242, 1, 1);  // no such button: nothing happens
  ui.SetText(31000, 1, "Undo");
  ui.EnableWholeMenu(1);
  EXPECT_TRUE(ButtonEnabled(bar, 31000));
  EXPECT_TRUE(ButtonEnabled(bar, 31001));
  TBBUTTON separator{};
  ::SendMessageA(bar, TB_GETBUTTON, 1, (LPARAM)&separator);
  EXPECT_EQ(separator.fsState & TBSTATE_ENABLED, 0);
  ui.EnableWholeMenu(0);
  EXPECT_FALSE(ButtonEnabled(bar, 31000));
  EXPECT_FALSE(ButtonEnabled(bar, 31001));
  // Without a tool bar window nothing is touched.
  ::DestroyWindow(parent);
  PKWToolBarCmdUI gone(bar);
  gone.Enable(31000, 1, 1);
  gone.EnableWholeMenu(1);
}

// The top page window stands in as a script: whether one is open and the
// undo and redo states and texts its Edit menu update gives.
struct EditStates {
  bool pageWindow = true;
  int undo = 1, redo = 0;
  std::string undoText = "Undo two", redoText = "No redo";
  int calls = 0;
};

class ToolBarHistory : public PKWHistoryPalette {
public:
  ToolBarHistory(PKPageDocument* doc, EditStates* states) : m_doc(doc), m_states(states) {}
  ~ToolBarHistory() override {
    if (GetHandle()) ::DestroyWindow(GetHandle());
  }
  PKPageDocument* GetDocument() const override { return m_doc; }

protected:
  int HasCommandStateWindow() const override { return m_states->pageWindow; }
  void UpdateEditCommandStates(PKTOOL::PKCmdUI* ui) override {
    ++m_states->calls;
    ui->Enable(PKHistoryPalette::kUndoCommand, 1, m_states->undo);
    ui->Enable(PKHistoryPalette::kRedoCommand, 1, m_states->redo);
    ui->SetText(PKHistoryPalette::kUndoCommand, 1, m_states->undoText.c_str());
    ui->SetText(PKHistoryPalette::kRedoCommand, 1, m_states->redoText.c_str());
  }

private:
  PKPageDocument* m_doc;
  EditStates* m_states;
};

std::string ItemText(HMENU menu, int id) {
  char text[128] = {};
  ::GetMenuStringA(menu, static_cast<UINT>(id), text, sizeof text, MF_BYCOMMAND);
  return text;
}
bool ItemGrey(HMENU menu, int id) { return (::GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED) != 0; }

TEST_F(HistoryPalette, TheHistoryMenuTakesThePageWindowsEditStates) {
  EditStates states;
  ToolBarHistory palette(doc.get(), &states);
  struct Case {
    bool pageWindow;
    int undo, redo;
    const char *undoText, *redoText;
  } cases[] = {{true, 1, 0, "Undo three(&U)", "No redo(&R)"},
               {true, 0, 1, "No undo(&U)", "Redo one(&R)"},
               {false, 0, 0, "x", "y"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.undoText);
    states.pageWindow = c.pageWindow, states.undo = c.undo, states.redo = c.redo;
    states.undoText = c.undoText, states.redoText = c.redoText;
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenuA(popup, MF_STRING | MF_GRAYED, PKHistoryPalette::kUndoCommand, "Undo");
    ::AppendMenuA(popup, MF_STRING | MF_GRAYED, PKHistoryPalette::kRedoCommand, "Redo");
    palette.PrepareHistoryMenu(popup);
    if (c.pageWindow) {
      EXPECT_EQ(ItemText(popup, PKHistoryPalette::kUndoCommand), c.undoText);
      EXPECT_EQ(ItemText(popup, PKHistoryPalette::kRedoCommand), c.redoText);
      EXPECT_EQ(ItemGrey(popup, PKHistoryPalette::kUndoCommand), !c.undo);
      EXPECT_EQ(ItemGrey(popup, PKHistoryPalette::kRedoCommand), !c.redo);
    } else {
      // Without a page window both items are offered as they stand.
      EXPECT_EQ(ItemText(popup, PKHistoryPalette::kUndoCommand), "Undo");
      EXPECT_FALSE(ItemGrey(popup, PKHistoryPalette::kUndoCommand));
      EXPECT_FALSE(ItemGrey(popup, PKHistoryPalette::kRedoCommand));
    }
    ::DestroyMenu(popup);
  }
  EXPECT_EQ(states.calls, 2);
}

TEST_F(HistoryPalette, TheToolBarTakesThePageWindowsEditStates) {
  EditStates states;
  ToolBarHistory palette(doc.get(), &states);
  palette.Create(nullptr);
  ASSERT_NE(palette.GetHandle(), nullptr);
  HWND bar = palette.GetToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(bar), PKWHistoryPalette::kToolBarId);
  EXPECT_EQ(::SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 4);  // undo, redo, separator, menu
  // The list starts below the tool bar.
  RECT barRect{};
  ::GetWindowRect(bar, &barRect);
  EXPECT_EQ(palette.GetListRect().top, barRect.bottom - barRect.top);
  palette.UpdateToolBar();
  EXPECT_TRUE(ButtonEnabled(bar, PKHistoryPalette::kUndoCommand));
  EXPECT_FALSE(ButtonEnabled(bar, PKHistoryPalette::kRedoCommand));
  EXPECT_TRUE(ButtonEnabled(bar, PKHistoryPalette::kMenuCommand));
  states.undo = 0, states.redo = 1;
  ::SendMessageA(bar, TB_ENABLEBUTTON, PKHistoryPalette::kMenuCommand, 0);
  palette.UpdateToolBar();
  EXPECT_FALSE(ButtonEnabled(bar, PKHistoryPalette::kUndoCommand));
  EXPECT_TRUE(ButtonEnabled(bar, PKHistoryPalette::kRedoCommand));
  EXPECT_TRUE(ButtonEnabled(bar, PKHistoryPalette::kMenuCommand));  // every button first enabled
  // Without a page window the buttons keep their states.
  states.pageWindow = false, states.undo = 1, states.redo = 0;
  palette.UpdateToolBar();
  EXPECT_FALSE(ButtonEnabled(bar, PKHistoryPalette::kUndoCommand));
  EXPECT_TRUE(ButtonEnabled(bar, PKHistoryPalette::kRedoCommand));
  // A button's hint is the text after its line break.
  NMTTDISPINFOA info{};
  info.hdr.hwndFrom = bar;
  info.hdr.idFrom = PKHistoryPalette::kRedoCommand;
  info.hdr.code = TTN_GETDISPINFOA;
  ::SendMessageA(palette.GetHandle(), WM_NOTIFY, PKHistoryPalette::kRedoCommand, (LPARAM)&info);
  ASSERT_NE(info.lpszText, nullptr);
  EXPECT_GT(strlen(info.lpszText), 0u);
  EXPECT_EQ(strchr(info.lpszText, '\n'), nullptr);
}

}  // namespace
