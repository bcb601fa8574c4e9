// The thumbnail lists in their window, headless: the cells of each display
// mode, clicks and what the owner hears of them, scrolling by rows and its
// limits, the order of the entries by name and date with the current pattern
// kept first, the selected entry's colour from the preferences and the menus
// that offer only what the list may do.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <string>
#include <vector>

#include "KxTArray.h"
#include "PKBrushPatternListCtrl.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolAppHost.h"
#include "PKToolButtonPictures.h"
#include "PKToolListCtrl.h"
#include "PKWThumbnailListCtrl.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "win32/user_menu.h"
#include "win32/user_wnd.h"

namespace {

using namespace PKTOOL;

// The owner records the codes its list sends.
struct ListOwner {
  static inline std::vector<WORD>* s_codes = nullptr;
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND && s_codes && LOWORD(w) == 100) s_codes->push_back(HIWORD(w));
    return DefWindowProcA(h, m, w, l);
  }
  ListOwner() {
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXA wc{sizeof wc};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "ThumbnailListTestOwner";
      RegisterClassExA(&wc);
      registered = true;
    }
    hwnd = CreateWindowExA(0, "ThumbnailListTestOwner", "", WS_POPUP | WS_VISIBLE, 50, 50, 500, 400, 0, 0, 0, 0);
  }
  ~ListOwner() { DestroyWindow(hwnd); }
  HWND hwnd;
};

struct SelectedColor : PKToolAppHost {
  uint32_t GetSelectedItemColor() const override { return RGB(0x12, 0x80, 0xE0); }
};

// A list window that goes with its object (the owner outlives it here).
template <class T>
struct ListWindow : PKWThumbnailListCtrl<T> {
  ~ListWindow() override {
    if (this->m_hWnd && ::IsWindow(this->m_hWnd)) ::DestroyWindow(this->m_hWnd);
  }
};
using PatternWindow = ListWindow<PKBrushPatternListCtrl>;

class ThumbnailList : public ::testing::Test {
protected:
  ThumbnailList() : scope(pkServicesChanged([this](PKServices& s) { s.toolApp = &host; })) {
    ListOwner::s_codes = &codes;
  }
  ~ThumbnailList() override { ListOwner::s_codes = nullptr; }

  // A pattern list of names (paths in the scratch folder, files not made).
  void Fill(PatternWindow& list, std::vector<std::string> names) {
    PKBrushPatternList patterns;
    for (const std::string& n : names)
      patterns.push_back({KxString(n.c_str()), KxFilePath(folder.File(n + ".brp").c_str())});
    list.SetPatterns(patterns);
  }
  void Make(PatternWindow& list, int width, int height) {
    list.scrollBarId = 1;
    ASSERT_TRUE(list.Create(owner.hwnd, WS_CHILD | WS_VISIBLE, 0, (HMENU)100, nullptr, 0, 0, width, height));
    list.UpdateScrollBar();
  }
  // A press at the centre of the entry's cell.
  POINT CellCentre(PatternWindow& list, int index) {
    const auto l = list.GetLayout();
    int offset = 0;
    const int first = list.FirstVisible(&offset);
    const int n = index - first;
    return POINT{l.list.left + (n % l.columns) * l.cellWidth + l.cellWidth / 2,
                 l.list.top + offset + (n / l.columns) * l.cellHeight + l.cellHeight / 2};
  }
  void Press(PatternWindow& list, POINT p, bool twice = false) {
    ::SendMessageA(list.GetHandle(), twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(p.x, p.y));
    ::SendMessageA(list.GetHandle(), WM_LBUTTONUP, 0, MAKELONG(p.x, p.y));
  }
  std::vector<std::string> Names(PatternWindow& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(list.GetItemName(i).GetStr());
    return out;
  }

  SelectedColor host;
  PKServicesScope scope;
  pktest::ScratchFolder folder;
  ListOwner owner;
  std::vector<WORD> codes;
};

TEST_F(ThumbnailList, EachDisplayModeHasItsCellsAndANarrowListOneColumn) {
  PatternWindow list;
  Fill(list, {"a", "b", "c", "d", "e"});
  Make(list, 400, 200);
  const struct {
    uint32_t mode;
    int width, height, picture;
  } modes[] = {{1, 131, 17, 0}, {16, 55, 55, 54}, {32, 39, 39, 38}, {33, 170, 39, 38}, {65, 148, 17, 16}};
  const int listWidth = 400 - ::GetSystemMetrics(SM_CXVSCROLL);
  for (const auto& m : modes) {
    list.SetViewMode(m.mode, 1);
    const auto l = list.GetLayout();
    EXPECT_EQ(l.cellWidth, m.width) << m.mode;
    EXPECT_EQ(l.cellHeight, m.height) << m.mode;
    EXPECT_EQ(l.pictureSize, m.picture) << m.mode;
    EXPECT_EQ(l.columns, listWidth / m.width) << m.mode;
    EXPECT_EQ(l.contentHeight, (5 + l.columns - 1) / l.columns * m.height) << m.mode;
  }
  ::MoveWindow(list.GetHandle(), 0, 0, 60, 200, TRUE);
  EXPECT_EQ(list.GetLayout().columns, 1);
}

TEST_F(ThumbnailList, APressChangesTheSelectionAndASecondOneChoosesIt) {
  PatternWindow list;
  Fill(list, {"a", "b", "c"});
  Make(list, 300, 200);
  Press(list, CellCentre(list, 1));
  EXPECT_EQ(list.selected, 1);
  EXPECT_EQ(codes, std::vector<WORD>{2});
  codes.clear();
  Press(list, CellCentre(list, 1));
  EXPECT_EQ(codes, std::vector<WORD>{1}) << "the selected entry pressed again is chosen, not changed";
  codes.clear();
  // The empty area after the last entry changes nothing.
  POINT after = CellCentre(list, 2);
  after.y += list.GetLayout().cellHeight * 2;
  Press(list, after);
  EXPECT_TRUE(codes.empty());
  EXPECT_EQ(list.selected, 1);
  // A double click on another entry: changed on the press, chosen on the second.
  Press(list, CellCentre(list, 0));
  Press(list, CellCentre(list, 0), true);
  EXPECT_EQ(codes, (std::vector<WORD>{2, 1}));
  // Enter chooses the selection.
  codes.clear();
  ::SendMessageA(list.GetHandle(), WM_KEYUP, VK_RETURN, 0);
  EXPECT_EQ(codes, (std::vector<WORD>{2, 1}));
}

TEST_F(ThumbnailList, AnEmptyListIgnoresPressesAndDoesNotScroll) {
  PatternWindow list;
  Make(list, 300, 100);
  HWND bar = ::GetDlgItem(list.GetHandle(), 1);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(::IsWindowEnabled(bar));
  Press(list, POINT{10, 10});
  EXPECT_TRUE(codes.empty());
  EXPECT_EQ(list.HitTest(10, 10), -1);
  ::SendMessageA(list.GetHandle(), WM_MOUSEWHEEL, MAKELONG(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(list.scrollOffset, 0);
  // A short list: the bar is disabled, the offset 0, the wheel does nothing.
  Fill(list, {"a", "b"});
  list.UpdateScrollBar();
  EXPECT_FALSE(::IsWindowEnabled(bar));
  EXPECT_FALSE(list.Scroll(1, 1, 1));
  EXPECT_EQ(list.scrollOffset, 0);
}

TEST_F(ThumbnailList, TheWheelScrollsByRowsAndAlignsAHalfHiddenRowFirst) {
  PatternWindow list;
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("p" + std::to_string(10 + i));
  Fill(list, names);
  Make(list, 200, 60);  // text mode: one column of 17-pixel rows
  HWND bar = ::GetDlgItem(list.GetHandle(), 1);
  ASSERT_TRUE(::IsWindowEnabled(bar));
  const int row = list.GetLayout().cellHeight;
  ASSERT_EQ(row, 17);
  ::SendMessageA(list.GetHandle(), WM_MOUSEWHEEL, MAKELONG(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(list.scrollOffset, row);
  // Half a row further by pixels, then one step down: the next row's top comes to the top.
  EXPECT_TRUE(list.Scroll(8, 0, 1));
  EXPECT_EQ(list.scrollOffset, row + 8);
  EXPECT_TRUE(list.Scroll(1, 1, 1));
  EXPECT_EQ(list.scrollOffset, 2 * row);
  // Half a row, then one step up: the half-hidden row is aligned first.
  list.Scroll(8, 0, 1);
  ::SendMessageA(list.GetHandle(), WM_MOUSEWHEEL, MAKELONG(0, 120), 0);
  EXPECT_EQ(list.scrollOffset, 2 * row);
  ::SendMessageA(list.GetHandle(), WM_MOUSEWHEEL, MAKELONG(0, 120), 0);
  EXPECT_EQ(list.scrollOffset, row);
  // Never past the end: the last row ends at the list's bottom, less the page's 2 pixels.
  for (int i = 0; i < 30; ++i) list.Scroll(1, 1, 1);
  const int page = list.GetLayout().list.bottom - list.GetLayout().list.top - 2;
  EXPECT_EQ(list.scrollOffset, 12 * row - page);
  // The press lands on the entry that shows there.
  const int hit = list.HitTest(5, 5);
  EXPECT_EQ(hit, (list.scrollOffset + 5) / row);
}

TEST_F(ThumbnailList, SortingByNameAndDateKeepsTheCurrentPatternFirst) {
  PatternWindow list;
  // Files with known times; "gone" has none and counts as now.
  const char* names[] = {"Bravo", "alpha", "Charlie", "gone"};
  const long times[] = {3000, 2000, 1000};
  for (int i = 0; i < 3; ++i) {
    const std::string path = folder.File(std::string(names[i]) + ".brp");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    struct utimbuf t{times[i], times[i]};
    ASSERT_EQ(::utime(path.c_str(), &t), 0);
  }
  const std::string currentPath = folder.File("Bravo.brp");
  Fill(list, {"Bravo", "alpha", "Charlie", "gone"});
  list.SetCurrentPattern({KxString("Current"), KxFilePath(currentPath.c_str())});
  ASSERT_EQ(list.showCurrent, 1);
  list.sortMode = PKThumbnailListCtrl::kSortName;
  Make(list, 300, 200);  // creation sorts
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Current", "alpha", "Bravo", "Charlie", "gone"}));
  list.SetSortMode(PKThumbnailListCtrl::kSortName | PKThumbnailListCtrl::kSortDescending, 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Current", "gone", "Charlie", "Bravo", "alpha"}));
  list.SetSortMode(PKThumbnailListCtrl::kSortDate, 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Current", "Charlie", "alpha", "Bravo", "gone"}));
  // The current pattern has no hint; the others show their date and name.
  KxString hint;
  EXPECT_FALSE(list.GetItemHint(hint, 0));
  ASSERT_TRUE(list.GetItemHint(hint, 1));
  EXPECT_EQ(std::string(hint.GetStr()).substr(16), "  Charlie");
  EXPECT_EQ(hint.GetStr()[4], '/');
  // A current pattern whose file is gone is not shown.
  list.SetCurrentPattern({KxString("Lost"), KxFilePath(folder.File("lost.brp").c_str())});
  EXPECT_EQ(list.showCurrent, 0);
  EXPECT_EQ(list.GetItemCount(), 4);
  // Deleting the selected last entry selects the one before.
  list.selected = 3;
  list.DeleteSelected(0);
  EXPECT_EQ(list.selected, 2);
  EXPECT_EQ(list.GetItemCount(), 3);
}

// Patterns kept in a folder named outside ASCII: their dates are the files' own
// (the newer one sorts last, not as "now"), and deleting one with its file
// removes the file.
TEST_F(ThumbnailList, PatternsInAChineseFolderKeepTheirDatesAndLoseTheirFiles) {
  const std::string dir = folder.File("我的 画笔");
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  PKBrushPatternList patterns;
  const struct {
    const char* name;
    long time;
  } files[] = {{"a", 3000}, {"b", 1000}};
  for (const auto& f : files) {
    const std::string path = dir + "/" + f.name + ".brp";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fclose(out);
    struct utimbuf t{f.time, f.time};
    ASSERT_EQ(::utime(path.c_str(), &t), 0);
    patterns.push_back({KxString(f.name), KxFilePath(pkUtf8ToAnsi(path).c_str())});
  }
  PatternWindow list;
  list.SetPatterns(patterns);
  list.sortMode = PKThumbnailListCtrl::kSortDate | PKThumbnailListCtrl::kSortDescending;
  Make(list, 300, 200);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b"}));
  list.SetSortMode(PKThumbnailListCtrl::kSortDate, 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "a"}));
  list.selected = 0;
  list.DeleteSelected(1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a"}));
  EXPECT_NE(::access((dir + "/b.brp").c_str(), F_OK), 0) << "the deleted pattern's file stays";
  EXPECT_EQ(::access((dir + "/a.brp").c_str(), F_OK), 0);
}

TEST_F(ThumbnailList, TheSelectedEntryTakesThePreferencesColour) {
  PatternWindow list;
  Fill(list, {"a", "b", "c"});
  list.selected = 1;
  Make(list, 300, 100);
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 300, 100);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  list.OnEraseBackground(dc);
  const POINT selected = CellCentre(list, 1), other = CellCentre(list, 2);
  // Left of the name, inside the text box.
  const int half = list.GetLayout().cellWidth / 2;
  EXPECT_EQ(::GetPixel(dc, selected.x - half + 2, selected.y), RGB(0x12, 0x80, 0xE0));
  EXPECT_EQ(::GetPixel(dc, other.x - half + 2, other.y), RGB(255, 255, 255));
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
}

TEST_F(ThumbnailList, TheMenusOfferOnlyWhatTheListMayDo) {
  auto items = [](PKThumbnailListCtrl& list) {
    HMENU menu = ::LoadMenuA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(list.GetMenuId()));
    HMENU popup = ::GetSubMenu(menu, 0);
    list.PrepareMenu(popup);
    std::vector<int> ids;
    for (int i = 0; i < ::GetMenuItemCount(popup); ++i) ids.push_back(static_cast<int>(::GetMenuItemID(popup, i)));
    std::vector<int> checked;
    for (int id : ids)
      if (id > 0 && (::GetMenuState(popup, id, MF_BYCOMMAND) & MF_CHECKED)) checked.push_back(id);
    ::DestroyMenu(menu);
    return std::make_pair(ids, checked);
  };
  PatternWindow patterns;
  patterns.viewMode = 33;
  auto [ids, checked] = items(patterns);
  EXPECT_EQ(ids, (std::vector<int>{5110, 5111, 5112, 5113, 5114, 0, 5119, 5120, 5121}));
  EXPECT_EQ(checked, (std::vector<int>{5113, 5119}));
  patterns.canManage = 1;
  patterns.sortMode = PKThumbnailListCtrl::kSortName | PKThumbnailListCtrl::kSortDescending;
  std::tie(ids, checked) = items(patterns);
  EXPECT_EQ(ids.back(), 42001);
  EXPECT_EQ(checked, (std::vector<int>{5113, 5120, 5121}));
  ListWindow<PKToolListCtrl> tools;
  std::tie(ids, checked) = items(tools);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 5115) + std::count(ids.begin(), ids.end(), 5116), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0), 1) << "one separator left";
  tools.kindChoice = 1;
  tools.imageKind = PKToolListCtrl::kImageBrushShape;
  std::tie(ids, checked) = items(tools);
  EXPECT_EQ(checked, (std::vector<int>{5110, 5115, 5119}));
  // The picture kind switches only when the choice is offered.
  EXPECT_TRUE(tools.OnCommand(PKThumbnailListCtrl::kCmdToolIcon));
  EXPECT_EQ(tools.imageKind, PKToolListCtrl::kImageToolIcon);
  tools.kindChoice = 0;
  EXPECT_TRUE(tools.OnCommand(PKThumbnailListCtrl::kCmdBrushShape));
  EXPECT_EQ(tools.imageKind, PKToolListCtrl::kImageToolIcon);
  EXPECT_EQ(tools.GetShapeMode(), 0);
}

TEST_F(ThumbnailList, TheToolListKeepsItsSelectedToolThroughASort) {
  ListWindow<PKToolListCtrl> list;
  PKTool a, b, c;
  a.kind = 15;
  b.kind = 16;
  c.kind = 17;
  KxTArray<PKTool*> tools;
  tools.Add(&a);
  tools.Add(&b);
  tools.Add(&c);
  list.SetTools(tools);
  list.SelectTool(&c);
  EXPECT_EQ(list.selected, 2);
  // Tools without setting records: no hints; the name sort leaves them.
  KxString hint;
  EXPECT_FALSE(list.GetItemHint(hint, 0));
  list.sortMode = PKThumbnailListCtrl::kSortName | PKThumbnailListCtrl::kSortDescending;
  list.SortItems();
  EXPECT_EQ(list.GetSelectedTool(), &c);
  list.SelectTool(&a);
  EXPECT_EQ(list.GetSelectedTool(), &a);
  PKTool other;
  list.SelectTool(&other);
  EXPECT_EQ(list.selected, -1);
}

}  // namespace

// ---- Brush-shape pictures of the tool list ----------------------------------

#include <memory>

#include "PKBrushParam.h"
#include "PKCustombrushParam.h"
#include "PKToolParam.h"
#include "PKToolParamFactory.h"

namespace {

using PKTOOL::PKBrushParam;
using PKTOOL::PKToolParam;

// The pixels of the item's picture drawn into a grey 54 x 54 cell.
struct DrawnCell {
  DrawnCell(PKToolListCtrl& list, int index) {
    HDC screen = ::GetDC(nullptr);
    dc = ::CreateCompatibleDC(screen);
    bitmap = ::CreateCompatibleBitmap(screen, 54, 54);
    ::ReleaseDC(nullptr, screen);
    old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, 54, 54};
    ::FillRect(dc, &all, (HBRUSH)::GetStockObject(GRAY_BRUSH));
    drawn = list.DrawItemImage(dc, all, index);
  }
  ~DrawnCell() {
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
  COLORREF At(int x, int y) const { return ::GetPixel(dc, x, y); }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  bool drawn;
};

TEST(ToolListPictures, BrushesShowTheirHeadAsTheyStampIt) {
  ListWindow<PKToolListCtrl> list;
  list.viewMode = PKThumbnailListCtrl::kModePicture54;
  list.kindChoice = 1;
  list.imageKind = PKToolListCtrl::kImageBrushShape;
  PKTool pen, gradation;
  pen.kind = 15;  // a brush
  gradation.kind = 26;
  std::unique_ptr<PKToolParam> penRecord(PKTOOL::CreateToolParam(pen.kind));
  pen.SetParam(penRecord.get());
  auto* brush = dynamic_cast<PKBrushParam*>(penRecord.get());
  ASSERT_NE(brush, nullptr);
  brush->shape.headType = PKTOOL::PKBrushShapeParam::kHeadRound;
  brush->shape.roundness = 100;
  brush->shape.orientation = 0;
  brush->color.opacity = 100;
  KxTArray<PKTool*> tools;
  tools.Add(&pen);
  tools.Add(&gradation);
  list.SetTools(tools);
  {
    DrawnCell cell(list, 0);
    EXPECT_TRUE(cell.drawn);
    // A full-density round head: black in the middle, the picture's white
    // outside the circle, the cell's own grey outside the picture box.
    EXPECT_EQ(cell.At(27, 20), RGB(0, 0, 0));
    EXPECT_EQ(cell.At(6, 6), RGB(255, 255, 255));
    EXPECT_EQ(cell.At(1, 1), cell.At(0, 0));
    EXPECT_NE(cell.At(1, 1), RGB(255, 255, 255));
  }
  // Half the thickness: the head narrows across, not along.
  brush->shape.roundness = 20;
  list.SetTools(tools);  // the cached pictures are dropped
  {
    DrawnCell cell(list, 0);
    EXPECT_EQ(cell.At(27, 20), RGB(0, 0, 0));
    EXPECT_EQ(cell.At(12, 20), RGB(255, 255, 255));
  }
  // A gradation has no head: its picture is white.
  std::unique_ptr<PKToolParam> gradationRecord(PKTOOL::CreateToolParam(gradation.kind));
  gradation.SetParam(gradationRecord.get());
  list.SetTools(tools);
  {
    DrawnCell cell(list, 1);
    EXPECT_TRUE(cell.drawn);
    EXPECT_EQ(cell.At(27, 20), RGB(255, 255, 255));
  }
  list.SetTools(tools);
}

}  // namespace
