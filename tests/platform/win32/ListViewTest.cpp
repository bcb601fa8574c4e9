/*
 * Drives a list-view control by window messages and checks its answers, the notifications its
 * parent gets and, in some tests, the pixels it paints. The fixture puts a filled report list into
 * a PkControlHost, which records events and lets a test answer a notification through the answers
 * map or an onNotify handler. Clicks are sent at points taken from the item rectangles the control
 * reports, so they follow the font and row height. Tests clear the recorded events before a step
 * whose notifications they compare, and the answers and handlers they install stay in force until
 * removed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ControlTestSupport.h"

namespace {

// Many expectations rest on this starting state: rows "item 0" to "item 49" with item data 1000 to
// 1049, and two columns 120 wide, so the second covers x from 120 to 240.
struct ReportFixture : ::testing::Test {
  PkControlHost host;
  HWND lv = nullptr;
  void SetUp() override {
    // LVS_EDITLABELS is what permits the label edits, and LVS_SHOWSELALWAYS keeps the selection
    // painted without the focus.
    lv = host.Child(WC_LISTVIEWA, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS, 0, 0, 300, 200);
    ASSERT_TRUE(lv);
    const char* heads[] = {"Name", "Size"};
    for (int c = 0; c < 2; ++c) {
      LVCOLUMNA col{LVCF_TEXT | LVCF_WIDTH, 0, 120, (LPSTR)heads[c], 0, 0};
      ASSERT_EQ(SendMessageA(lv, LVM_INSERTCOLUMNA, c, (LPARAM)&col), c);
    }
    // The text is a temporary that ends with this statement, so the control has to keep its own
    // copy.
    for (int i = 0; i < 50; ++i) Add(i, ("item " + std::to_string(i)).c_str(), 1000 + i);
    // Drops the notifications of the set-up, so that the first event a test sees is its own.
    host.Clear();
  }
  void Add(int at, const char* text, LPARAM data) {
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = at;
    it.pszText = (LPSTR)text;
    it.lParam = data;
    SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  // Only the two bits asked for come back, so 0 means neither selected nor focused, whatever other
  // state the item has.
  UINT State(int i) { return (UINT)SendMessageA(lv, LVM_GETITEMSTATE, i, LVIS_SELECTED | LVIS_FOCUSED); }
  // buf starts out empty, so a message that writes nothing gives an empty string. At most 63 bytes
  // and the ending null fit.
  std::string Text(int i, int sub = 0) {
    char buf[64] = "";
    LVITEMA it{};
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessageA(lv, LVM_GETITEMTEXTA, i, (LPARAM)&it);
    return buf;
  }
  // LVM_GETITEMRECT takes the wanted part from the rectangle's left field, so LVIR_LABEL is stored
  // there before the call overwrites it. Five pixels into the label is clear of a check box and
  // still within a short text.
  POINT RowCenter(int i) {
    RECT r{LVIR_LABEL};
    SendMessageA(lv, LVM_GETITEMRECT, i, (LPARAM)&r);
    return POINT{r.left + 5, (r.top + r.bottom) / 2};
  }
  // Press and release are sent at the same point, so no drag starts. Other message pairs turn this
  // into a right click or a double click.
  void Click(int i, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
    POINT p = RowCenter(i);
    SendMessageA(lv, down, MK_LBUTTON, PkPoint(p.x, p.y));
    SendMessageA(lv, up, 0, PkPoint(p.x, p.y));
  }
};

TEST_F(ReportFixture, ItemsTextsAndDataRoundTrip) {
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 50);
  LVITEMA sub{};
  sub.iSubItem = 1;
  sub.pszText = (LPSTR)"12 KB";
  EXPECT_TRUE(SendMessageA(lv, LVM_SETITEMTEXTA, 3, (LPARAM)&sub));
  EXPECT_EQ(Text(3, 1), "12 KB");
  EXPECT_EQ(Text(3), "item 3");
  // By the fixture's numbering, data 1007 belongs to item 7. A start of -1 includes the first item
  // in the search.
  LVFINDINFOA find{LVFI_PARAM, nullptr, 1007};
  EXPECT_EQ(SendMessageA(lv, LVM_FINDITEMA, -1, (LPARAM)&find), 7);
  LVFINDINFOA byText{LVFI_STRING, "ITEM 12", 0};
  EXPECT_EQ(SendMessageA(lv, LVM_FINDITEMA, -1, (LPARAM)&byText), 12);
  // Sorting by item data, descending: item data travels with its texts.
  auto desc = [](LPARAM a, LPARAM b, LPARAM) -> int { return a < b ? 1 : a > b ? -1 : 0; };
  // The comparison function gets the data of two items, not their indices. Its third argument is
  // the value sent with the message and is not needed here.
  SendMessageA(lv, LVM_SORTITEMS, 0, (LPARAM)(PFNLVCOMPARE)desc);
  EXPECT_EQ(Text(0), "item 49");
  // In descending order item n stands in row 49 - n, so item 3 and its second text are now in row
  // 46.
  EXPECT_EQ(Text(46, 1), "12 KB");
}

TEST_F(ReportFixture, BadIndicesAnswerFailureAndChangeNothing) {
  LVITEMA it{};
  it.mask = LVIF_TEXT;
  it.pszText = (LPSTR) "x";
  // One before the first row, one just past the last (0 to 49) and one far beyond.
  for (int bad : {-1, 50, 1000}) {
    it.iItem = bad;
    EXPECT_FALSE(SendMessageA(lv, LVM_SETITEMA, 0, (LPARAM)&it)) << bad;
    EXPECT_FALSE(SendMessageA(lv, LVM_DELETEITEM, bad, 0)) << bad;
    EXPECT_FALSE(SendMessageA(lv, LVM_GETITEMA, 0, (LPARAM)&it)) << bad;
    // For this message -1 is a valid start, meaning before the first item, so another bad index
    // takes its place.
    EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, bad == -1 ? 60 : bad, LVNI_ALL), -1) << bad;
    EXPECT_FALSE(SendMessageA(lv, LVM_DELETECOLUMN, bad == -1 ? 5 : bad, 0));
    EXPECT_EQ(SendMessageA(lv, LVM_EDITLABELA, bad, 0), 0);
  }
  it.iItem = 0;
  it.iSubItem = 7;  // no such column
  EXPECT_FALSE(SendMessageA(lv, LVM_SETITEMA, 0, (LPARAM)&it));
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 50);
  EXPECT_EQ(Text(0), "item 0");
  // A refused request must not be announced either: the parent would react to a change that did
  // not happen.
  EXPECT_TRUE(host.events.empty());
}

TEST_F(ReportFixture, LongTextsAreClippedWithoutSplittingDoubleByteCharacters) {
  std::string gbk = "\xC4\xE3\xBA\xC3";  // two GBK characters
  Add(0, gbk.c_str(), 0);
  // Four bytes leave room for three and the ending null, which is one GBK character and a half.
  // The half is dropped, so the answer is 2, not 3.
  char small[4] = "zzz";
  LVITEMA it{};
  it.pszText = small;
  it.cchTextMax = sizeof small;
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMTEXTA, 0, (LPARAM)&it), 2);
  EXPECT_STREQ(small, "\xC4\xE3");
  std::string huge(5000, 'a');
  Add(0, huge.c_str(), 0);
  // Larger than the text, so a length below 5000 can only come from the control's own limit.
  std::string back(6000, '\0');
  it.pszText = back.data();
  it.cchTextMax = (int)back.size();
  int got = (int)SendMessageA(lv, LVM_GETITEMTEXTA, 0, (LPARAM)&it);
  EXPECT_LT(got, 5000);  // kept to the label limit
  EXPECT_EQ((int)strlen(back.c_str()), got);
}

TEST_F(ReportFixture, ClickSelectsWithChangeNotificationsInOrder) {
  Click(2);
  Click(5);
  EXPECT_EQ(State(5), (UINT)(LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(State(2), 0u);
  // The second click: item 2 loses its selection, then item 5 gains selection and focus
  // (item 2's focus goes with it), then the click itself.
  std::vector<UINT> codes = host.Codes();
  // Finds the NM_CLICK that closes the first click, so tail holds just what the second one caused.
  auto second = std::find(codes.begin() + 1, codes.end(), NM_CLICK) + 1;
  std::vector<UINT> tail(second, codes.end());
  // LVN_ITEMCHANGING asks before a change and LVN_ITEMCHANGED reports it afterwards. The first
  // pair is item 2's deselection; the next four belong to the focus passing between two items,
  // where both questions come before either report.
  EXPECT_EQ(tail, (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_ITEMCHANGING, LVN_ITEMCHANGING,
                                     LVN_ITEMCHANGED, LVN_ITEMCHANGED, NM_CLICK}));
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, -1, LVNI_SELECTED), 5);
  EXPECT_EQ(SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  // A parent that refuses the change keeps the old selection.
  host.answers[LVN_ITEMCHANGING] = TRUE;
  Click(9);
  // The refusal protects the old item as well: item 5 keeps both its selection and its focus.
  EXPECT_EQ(State(9), 0u);
  EXPECT_EQ(State(5), (UINT)(LVIS_SELECTED | LVIS_FOCUSED));
}

TEST_F(ReportFixture, KeyboardMovesFocusAndScrolls) {
  SetFocus(lv);
  // Puts focus and selection on item 0, a known start for the keys.
  Click(0);
  host.Clear();
  SendMessageA(lv, WM_KEYDOWN, VK_DOWN, 0);
  // The key is reported to the parent before the focus changes.
  EXPECT_EQ(host.Codes().front(), LVN_KEYDOWN);
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), 1);
  SendMessageA(lv, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, -1, LVNI_SELECTED), 49);
  int perPage = (int)SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0);
  // With item 49 in the last row, the top row is 50 - perPage; ten rows to a page would give 40.
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 50 - perPage);
  SendMessageA(lv, WM_KEYDOWN, VK_PRIOR, 0);
  // Page up goes to the first row of the page in view: with ten rows, 49 - 9 = 40.
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), 49 - (perPage - 1));
  SendMessageA(lv, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
}

// The scroll bar's requests move the first row shown, limited to the rows there are.
TEST_F(ReportFixture, ScrollBarRequestsMoveTheTopRow) {
  const int perPage = (int)SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0);
  ASSERT_GT(perPage, 1);
  // The highest top row possible, with the last item at the bottom. Requests that go further stop
  // here.
  const int last = 50 - perPage;
  // Each step starts from the position the one before it left. With ten rows to a page, a page
  // down from 2 gives 12 and the line up after it 11.
  struct Step {
    WPARAM request;
    int top;
  } steps[] = {{SB_LINEDOWN, 1},
               {SB_LINEDOWN, 2},
               {SB_PAGEDOWN, 2 + perPage},
               {SB_LINEUP, 1 + perPage},
               {(WPARAM)MAKELONG(SB_THUMBPOSITION, 7), 7},
               {(WPARAM)MAKELONG(SB_THUMBTRACK, 9), 9},
               {SB_BOTTOM, last},
               {SB_LINEDOWN, last},
               {SB_PAGEUP, last - perPage},
               {SB_TOP, 0},
               {SB_LINEUP, 0},
               {SB_ENDSCROLL, 0}};
  for (const Step& step : steps) {
    // The low word holds the request and the high word the thumb's row, so
    // MAKELONG(SB_THUMBPOSITION, 7) asks for top row 7.
    SendMessageA(lv, WM_VSCROLL, step.request, 0);
    EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), step.top) << LOWORD(step.request);
  }
}

// Holds Shift and/or Ctrl down in the key state the list reads, for one scope.
struct HeldKeys {
  // The whole key table is saved and put back, so the keys are released at the end of a block or
  // loop turn, even when a test returns early.
  BYTE saved[256];
  HeldKeys(bool shift, bool control) {
    GetKeyboardState(saved);
    BYTE now[256];
    std::memcpy(now, saved, sizeof now);
    // In this table the high bit, 0x80, marks a key as held down.
    now[VK_SHIFT] = shift ? 0x80 : 0;
    now[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(now);
  }
  ~HeldKeys() { SetKeyboardState(saved); }
};

TEST_F(ReportFixture, ShiftSpansFromTheSelectionMarkByMouseAndKeyboard) {
  // Walks the selection by passing the last hit as the start of the next search; a negative answer
  // ends the walk.
  auto selected = [&] {
    std::vector<int> out;
    for (int i = -1; (i = (int)SendMessageA(lv, LVM_GETNEXTITEM, i, LVNI_SELECTED)) >= 0;) out.push_back(i);
    return out;
  };
  SetFocus(lv);
  // A plain click sets the selection mark, the fixed end of the Shift spans that follow, to item
  // 3.
  Click(3);
  // The steps must run in this order, since mark and selection carry over: the mark stays at 3
  // until the Ctrl click moves it to 7.
  struct Step {
    bool shift, control;
    int click;  // item clicked, or -1 for a Down key
    std::vector<int> expected;
    int focus;
  } steps[] = {
      {true, false, 6, {3, 4, 5, 6}, 6},           // span down from the mark
      {true, false, 1, {1, 2, 3}, 1},              // span again from the same mark, upwards
      {true, false, -1, {2, 3}, 2},                // Shift+Down moves the span's free end
      {true, true, 5, {2, 3, 4, 5}, 5},            // Ctrl+Shift adds the span to the selection
      {false, true, 7, {2, 3, 4, 5, 7}, 7},        // Ctrl click sets a new mark
      {true, false, 6, {6, 7}, 6},                 // which the next span starts from
  };
  for (const Step& step : steps) {
    // Lives for one turn of the loop, so no key stays held into the next step.
    HeldKeys keys(step.shift, step.control);
    if (step.click >= 0) Click(step.click);
    else SendMessageA(lv, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(selected(), step.expected) << "click " << step.click;
    EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), step.focus) << "click " << step.click;
  }
  // A single-selection list ignores Shift.
  SetWindowLongA(lv, GWL_STYLE, GetWindowLongA(lv, GWL_STYLE) | LVS_SINGLESEL);
  HeldKeys keys(true, false);
  // With the mark at 7, a span would select items 4 to 7; here just item 4 may be left.
  Click(4);
  EXPECT_EQ(selected(), std::vector<int>{4});
}

TEST_F(ReportFixture, LabelEditCommitsCancelsAndCanBeRefused) {
  // The answer is the edit window opened over the label, or 0 when no edit starts.
  HWND edit = (HWND)SendMessageA(lv, LVM_EDITLABELA, 4, 0);
  ASSERT_TRUE(edit);
  EXPECT_EQ((HWND)SendMessageA(lv, LVM_GETEDITCONTROL, 0, 0), edit);
  SetWindowTextA(edit, "renamed");
  std::string seen = "(none)";
  // For LVN_ENDLABELEDITA the answer TRUE accepts the new text. A cancelled edit comes with a null
  // pszText, which has to be tested before a string is made from it.
  host.onNotify = [&](NMHDR* h) -> LRESULT {
    if (h->code != LVN_ENDLABELEDITA) return 0;
    auto* di = (NMLVDISPINFOA*)h;
    seen = di->item.pszText ? di->item.pszText : "(null)";
    return TRUE;
  };
  SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(seen, "renamed");
  EXPECT_EQ(Text(4), "renamed");
  // Escape hands the parent no text and keeps the label.
  edit = (HWND)SendMessageA(lv, LVM_EDITLABELA, 4, 0);
  SetWindowTextA(edit, "other");
  SendMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(seen, "(null)");
  // The handler answers TRUE to the cancelled edit too, yet the label stays, as there is no text
  // to take over.
  EXPECT_EQ(Text(4), "renamed");
  // Refused at the start: no edit box.
  host.answers[LVN_BEGINLABELEDITA] = TRUE;
  EXPECT_EQ(SendMessageA(lv, LVM_EDITLABELA, 4, 0), 0);
  EXPECT_EQ(host.Codes().back(), LVN_BEGINLABELEDITA);
}

TEST_F(ReportFixture, DragFromAnItemAndItsDragImage) {
  POINT p = RowCenter(3);
  SendMessageA(lv, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(p.x, p.y));
  SendMessageA(lv, WM_MOUSEMOVE, MK_LBUTTON, PkPoint(p.x + 2, p.y));  // within the drag distance
  EXPECT_FALSE(host.Saw(LVN_BEGINDRAG));
  int dragged = -1;
  host.onNotify = [&](NMHDR* h) -> LRESULT {
    // The item reported is the one that was pressed. The move that starts the drag also goes 10
    // pixels down, where another row may already lie.
    if (h->code == LVN_BEGINDRAG) dragged = ((NMLISTVIEW*)h)->iItem;
    return 0;
  };
  SendMessageA(lv, WM_MOUSEMOVE, MK_LBUTTON, PkPoint(p.x + 20, p.y + 10));
  EXPECT_EQ(dragged, 3);
  SendMessageA(lv, WM_LBUTTONUP, 0, PkPoint(p.x + 20, p.y + 10));
  EXPECT_FALSE(host.Saw(NM_CLICK));  // a drag is not a click
  POINT origin{};
  // The caller owns the returned image list and destroys it. A bad index gives 0, which leaves
  // nothing to destroy.
  auto img = (HIMAGELIST)SendMessageA(lv, LVM_CREATEDRAGIMAGE, 3, (LPARAM)&origin);
  ASSERT_TRUE(img);
  EXPECT_EQ(ImageList_GetImageCount(img), 1);
  ImageList_Destroy(img);
  EXPECT_EQ(SendMessageA(lv, LVM_CREATEDRAGIMAGE, 99, (LPARAM)&origin), 0);
}

TEST_F(ReportFixture, CallbackTextsComeFromTheParentAndDeletesAreReported) {
  LVITEMA it{};
  it.mask = LVIF_TEXT;
  it.iItem = 0;
  // A marker in place of a text pointer: the control asks the parent for the text each time it
  // needs it.
  it.pszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
  host.onNotify = [](NMHDR* h) -> LRESULT {
    // The parent writes into a buffer the control supplies. The limit of 8 bounds the write, and
    // "cb7" takes 4 bytes with its null.
    if (h->code == LVN_GETDISPINFOA) snprintf(((NMLVDISPINFOA*)h)->item.pszText, 8, "cb%d", 7);
    return 0;
  };
  EXPECT_EQ(Text(0), "cb7");
  // Forgets the request for the text, so that only the notification for the delete is compared.
  host.Clear();
  EXPECT_TRUE(SendMessageA(lv, LVM_DELETEITEM, 0, 0));
  EXPECT_EQ(host.Codes(), std::vector<UINT>{LVN_DELETEITEM});
  host.Clear();
  SendMessageA(lv, LVM_DELETEALLITEMS, 0, 0);
  // Without a TRUE answer to LVN_DELETEALLITEMS every item is reported.
  EXPECT_EQ(host.Codes().size(), 51u);
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 0);
}

// Check boxes: every item has the clear box (state image 1) once the style is
// on; a press on the box or Space on the focused item turns it over through
// the change notifications (a parent may refuse), a press on the label does not.
TEST_F(ReportFixture, CheckBoxesTurnOverByBoxPressAndSpaceAndArePainted) {
  // The state image number sits in the state from bit 12 up, so the shift gives 1 for a clear box
  // and 2 for a checked one.
  auto image = [&](int i) { return (UINT)SendMessageA(lv, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK) >> 12; };
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  EXPECT_EQ(image(0), 1u);
  EXPECT_EQ(image(49), 1u);
  Add(50, "added", 0);
  EXPECT_EQ(image(50), 1u);
  RECT row{LVIR_BOUNDS};
  SendMessageA(lv, LVM_GETITEMRECT, 3, (LPARAM)&row);
  // The box stands at the left end of the row; the hit test below confirms that 8 pixels in lie on
  // it and not on the label.
  const POINT box{row.left + 8, (row.top + row.bottom) / 2};
  LVHITTESTINFO hit{};
  hit.pt = box;
  EXPECT_EQ(SendMessageA(lv, LVM_HITTEST, 0, (LPARAM)&hit), 3);
  EXPECT_EQ(hit.flags, (UINT)LVHT_ONITEMSTATEICON);
  host.Clear();
  SendMessageA(lv, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(box.x, box.y));
  SendMessageA(lv, WM_LBUTTONUP, 0, PkPoint(box.x, box.y));
  EXPECT_EQ(image(3), 2u);
  EXPECT_NE(std::find(host.Codes().begin(), host.Codes().end(), LVN_ITEMCHANGED), host.Codes().end());
  Click(3);  // on the label: the box stays
  EXPECT_EQ(image(3), 2u);
  // Space acts on the focused item, which is item 3 after the click on its label.
  SendMessageA(lv, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(image(3), 1u);
  host.answers[LVN_ITEMCHANGING] = TRUE;
  SendMessageA(lv, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(image(3), 1u);
  // Lifts the refusal, or the state changes below would be turned down too.
  host.answers.erase(LVN_ITEMCHANGING);
  // The checked box is drawn with its mark: the boxes of rows 3 and 4 differ.
  auto setState = [&](int i, UINT state, UINT mask) {
    LVITEMA change{};
    change.state = state;
    change.stateMask = mask;
    SendMessageA(lv, LVM_SETITEMSTATE, i, (LPARAM)&change);
  };
  setState(4, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
  // Index -1 addresses all items at once. Without selection and focus, no highlight can make the
  // two rows differ.
  setState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  InvalidateRect(lv, nullptr, TRUE);
  // Paints at once; otherwise the pixels read next could still show the old state.
  UpdateWindow(lv);
  HDC dc = GetDC(lv);
  int differing = 0;
  // row.bottom is the top of row 4, so both reads hit the same spot within their boxes. Row 3 is
  // clear and row 4 checked, so the mark is what differs.
  for (int dy = 2; dy < 14; ++dy)
    for (int dx = 2; dx < 14; ++dx)
      differing += GetPixel(dc, row.left + dx, row.top + dy) != GetPixel(dc, row.left + dx, row.bottom + dy);
  ReleaseDC(lv, dc);
  EXPECT_GT(differing, 4);
}

TEST_F(ReportFixture, ColumnsAreReadChangedAndSizedByMessage) {
  char text[40] = "";
  // Format and sub-item start at -1, which is neither of the expected answers, so the values
  // compared must have been written by the control.
  LVCOLUMNA col{LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_FMT, -1, 0, text, sizeof text, -1};
  ASSERT_TRUE(SendMessageA(lv, LVM_GETCOLUMNA, 1, (LPARAM)&col));
  EXPECT_STREQ(text, "Size");
  EXPECT_EQ(col.cx, 120);
  EXPECT_EQ(col.iSubItem, 1);
  EXPECT_EQ(col.fmt, LVCFMT_LEFT);
  LVCOLUMNA change{LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, LVCFMT_RIGHT, 80, (LPSTR) "Bytes", 0, 0};
  EXPECT_TRUE(SendMessageA(lv, LVM_SETCOLUMNA, 1, (LPARAM)&change));
  ASSERT_TRUE(SendMessageA(lv, LVM_GETCOLUMNA, 1, (LPARAM)&col));
  EXPECT_STREQ(text, "Bytes");
  EXPECT_EQ(col.cx, 80);
  EXPECT_EQ(col.fmt, LVCFMT_RIGHT);
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 1, 0), 80);
  // The width travels in the low word. That also holds for the negative LVSCW_ constants used
  // below, which arrive as 16 bits and must be read as signed.
  EXPECT_TRUE(SendMessageA(lv, LVM_SETCOLUMNWIDTH, 1, MAKELONG(64, 0)));
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 1, 0), 64);
  // Sized to the widest label; with the header counted when asked.
  SendMessageA(lv, LVM_SETCOLUMNWIDTH, 0, MAKELONG(LVSCW_AUTOSIZE, 0));
  // The width for the labels alone is the measure for what follows: a long header must not change
  // it under LVSCW_AUTOSIZE, but must exceed it under LVSCW_AUTOSIZE_USEHEADER.
  const LRESULT fit = SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0);
  EXPECT_GT(fit, 12);
  EXPECT_LT(fit, 120);
  LVCOLUMNA wide{LVCF_TEXT, 0, 0, (LPSTR) "A header wider than every label", 0, 0};
  SendMessageA(lv, LVM_SETCOLUMNA, 0, (LPARAM)&wide);
  SendMessageA(lv, LVM_SETCOLUMNWIDTH, 0, MAKELONG(LVSCW_AUTOSIZE, 0));
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0), fit);
  SendMessageA(lv, LVM_SETCOLUMNWIDTH, 0, MAKELONG(LVSCW_AUTOSIZE_USEHEADER, 0));
  EXPECT_GT(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0), fit);
  // With two columns, 2 is the first index past the end.
  for (int bad : {-1, 2, 9}) {
    EXPECT_FALSE(SendMessageA(lv, LVM_GETCOLUMNA, bad, (LPARAM)&col)) << bad;
    EXPECT_FALSE(SendMessageA(lv, LVM_SETCOLUMNA, bad, (LPARAM)&change)) << bad;
    EXPECT_FALSE(SendMessageA(lv, LVM_SETCOLUMNWIDTH, bad, MAKELONG(50, 0))) << bad;
    EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, bad, 0), 0) << bad;
  }
  // Past the end a new column goes last.
  LVCOLUMNA extra{LVCF_TEXT | LVCF_WIDTH, 0, 30, (LPSTR) "Kind", 0, 0};
  // The answer is the index the column really got, 2, not the 7 asked for. A negative index is
  // refused instead of being moved to an end.
  EXPECT_EQ(SendMessageA(lv, LVM_INSERTCOLUMNA, 7, (LPARAM)&extra), 2);
  EXPECT_EQ(SendMessageA(lv, LVM_INSERTCOLUMNA, -1, (LPARAM)&extra), -1);
}

TEST_F(ReportFixture, MarkScrollingWheelAndFontByMessage) {
  // The answer is the mark before the change, and -1 stands for no mark.
  EXPECT_EQ(SendMessageA(lv, LVM_SETSELECTIONMARK, 0, 7), -1);
  EXPECT_EQ(SendMessageA(lv, LVM_GETSELECTIONMARK, 0, 0), 7);
  EXPECT_EQ(SendMessageA(lv, LVM_SETSELECTIONMARK, 0, 50), 7);  // no such item: no mark
  EXPECT_EQ(SendMessageA(lv, LVM_GETSELECTIONMARK, 0, 0), -1);

  // The height is measured as the distance between two rows, since it depends on the font in use.
  auto rowHeight = [&] {
    RECT r0{LVIR_BOUNDS}, r1{LVIR_BOUNDS};
    SendMessageA(lv, LVM_GETITEMRECT, 0, (LPARAM)&r0);
    SendMessageA(lv, LVM_GETITEMRECT, 1, (LPARAM)&r1);
    return (int)(r1.top - r0.top);
  };
  auto top = [&] { return SendMessageA(lv, LVM_GETTOPINDEX, 0, 0); };
  const int row = rowHeight();
  ASSERT_GT(row, 0);
  // Pixels are rounded away from zero to whole rows.
  EXPECT_TRUE(SendMessageA(lv, LVM_SCROLL, 0, 2 * row + 1));
  // Two rows and one pixel count as three rows. Likewise the single pixel back is a whole row,
  // from 3 to 2.
  EXPECT_EQ(top(), 3);
  SendMessageA(lv, LVM_SCROLL, 0, -1);
  EXPECT_EQ(top(), 2);
  // A notch of the wheel towards the user is three rows down.
  SendMessageA(lv, WM_MOUSEWHEEL, (WPARAM)MAKELONG(0, (WORD)-120), 0);
  // The wheel distance is a signed number in the high word; -120 is one notch towards the user, so
  // the top goes from 2 to 5.
  EXPECT_EQ(top(), 5);
  SendMessageA(lv, WM_MOUSEWHEEL, (WPARAM)MAKELONG(0, 120), 0);
  EXPECT_EQ(top(), 2);
  EXPECT_TRUE(SendMessageA(lv, LVM_ENSUREVISIBLE, 40, FALSE));
  const LRESULT shown = top();
  EXPECT_LE(shown, 40);
  // Item 40 has to lie within the page that starts at shown; where in the page it stands is left
  // open.
  EXPECT_GT(shown + SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0), 40);
  EXPECT_FALSE(SendMessageA(lv, LVM_ENSUREVISIBLE, 50, FALSE));
  // A request for an item that does not exist must leave the scroll position alone.
  EXPECT_EQ(top(), shown);

  // Rows follow the font.
  HFONT big = CreateFontA(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans");
  SendMessageA(lv, WM_SETFONT, (WPARAM)big, TRUE);
  EXPECT_EQ((HFONT)SendMessageA(lv, WM_GETFONT, 0, 0), big);
  EXPECT_GT(rowHeight(), row);
  // Font 0 brings back the control's default and its row height. This comes before big is deleted,
  // so the list is not left with a dead font handle.
  SendMessageA(lv, WM_SETFONT, 0, FALSE);
  EXPECT_EQ(rowHeight(), row);
  DeleteObject(big);
}

TEST_F(ReportFixture, ARightClickTheParentLeavesAsksForTheContextMenuAtTheScreenPoint) {
  // Moves the list off its parent's origin, so that a mix-up of client and screen coordinates
  // shows in the result.
  SetWindowPos(lv, nullptr, 12, 34, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  POINT p = RowCenter(3), screen = p;
  ClientToScreen(lv, &screen);
  ASSERT_NE(screen.x, p.x);
  Click(3, WM_RBUTTONDOWN, WM_RBUTTONUP);
  EXPECT_EQ(host.ContextMenus(), (std::vector<std::pair<UINT, LPARAM>>{{100u, MAKELONG(screen.x, screen.y)}}));
  // Right after the notification.
  ASSERT_GE(host.events.size(), 2u);
  EXPECT_EQ(host.events.back().message, (UINT)WM_CONTEXTMENU);
  EXPECT_EQ(host.events[host.events.size() - 2].code, (UINT)NM_RCLICK);
  // A parent that takes the right click shows its own menu: no second request.
  host.Clear();
  host.answers[NM_RCLICK] = 1;
  Click(3, WM_RBUTTONDOWN, WM_RBUTTONUP);
  EXPECT_TRUE(host.Saw(NM_RCLICK));
  EXPECT_TRUE(host.ContextMenus().empty());
  // A left click asks for nothing; a parent that destroys the list while it
  // answers the right click gets no request from the dead control.
  host.answers.clear();
  host.Clear();
  Click(3);
  EXPECT_TRUE(host.ContextMenus().empty());
  // The window goes away while it is still handling the button message, so after the notification
  // returns the control has to check that it still exists before it goes on.
  host.onNotify = [&](NMHDR* h) -> LRESULT {
    if (h->code == NM_RCLICK) DestroyWindow(lv);
    return 0;
  };
  Click(3, WM_RBUTTONDOWN, WM_RBUTTONUP);
  EXPECT_FALSE(IsWindow(lv));
  EXPECT_TRUE(host.ContextMenus().empty());
  host.onNotify = nullptr;
}

TEST_F(ReportFixture, FocusRightClicksDoubleClicksAndALostCapture) {
  EXPECT_EQ(SendMessageA(lv, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
  SendMessageA(lv, WM_SETFOCUS, 0, 0);
  SendMessageA(lv, WM_KILLFOCUS, 0, 0);
  // The focus messages are sent directly, and each must give exactly one notification.
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{(UINT)NM_SETFOCUS, (UINT)NM_KILLFOCUS}));
  SetFocus(lv);
  host.Clear();
  Click(3, WM_RBUTTONDOWN, WM_RBUTTONUP);
  EXPECT_EQ(State(3), (UINT)(LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_TRUE(host.Saw(NM_RCLICK));
  EXPECT_FALSE(host.Saw(NM_CLICK));
  host.Clear();
  // The double-click message takes the place of a button press, so it is passed as the press of
  // the pair.
  Click(4, WM_LBUTTONDBLCLK, WM_LBUTTONUP);
  EXPECT_TRUE(host.Saw(NM_DBLCLK));
  host.Clear();
  Click(4, WM_RBUTTONDBLCLK, WM_RBUTTONUP);
  EXPECT_TRUE(host.Saw(NM_RDBLCLK));
  // A press whose capture is taken away ends without a click.
  host.Clear();
  POINT p = RowCenter(6);
  SendMessageA(lv, WM_LBUTTONDOWN, MK_LBUTTON, PkPoint(p.x, p.y));
  // As if another window had taken the mouse: the press is forgotten, and the release after it has
  // nothing to complete.
  SendMessageA(lv, WM_CAPTURECHANGED, 0, 0);
  SendMessageA(lv, WM_LBUTTONUP, 0, PkPoint(p.x, p.y));
  EXPECT_FALSE(host.Saw(NM_CLICK));
  // The sub-item under a point.
  LVHITTESTINFO hit{};
  // The second column starts at 120, so x = 125 lies 5 pixels into it.
  hit.pt = POINT{125, RowCenter(2).y};
  EXPECT_EQ(SendMessageA(lv, LVM_SUBITEMHITTEST, 0, (LPARAM)&hit), 2);
  EXPECT_EQ(hit.iItem, 2);
  EXPECT_EQ(hit.iSubItem, 1);
}

TEST_F(ReportFixture, ColoursAndExtendedStylesByMessage) {
  EXPECT_TRUE(SendMessageA(lv, LVM_SETBKCOLOR, 0, RGB(1, 2, 3)));
  EXPECT_EQ((COLORREF)SendMessageA(lv, LVM_GETBKCOLOR, 0, 0), RGB(1, 2, 3));
  SendMessageA(lv, LVM_SETBKCOLOR, 0, CLR_DEFAULT);
  // CLR_DEFAULT is resolved on the way: reading the colour gives the system's window colour, not
  // the constant.
  EXPECT_EQ((COLORREF)SendMessageA(lv, LVM_GETBKCOLOR, 0, 0), GetSysColor(COLOR_WINDOW));
  // Without a mask every style is set; with one only the masked ones change.
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // The answer is the set of styles before the change. The mask names the grid lines only, so the
  // value 0 clears them and full-row selection stays.
  EXPECT_EQ(SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, 0),
            LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  EXPECT_EQ(SendMessageA(lv, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT);
  // The value also contains the check boxes, but they are outside the mask and stay off.
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
  EXPECT_EQ(SendMessageA(lv, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // The image list slots answer the list they held.
  HIMAGELIST small = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  EXPECT_EQ(SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)small), 0);
  EXPECT_EQ((HIMAGELIST)SendMessageA(lv, LVM_GETIMAGELIST, LVSIL_SMALL, 0), small);
  EXPECT_EQ((HIMAGELIST)SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_SMALL, 0), small);
  // One past the last slot, so there is no list to answer with.
  EXPECT_EQ(SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_STATE + 1, (LPARAM)small), 0);
  ImageList_Destroy(small);
}

TEST(ListViewIcons, SpacingAndTheStyleChangeRelayTheItems) {
  PkControlHost host;
  HWND lv = host.Child(WC_LISTVIEWA, LVS_ICON, 0, 0, 320, 240);
  for (int i = 0; i < 6; ++i) {
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    it.iItem = i;
    it.pszText = (LPSTR) "icon";
    SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  // Positions are compared only as differences between items, so the view's margins do not matter.
  auto at = [&](int i) {
    POINT p{};
    SendMessageA(lv, LVM_GETITEMPOSITION, i, (LPARAM)&p);
    return p;
  };
  const LRESULT old = SendMessageA(lv, LVM_SETICONSPACING, 0, MAKELONG(100, 90));
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0), 100);  // outside the report view: the cell width
  // A list 320 wide holds 320 / 100 = 3 cells in a row, so item 3 is the first one of the second
  // row.
  EXPECT_EQ(at(1).x - at(0).x, 100);
  EXPECT_EQ(at(3).y - at(0).y, 90);  // three cells to a row
  // A side of 0 keeps its size; the answer is the spacing before.
  EXPECT_EQ(SendMessageA(lv, LVM_SETICONSPACING, 0, MAKELONG(0, 70)), MAKELONG(100, 90));
  EXPECT_EQ(at(3).y - at(0).y, 70);
  EXPECT_EQ(LOWORD(old), 75);  // the icon view's own width
  EXPECT_TRUE(SendMessageA(lv, LVM_SETCOLUMNWIDTH, 0, MAKELONG(150, 0)));
  // Outside the report view the column width sets the cell width: 320 / 150 = 2, so item 2 now
  // starts the second row. The height of 70 is kept.
  EXPECT_EQ(at(2).y - at(0).y, 70);  // two cells to a row now
  // To the report view: one item a row.
  SetWindowLongA(lv, GWL_STYLE, (GetWindowLongA(lv, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_REPORT);
  LVCOLUMNA col{LVCF_WIDTH, 0, 100, nullptr, 0, 0};
  SendMessageA(lv, LVM_INSERTCOLUMNA, 0, (LPARAM)&col);
  EXPECT_EQ(at(1).x, at(0).x);
  EXPECT_GT(at(1).y, at(0).y);
  // Back to the icon view, with its own spacing again.
  SetWindowLongA(lv, GWL_STYLE, (GetWindowLongA(lv, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_ICON);
  // The width of 150 set earlier does not survive the change of view.
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0), 75);
}

TEST(ListViewIcons, IconViewLaysItemsOnAGridAndPaintsTheSelection) {
  PkControlHost host;
  HWND lv = host.Child(WC_LISTVIEWA, LVS_ICON | LVS_SHOWSELALWAYS, 0, 0, 320, 240);
  HIMAGELIST il = ImageList_Create(32, 32, ILC_COLOR32, 1, 1);
  BITMAPINFO bi{};
  // The negative height makes the bitmap top-down.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -32, 1, 32};
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Bitmap pixels hold red in the third byte, while a COLORREF holds it in the lowest, so this
  // value reads back as RGB(255, 0, 0).
  std::fill((uint32_t*)bits, (uint32_t*)bits + 32 * 32, 0x00FF0000u);  // red
  ImageList_Add(il, bm, nullptr);
  // ImageList_Add copies the picture, so the bitmap can go at once.
  DeleteObject(bm);
  SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_NORMAL, (LPARAM)il);
  for (int i = 0; i < 9; ++i) {
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE;
    it.iItem = i;
    it.pszText = (LPSTR) "icon";
    it.iImage = 0;
    SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  POINT p0{}, p1{}, pRow{};
  SendMessageA(lv, LVM_GETITEMPOSITION, 0, (LPARAM)&p0);
  SendMessageA(lv, LVM_GETITEMPOSITION, 1, (LPARAM)&p1);
  // The list's width over the width of an icon cell, 320 / 75 = 4, so item 4 opens the second row.
  int perRow = 320 / 75;
  SendMessageA(lv, LVM_GETITEMPOSITION, perRow, (LPARAM)&pRow);
  EXPECT_EQ(p1.y, p0.y);
  EXPECT_GT(p1.x, p0.x);
  EXPECT_GT(pRow.y, p0.y);
  EXPECT_EQ(pRow.x, p0.x);
  // Right moves one item, down one grid row.
  LVITEMA sel{};
  sel.state = sel.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(lv, LVM_SETITEMSTATE, 0, (LPARAM)&sel);
  SendMessageA(lv, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageA(lv, WM_KEYDOWN, VK_DOWN, 0);
  // From item 0, Right leads to 1 and Down adds a row of four, which gives 5.
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, -1, LVNI_FOCUSED), 1 + perRow);
  // Pending painting has to be done before pixels are read.
  UpdateWindow(lv);
  HDC dc = GetDC(lv);
  RECT icon{LVIR_ICON}, label{LVIR_LABEL};
  SendMessageA(lv, LVM_GETITEMRECT, 0, (LPARAM)&icon);
  SendMessageA(lv, LVM_GETITEMRECT, 1 + perRow, (LPARAM)&label);
  // The middle of the 32-pixel picture, so a small shift of the icon does not matter.
  EXPECT_EQ(GetPixel(dc, icon.left + 16, icon.top + 16) & 0xFFFFFF, RGB(255, 0, 0));
  // One pixel in from the corner of item 5's label, where the background of the selection shows
  // rather than the text.
  EXPECT_EQ(GetPixel(dc, label.left + 1, label.top + 1) & 0xFFFFFF, GetSysColor(COLOR_HIGHLIGHT));
  ReleaseDC(lv, dc);
}

}  // namespace

TEST_F(ReportFixture, SubItemRectIsTheColumnsCellInTheRow) {
  // LVM_GETSUBITEMRECT takes its input through the rectangle: the part in left and the column in
  // top. The answer overwrites both, so each query needs a freshly filled one.
  RECT whole{LVIR_BOUNDS}, cell{LVIR_LABEL, 1, 0, 0};
  SendMessageA(lv, LVM_GETITEMRECT, 3, (LPARAM)&whole);
  ASSERT_TRUE(SendMessageA(lv, LVM_GETSUBITEMRECT, 3, (LPARAM)&cell));
  // The first column takes the first 120 pixels, so the second runs from 120 to 240, while top and
  // bottom are those of the whole row.
  EXPECT_EQ(cell.left, 120);
  EXPECT_EQ(cell.right, 240);
  EXPECT_EQ(cell.top, whole.top);
  EXPECT_EQ(cell.bottom, whole.bottom);
  RECT label{LVIR_LABEL, 0, 0, 0}, itemLabel{LVIR_LABEL};
  ASSERT_TRUE(SendMessageA(lv, LVM_GETSUBITEMRECT, 3, (LPARAM)&label));
  SendMessageA(lv, LVM_GETITEMRECT, 3, (LPARAM)&itemLabel);
  EXPECT_EQ(label.left, itemLabel.left);  // sub-item 0 is the item's own part
  EXPECT_EQ(label.right, itemLabel.right);
  RECT none{LVIR_LABEL, 2, 0, 0};
  EXPECT_FALSE(SendMessageA(lv, LVM_GETSUBITEMRECT, 3, (LPARAM)&none));  // no third column
  RECT gone{LVIR_LABEL, 1, 0, 0};
  // The column exists, but row 50 is one past the last.
  EXPECT_FALSE(SendMessageA(lv, LVM_GETSUBITEMRECT, 50, (LPARAM)&gone));
}
