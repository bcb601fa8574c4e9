// The action palette's list: rows of actions, steps and step parameters,
// painted with their icons, scrolled by pixels or rows, hit by the mouse and
// reordered by dragging.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "KxString.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKCommandAlerts.h"
#include "PKCommandBase.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataBase.h"
#include "PKCommandsModule.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/gdi_user.h"
#include "win32/kernel.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The nine list pictures, shared by the palettes whose windows were made.
HBITMAP g_bitmaps[PKActionPalette::kBitmapCount] = {};
// Number of palettes holding the shared pictures. m_holdsBitmaps lets each palette count once, and
// the release that brings this to zero deletes the handles.
int g_bitmapUsers = 0;

// The values are bitmap resource ids. LoadListBitmaps puts resource kFirstBitmap + i in slot i and
// DrawPicture subtracts kFirstBitmap again, so a new picture must continue the run and
// kBitmapCount must grow with it.
enum Picture {
  kEnabled = 920, kDisabled = 921, kDialogShown = 922, kDialogNeeded = 923, kDialogOff = 924, kExpanded = 925,
  kCollapsed = 926, kNoDialog = 927, kParameter = 928
};

// Key colour for TransparentBlt: picture pixels of exactly this magenta are left out and the row's
// background shows through.
constexpr COLORREF kTransparent = RGB(0xFF, 0x00, 0xFF);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kMarker = RGB(0xFF, 0x00, 0x00);

// One block of the list in content pixels: an action row, a step row, or the
// parameter rows of an expanded step taken together.
struct Block {
  int action;
  int step;  // -1: the action row
  // True for the merged parameter lines. Such a block has the same action and step as the step row
  // just before it, so one step can yield two blocks.
  bool parameters;
  // Counted from the start of the whole list, before scrolling. Adding list.top + 1 - scrollOffset
  // gives the client position.
  int top;
  int height;
};

// Returns 0 for a collapsed step and for one without a command or settings. DrawRow relies on
// this: a count above zero means GetSettings() can be used without another null test.
int ParameterLines(const PKActionItem* item) {
  if (!item->expanded || !item->command || !item->command->GetSettings()) return 0;
  return item->command->GetSettings()->GetLineCount();
}

// Lists the blocks in display order without gaps. With row height H, an expanded action whose
// first of two steps shows 3 parameter lines gives tops 0, H, 2H (height 3H) and 5H. The heights
// must add up to GetRowCount() * kRowHeight, which painting and scrolling use instead.
std::vector<Block> Blocks(const PKActionSet* set) {
  std::vector<Block> blocks;
  if (!set) return blocks;
  int top = 0;
  for (int a = 0; a < set->GetCount(); ++a) {
    const PKAction* action = set->GetAction(a);
    blocks.push_back({a, -1, false, top, PKActionPalette::kRowHeight});
    top += PKActionPalette::kRowHeight;
    if (!action->expanded) continue;
    for (int i = 0; i < action->GetCount(); ++i) {
      blocks.push_back({a, i, false, top, PKActionPalette::kRowHeight});
      top += PKActionPalette::kRowHeight;
      const int lines = ParameterLines(action->GetItem(i));
      if (lines <= 0) continue;
      blocks.push_back({a, i, true, top, lines * PKActionPalette::kRowHeight});
      top += lines * PKActionPalette::kRowHeight;
    }
  }
  return blocks;
}

// A command that needs its dialog shows kDialogNeeded whatever showDialog says, in line with
// ClickStep, which refuses to toggle that flag for it.
int StepDialogPicture(const PKActionItem* item) {
  PKCommandBase* command = item->command;
  if (!command || !command->HasDialog()) return kNoDialog;
  if (command->NeedsDialog()) return kDialogNeeded;
  return item->showDialog ? kDialogShown : kDialogOff;
}

// A shown dialog wins over a needed one here, the reverse of the order for a single step: an
// action with one step of each kind gets kDialogShown.
int ActionDialogPicture(const PKAction* action) {
  if (!action->AnyHasDialog()) return kNoDialog;
  if (action->AnyShowDialog()) return kDialogShown;
  return action->AnyNeedsDialog() ? kDialogNeeded : kDialogOff;
}

// A picture that could not be loaded is skipped and the rest of the row still paints. The shared
// bitmap is selected out before the memory DC is deleted, because other rows and palettes go on
// using it.
void DrawPicture(HDC dc, int id, int x, int y, int width, int height) {
  HBITMAP bitmap = g_bitmaps[id - PKActionPalette::kFirstBitmap];
  if (!bitmap) return;
  HDC source = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(source, bitmap);
  ::TransparentBlt(dc, x, y, width, height, source, 0, 0, width, height, kTransparent);
  ::SelectObject(source, old);
  ::DeleteDC(source);
}

// Right and bottom are exclusive, as in FillRect. An empty or inverted rectangle draws nothing, so
// callers may pass edges that have crossed. HLine and VLine build their one-pixel lines from it.
void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  if (right <= left || bottom <= top) return;
  RECT r{left, top, right, bottom};
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

void HLine(HDC dc, int left, int right, int y) { Fill(dc, left, y, right, y + 1, ::GetSysColor(COLOR_3DDKSHADOW)); }

void VLine(HDC dc, int x, int top, int bottom) { Fill(dc, x, top, x + 1, bottom, ::GetSysColor(COLOR_3DDKSHADOW)); }

void Text(HDC dc, const char* text, int left, int top, int right, bool bold) {
  // The font comes from the host and is put back, not deleted. Without one the text is drawn in
  // whatever font the DC holds.
  HFONT font = pkGetCommandHost()->GetPaletteFont(bold ? 1 : 0);
  HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  // One pixel shorter than the row, which keeps the text clear of the line drawn on the row's last
  // pixel row.
  RECT r{left, top, right, top + PKActionPalette::kRowHeight - 1};
  ::DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (old) ::SelectObject(dc, old);
}

// GetAsyncKeyState reports physical buttons, while mouse messages follow the swap setting. With
// swapped buttons, polling VK_LBUTTON would end the press and drag loops at once.
int PrimaryButton() { return ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON; }

}  // namespace

// A second call by the same palette does nothing, which keeps the user count right. Slots already
// filled are kept, and one that failed to load earlier is tried again for the next palette.
void PKActionPalette::LoadListBitmaps() {
  if (m_holdsBitmaps) return;
  m_holdsBitmaps = 1;
  ++g_bitmapUsers;
  for (int i = 0; i < kBitmapCount; ++i)
    if (!g_bitmaps[i]) g_bitmaps[i] = ::LoadBitmapA(pkCommandsModule(), MAKEINTRESOURCEA(kFirstBitmap + i));
}

// With two palettes holding the pictures, the first release takes the count from 2 to 1 and
// returns; the second deletes them. The slots are nulled so that a later load fills them afresh.
void PKActionPalette::FreeListBitmaps() {
  if (!m_holdsBitmaps) return;
  m_holdsBitmaps = 0;
  if (--g_bitmapUsers > 0) return;
  for (HBITMAP& bitmap : g_bitmaps) {
    if (bitmap) ::DeleteObject(bitmap);
    bitmap = nullptr;
  }
}

// ---- Geometry ----

int PKActionPalette::GetRowCount() const {
  PKActionSet* set = GetCurrentSet();
  if (!set) return 0;
  int rows = 0;
  for (int a = 0; a < set->GetCount(); ++a) rows += set->GetAction(a)->GetRowCount();
  return rows;
}

int PKActionPalette::ListTotalHeight() const { return GetRowCount() * kRowHeight; }

int PKActionPalette::VisibleHeight() const {
  RECT list;
  GetListRect(&list);
  // The rows start one pixel below the list's top and leave one pixel at the bottom for the frame,
  // hence the 2. A list too small for that counts as 0 high.
  return std::max(0, static_cast<int>(list.bottom - list.top) - 2);
}

namespace {

// Where the rows end on the right: the scroll bar stands inside the list.
int RowsRight(HWND window, const RECT& list) {
  // The test is for the bar's existence, so a disabled bar still takes its width from the rows.
  HWND bar = ::GetDlgItem(window, PKActionPalette::kScrollBar);
  return list.right - (bar ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
}

}  // namespace

// ---- Painting ----

void PKActionPalette::Paint(HDC dc, const RECT* update) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  Fill(dc, 0, 0, client.right, kBandHeight, ::GetSysColor(COLOR_BTNFACE));
  RECT list;
  GetListRect(&list);
  RECT area = list;
  // A null update paints the whole list. The band above has been filled by now, so an update that
  // misses the list can stop here.
  if (update && !::IntersectRect(&area, update, &list)) return;
  if (::IsRectEmpty(&area)) return;
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);

  PKActionSet* set = GetCurrentSet();
  // Client y of content pixel 0. With list.top 30 and scrollOffset 25 this is 6, so a block at
  // content top 40 is drawn at 46.
  const int origin = list.top + 1 - scrollOffset;
  const int right = RowsRight(m_hWnd, list);
  int bottom = list.top + 1;
  if (set) {
    // Rows draw only the line beneath them, so the first row needs this one above it while the
    // list is not scrolled.
    if (scrollOffset == 0 && set->GetCount() > 0) HLine(dc, list.left + 1, right - 1, list.top);
    int top = origin;
    for (int a = 0; a < set->GetCount() && top < list.bottom; ++a) {
      PKAction* action = set->GetAction(a);
      const int blockHeight = action->GetRowCount() * kRowHeight;
      // An action that ends at or above the list's top is not drawn, but its full height still
      // counts, or the following rows would slide up.
      if (top + blockHeight <= list.top) {
        top += blockHeight;
        continue;
      }
      RECT row{list.left + 1, top, right - 2, top + kRowHeight - 1};
      DrawRow(dc, row, a, -1, false);
      if (action->expanded && action->GetCount() > 0) {
        // DrawRow moves row past the step and any parameter lines it drew, so this loop adds up no
        // heights itself.
        for (int i = 0; i < action->GetCount() && row.top < list.bottom; ++i) DrawRow(dc, row, a, i, true);
        // A heavier line closes the action's steps.
        Fill(dc, list.left + 1, row.top - 2, right - 1, row.top, ::GetSysColor(COLOR_3DDKSHADOW));
      }
      top += blockHeight;
    }
    bottom = std::max(bottom, top);
  }
  // Covers what is left below the last action. When the rows reach past the list's bottom, the
  // edges cross and Fill draws nothing.
  Fill(dc, list.left + 1, bottom, right - 1, list.bottom, ::GetSysColor(COLOR_BTNFACE));
  ::RestoreDC(dc, saved);
  // The frame is drawn after RestoreDC has lifted the clip, so it is complete even when the update
  // covered only part of the list.
  RECT edge = list;
  edge.right = right;
  ::DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
}

// Draws one action or step row, plus the parameter lines of an expanded step, and leaves row at
// the next free position, which Paint continues from. A missing action or step returns with row
// unmoved.
void PKActionPalette::DrawRow(HDC dc, RECT& row, int actionIndex, int step, bool isStep) {
  PKActionSet* set = GetCurrentSet();
  PKAction* action = set ? set->GetAction(actionIndex) : nullptr;
  PKActionItem* item = action && isStep ? action->GetItem(step) : nullptr;
  if (!action || (isStep && !item)) return;
  // The offsets must match the column tests in ClickAction and ClickStep: a picture at x0 + 2 that
  // is 18 wide covers columns 2 to 19, the range tested there.
  const int x0 = row.left - 1;  // the columns count from the list's left
  const int top = row.top;
  // The icon strip stays white; the selection colour starts to the right of it, at 53 for an
  // action and 66 for a step.
  const int iconsEnd = x0 + (isStep ? 66 : 53);
  const bool selected = isStep ? item->selected != 0 : action->selected != 0;
  Fill(dc, row.left, top, iconsEnd, top + kRowHeight - 1, kWhite);
  Fill(dc, iconsEnd, top, row.right + 1, top + kRowHeight - 1,
       selected ? pkGetCommandHost()->GetSelectionColor() : kWhite);

  KxString text;
  int underlineFrom = row.left - 1;
  if (!isStep) {
    DrawPicture(dc, action->AnyEnabled() ? kEnabled : kDisabled, x0 + 2, top, 18, 19);
    DrawPicture(dc, ActionDialogPicture(action), x0 + 20, top, 18, 19);
    DrawPicture(dc, action->expanded ? kExpanded : kCollapsed, x0 + 40, top, 11, 18);
    Text(dc, action->name.GetStr(), x0 + 53, top, row.right, selected);
    // The line under an expanded action starts near its name, so the icon strip runs on unbroken
    // into the steps below.
    if (action->expanded && action->GetCount() > 0) underlineFrom = x0 + 52;
  } else {
    DrawPicture(dc, item->enabled ? kEnabled : kDisabled, x0 + 2, top, 18, 19);
    DrawPicture(dc, StepDialogPicture(item), x0 + 20, top, 18, 19);
    PKCommandSettingsDataBase* settings = item->command ? item->command->GetSettings() : nullptr;
    if (settings && settings->GetLineCount() > 0)
      DrawPicture(dc, item->expanded ? kExpanded : kCollapsed, x0 + 53, top, 11, 18);
    if (item->command) item->command->GetName(text);
    Text(dc, text.GetStr(), x0 + 66, top, row.right, selected);
    underlineFrom = x0 + 65;
  }
  VLine(dc, row.left - 1, top, top + kRowHeight);
  VLine(dc, row.right + 1, top, top + kRowHeight);
  const int lines = item ? ParameterLines(item) : 0;
  // With parameter lines to follow, the line is held back and drawn under the last of them, so
  // that step and parameters read as one block.
  if (lines == 0) HLine(dc, underlineFrom, row.right + 2, top + kRowHeight - 1);
  row.top += kRowHeight;
  row.bottom += kRowHeight;
  if (lines == 0) return;

  // The parameter rows of an expanded step.
  PKCommandSettingsDataBase* settings = item->command->GetSettings();
  const int blockTop = row.top;
  for (int line = 0; line < lines; ++line) {
    Fill(dc, row.left, row.top, row.right + 1, row.top + kRowHeight, kWhite);
    DrawPicture(dc, kParameter, x0 + 2, row.top, 18, 19);
    DrawPicture(dc, kNoDialog, x0 + 20, row.top, 18, 19);
    settings->Describe(text, line);
    Text(dc, text.GetStr(), x0 + 66, row.top, row.right, false);
    row.top += kRowHeight;
    row.bottom += kRowHeight;
  }
  VLine(dc, row.left - 1, blockTop, row.top);
  VLine(dc, row.right + 1, blockTop, row.top);
  // row.top is already past the block, so this lands on the bottom pixel row of the last parameter
  // line.
  HLine(dc, x0 + 65, row.right + 2, row.top - 1);
}

// ---- Scrolling ----

void PKActionPalette::LayoutScrollBar() {
  HWND bar = m_hWnd ? ::GetDlgItem(m_hWnd, kScrollBar) : nullptr;
  RECT list;
  GetListRect(&list);
  const int total = ListTotalHeight();
  const int visible = VisibleHeight();
  if (bar) {
    const int width = ::GetSystemMetrics(SM_CXVSCROLL);
    ::MoveWindow(bar, list.right - width, list.top, width, list.bottom - list.top, TRUE);
  }
  // Disabling the bar also turns scrolling off, because ScrollList gives up when the bar is
  // disabled.
  if (total < visible) {
    scrollOffset = 0;
    if (bar) ::EnableWindow(bar, FALSE);
    return;
  }
  // Pulls the view back when rows were removed or the window grew: with total 400, visible 300 and
  // offset 150, the offset becomes 100.
  scrollOffset = std::clamp(scrollOffset, 0, total - visible);
  if (!bar) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  info.nMax = total;
  info.nPage = static_cast<UINT>(visible);
  info.nPos = scrollOffset;
  ::SetScrollInfo(bar, SB_CTL, &info, TRUE);
  ::EnableWindow(bar, TRUE);
}

// Scrolls by pixels, or by one row with only the sign of amount counting. The result is true only
// when the offset really changed; TrackDrag uses that to know when its marker and outlines must be
// redrawn.
bool PKActionPalette::ScrollList(int amount, bool byRows) {
  HWND bar = m_hWnd ? ::GetDlgItem(m_hWnd, kScrollBar) : nullptr;
  if (!bar || !::IsWindowEnabled(bar)) return false;
  int offset;
  // Row scrolling snaps to row boundaries. If kRowHeight were 20, offset 50 would go up to 40 and
  // then 20, or down to 60.
  if (!byRows) offset = scrollOffset + amount;
  else if (amount <= 0) offset = scrollOffset % kRowHeight ? scrollOffset - scrollOffset % kRowHeight
                                                            : scrollOffset - kRowHeight;
  else offset = (scrollOffset / kRowHeight + 1) * kRowHeight;
  offset = std::clamp(offset, 0, std::max(0, ListTotalHeight() - VisibleHeight()));
  if (offset == scrollOffset) return false;
  scrollOffset = offset;
  ::SetScrollPos(bar, SB_CTL, scrollOffset, TRUE);
  Invalidate();
  return true;
}

// A turn away from the user (positive delta) shows the rows above.
void PKActionPalette::OnWheel(int delta) { ScrollList(delta > 0 ? -1 : 1, true); }

// A step's row and its parameter block both match selectedStep, so top comes from the first and
// bottom from the last. With a collapsed action or no selected step, the action's own row is
// brought into view.
void PKActionPalette::EnsureSelectionVisible() {
  PKActionSet* set = GetCurrentSet();
  PKAction* action = set ? set->GetAction(selectedAction) : nullptr;
  if (!action) return;
  int top = -1, bottom = -1;
  for (const Block& block : Blocks(set)) {
    if (block.action != selectedAction) continue;
    const bool wanted = action->expanded && selectedStep >= 0 ? block.step == selectedStep : block.step == -1;
    if (!wanted) continue;
    if (top < 0) top = block.top;
    bottom = block.top + block.height;
  }
  if (top < 0) return;
  const int visible = VisibleHeight();
  // Moves no further than needed. With offset 0 and visible 100, a step from 90 to 150 scrolls by
  // 50. One from 90 to 250 does not fit, so its top is aligned instead, by 90.
  if (top < scrollOffset) ScrollList(top - scrollOffset, false);
  else if (bottom > scrollOffset + visible)
    ScrollList(bottom - top > visible ? top - scrollOffset : bottom - (scrollOffset + visible), false);
}

// ---- Hit test and clicks ----

bool PKActionPalette::HitTest(int x, int y, int& action, int& step, bool& inParameters) const {
  // The results are reset first, so a miss leaves -1, -1 and false, apart from the strip below the
  // last row.
  action = -1;
  step = -1;
  inParameters = false;
  RECT list;
  GetListRect(&list);
  if (x < list.left || x >= RowsRight(m_hWnd, list) || y < list.top || y >= list.bottom) return false;
  PKActionSet* set = GetCurrentSet();
  const int content = y - (list.top + 1) + scrollOffset;
  int end = 0;
  for (const Block& block : Blocks(set)) {
    end = block.top + block.height;
    if (content < block.top || content >= end) continue;
    // The last pixel row of a single row is the line under it.
    if (!block.parameters && content >= block.top + kRowHeight - 1) return false;
    action = block.action;
    step = block.step;
    inParameters = block.parameters;
    return true;
  }
  // The row-high strip under the last row sets action to GetCount() but still reports a miss, so a
  // plain click there does nothing. In an empty set end is 0 and action becomes 0.
  if (set && content >= end && content < end + kRowHeight) action = set->GetCount();
  return false;
}

void PKActionPalette::OnListClick(int x, int y, bool doubleClick, int keys) {
  if (s_playback) return;
  int action, step;
  bool inParameters;
  if (!HitTest(x, y, action, step, inParameters)) return;
  // Catches failures from the click handlers and the commands they call. Refresh then shows
  // whatever state the click had reached.
  try {
    const POINT press{x, y};
    if (step < 0) {
      ClickAction(action, x, doubleClick, keys, press);
    } else if (inParameters) {
      // Parameter lines react only to a double click, and not while recording.
      if (!doubleClick || s_recording) return;
      PKActionItem* item = GetCurrentSet()->GetAction(action)->GetItem(step);
      if (item->command && item->command->CanEditSettings() && item->command->EditSettings()) Refresh();
      else Refresh();
    } else {
      ClickStep(action, step, x, doubleClick, keys, press);
    }
  } catch (...) {
    pkShowCaughtCommandFailure(pkGetCommandHost()->GetMainWindow());
    Refresh();
  }
}

// The column is tested before the keys and the double click, so a Shift click on an icon toggles
// the icon and leaves the selection alone.
void PKActionPalette::ClickAction(int index, int x, bool doubleClick, int keys, POINT press) {
  PKActionSet* set = GetCurrentSet();
  PKAction* action = set->GetAction(index);
  // The columns count from the list's left, which is the client's.
  const int column = x;
  if (column >= 2 && column <= 19) {
    // A mixed action is switched fully on first: with steps on, off, on, one click enables all
    // three and the next disables them.
    action->SetAllEnabled(action->AllEnabled() ? 0 : 1);
    set->modified = 1;
  } else if (column >= 20 && column <= 37) {
    action->SetAllShowDialog(action->AllShowDialog() ? 0 : 1);
    set->modified = 1;
  } else if (column >= 40 && column <= 50) {
    action->expanded = !action->expanded;
    set->modified = 1;
  } else if ((keys & MK_SHIFT) && !s_recording) {
    // ClearSelection keeps selectedAction, which serves as the fixed end of the range. With it at
    // 2, a Shift click on 5 selects 2 to 5, and another on 1 selects 1 to 2.
    ClearSelection();
    if (set->GetAction(selectedAction) && selectedAction != index) {
      const int from = std::min(selectedAction, index), to = std::max(selectedAction, index);
      for (int a = from; a <= to; ++a) set->GetAction(a)->selected = 1;
    } else {
      action->selected = 1;
      selectedAction = index;
      selectedStep = -1;
    }
  } else if ((keys & MK_CONTROL) && !s_recording) {
    if (!set->GetAction(selectedAction)) selectedAction = index;
    selectedStep = -1;
    action->selected = !action->selected;
  } else if (doubleClick) {
    SelectAction(index);
    if (!s_recording && !s_playback) PlayActions();
    return;
  } else {
    // Selecting an already selected row at the press would clear a multiple selection that is
    // about to be dragged. FollowPress therefore reduces the selection, but only if the button is
    // released without a drag.
    const bool wasSelected = action->selected != 0;
    if (!wasSelected) SelectAction(index);
    FollowPress(press, wasSelected, false);
    return;
  }
  Refresh();
}

// Tests columns before keys like ClickAction, but the expand picture of a step lies at 53 to 63,
// not 40 to 50, as DrawRow places it.
void PKActionPalette::ClickStep(int actionIndex, int index, int x, bool doubleClick, int keys, POINT press) {
  PKActionSet* set = GetCurrentSet();
  PKAction* action = set->GetAction(actionIndex);
  PKActionItem* item = action->GetItem(index);
  PKCommandBase* command = item->command;
  const int column = x;
  // The flags of a step live with its command's recorded state, which makes
  // the set count as modified.
  if (column >= 2 && column <= 19) {
    item->enabled = !item->enabled;
    if (command) command->SetRecordedFlag(1);
  } else if (column >= 20 && column <= 37) {
    // A needed dialog cannot be switched off. Nothing has changed, so this leaves without a
    // Refresh.
    if (command && command->NeedsDialog()) return;
    item->SetShowDialog(!item->showDialog);
    if (command) command->SetRecordedFlag(1);
  } else if (column >= 53 && column <= 63) {
    item->expanded = !item->expanded;
    if (command) command->SetRecordedFlag(1);
  } else if ((keys & MK_SHIFT) && !s_recording) {
    ClearSelection();
    // A range stays within one action. When selectedStep belongs to another action, the clicked
    // step is selected alone and becomes the new fixed end.
    if (selectedAction == actionIndex && action->GetItem(selectedStep) && selectedStep != index) {
      const int from = std::min(selectedStep, index), to = std::max(selectedStep, index);
      for (int i = from; i <= to; ++i) action->GetItem(i)->selected = 1;
    } else {
      item->selected = 1;
      selectedAction = actionIndex;
      selectedStep = index;
    }
  } else if ((keys & MK_CONTROL) && !s_recording) {
    if (!GetSelectedStep()) selectedStep = index;
    selectedAction = actionIndex;
    item->selected = !item->selected;
  } else if (doubleClick) {
    SelectStep(actionIndex, index);
    if (!s_recording && !s_playback) PlayActions();
    return;
  } else {
    const bool wasSelected = item->selected != 0;
    if (!wasSelected) SelectStep(actionIndex, index);
    FollowPress(press, wasSelected, true);
    return;
  }
  Refresh();
}

// Runs after the press has been applied to the selection. It waits for a release or a real
// movement, then drags either the selected steps or the selected actions and repaints, which also
// removes the marker that TrackDrag leaves behind.
void PKActionPalette::FollowPress(POINT press, bool wasSelected, bool onStep) {
  if (!TrackPress(press)) {
    // Released inside the square: the row becomes the only selected one.
    if (wasSelected) {
      if (onStep) SelectStep(selectedAction, selectedStep);
      else SelectAction(selectedAction);
    }
    return;
  }
  if (s_recording) return;
  PKActionSet* set = GetCurrentSet();
  const bool steps = AnyStepSelected();
  if (!steps) {
    int chosen = 0;
    for (int a = 0; a < set->GetCount(); ++a) chosen += set->GetAction(a)->selected ? 1 : 0;
    // Moving none or all of the actions cannot change their order, so no drag begins.
    if (chosen == 0 || chosen == set->GetCount()) return;
  }
  int targetAction = -1, position = -1;
  const int source = selectedAction;
  const bool dropped = TrackDrag(press, steps, targetAction, position);
  if (dropped) {
    if (steps) MoveSelectedSteps(targetAction, position, source);
    else MoveSelectedActions(targetAction);
  }
  Refresh();
}

// Returns 1 once the pointer is more than 5 pixels from the press in either direction, and 0 on a
// release before that. For a press at x 100, 105 still waits and 106 starts the drag. The sleep
// keeps the polling from using up the processor.
int PKActionPalette::TrackPress(POINT press) {
  const int button = PrimaryButton();
  while (::GetAsyncKeyState(button) & 0x8000) {
    POINT p;
    ::GetCursorPos(&p);
    ::ScreenToClient(m_hWnd, &p);
    if (std::abs(p.x - press.x) > 5 || std::abs(p.y - press.y) > 5) return 1;
    ::Sleep(10);
  }
  return 0;
}

// Polls until the button goes up and dispatches no messages, so whatever must be seen meanwhile is
// painted directly. targetAction and position count only when the result is true, that is, when
// the last pointer position was a valid target.
bool PKActionPalette::TrackDrag(POINT press, bool steps, int& targetAction, int& position) {
  HCURSOR dragCursor = ::LoadCursorA(pkCommandsModule(), MAKEINTRESOURCEA(kDragCursor));
  HCURSOR notAllowed = ::LoadCursorA(nullptr, IDC_NO);
  const int button = PrimaryButton();
  int startAction, startStep;
  bool startParameters;
  HitTest(press.x, press.y, startAction, startStep, startParameters);
  ::SetCapture(m_hWnd);
  bool have = false;
  int marker = INT_MIN;
  // Taken once, at the scroll position of the press. The shift is the pointer's distance from the
  // press in client pixels, so the outlines stay with the pointer even after the list scrolls.
  const std::vector<RECT> outlines = DraggedRowOutlines(steps);
  int outlineShift = INT_MIN;  // where the outlines are drawn now; INT_MIN: not drawn
  auto toggleOutlines = [&](int dy) {
    HDC dc = ::GetDC(m_hWnd);
    DrawDragOutlines(dc, outlines, dy);
    ::ReleaseDC(m_hWnd, dc);
  };
  while (::GetAsyncKeyState(button) & 0x8000) {
    POINT p;
    ::GetCursorPos(&p);
    ::ScreenToClient(m_hWnd, &p);
    RECT list;
    GetListRect(&list);
    int newMarker = INT_MIN;
    if (::PtInRect(&list, p)) {
      ::SetCursor(dragCursor);
      if (steps) have = StepDropTarget(p.y, startAction, startStep, targetAction, position, &newMarker);
      else have = ActionDropTarget(p.y, startAction, targetAction, &newMarker);
    } else {
      ::SetCursor(notAllowed ? notAllowed : dragCursor);
      have = false;
      // Above or below the list the view scrolls a row about every 100 ms. The repaint wipes
      // marker and outlines, so both are noted as not drawn; otherwise the next toggle would draw
      // outlines where it means to remove them.
      if ((p.y < list.top && ScrollList(-1, true)) || (p.y >= list.bottom && ScrollList(1, true))) {
        RepaintNow();  // the repaint takes the marker and the outlines
        marker = INT_MIN;
        outlineShift = INT_MIN;
        ::Sleep(100);
      }
    }
    const int shift = ::PtInRect(&list, p) ? p.y - press.y : INT_MIN;
    if (newMarker != marker || shift != outlineShift) {
      // The outlines come off before the marker changes and go back over it.
      if (outlineShift != INT_MIN) toggleOutlines(outlineShift);
      outlineShift = INT_MIN;
      if (newMarker != marker) {
        // The previous marker goes with a repaint; the new one is drawn over it.
        if (marker != INT_MIN) RepaintNow();
        marker = newMarker;
        if (marker != INT_MIN) {
          HDC dc = ::GetDC(m_hWnd);
          // Three pixels thick, centred on the marker's line.
          Fill(dc, list.left + 1, marker - 1, RowsRight(m_hWnd, list) - 1, marker + 2, kMarker);
          ::ReleaseDC(m_hWnd, dc);
        }
      }
      if (shift != INT_MIN) toggleOutlines(shift);
      outlineShift = shift;
    }
    ::Sleep(10);
  }
  if (outlineShift != INT_MIN) toggleOutlines(outlineShift);
  ::ReleaseCapture();
  ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
  return have;
}

// An action's outline spans its whole block, steps included. Selected steps get a rectangle each,
// even when they are neighbours. All are in client coordinates.
std::vector<RECT> PKActionPalette::DraggedRowOutlines(bool steps) const {
  std::vector<RECT> out;
  PKActionSet* set = GetCurrentSet();
  if (!set) return out;
  RECT list;
  GetListRect(&list);
  const int origin = list.top + 1 - scrollOffset;
  const int left = list.left + 1, right = RowsRight(m_hWnd, list) - 1;
  for (const Block& block : Blocks(set)) {
    const PKAction* action = set->GetAction(block.action);
    if (!steps && block.step < 0 && action->selected)
      out.push_back(RECT{left, origin + block.top, right, origin + block.top + action->GetRowCount() * kRowHeight});
    if (steps && block.step >= 0 && action->GetItem(block.step)->selected) {
      // A step's parameter lines join its row.
      if (block.parameters && !out.empty() && out.back().bottom == origin + block.top)
        out.back().bottom += block.height;
      else
        out.push_back(RECT{left, origin + block.top, right, origin + block.top + block.height});
    }
  }
  return out;
}

// R2_NOT inverts the pixels under the pen, so a second call with the same dy removes the outlines,
// provided nothing was repainted between. RestoreDC takes back the clip, pen, brush and drawing
// mode together.
void PKActionPalette::DrawDragOutlines(HDC dc, const std::vector<RECT>& outlines, int dy) const {
  if (!dc || outlines.empty()) return;
  RECT list;
  GetListRect(&list);
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, list.left + 1, list.top + 1, list.right - 1, list.bottom - 1);
  ::SetROP2(dc, R2_NOT);
  ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  for (const RECT& r : outlines) ::Rectangle(dc, r.left, r.top + dy, r.right, r.bottom + dy);
  ::RestoreDC(dc, saved);
}

// A gap g means in front of action g, and GetCount() means after the last. Each action is split at
// half the height of its whole block, open steps included: the upper half gives gap a, the lower a
// + 1.
bool PKActionPalette::ActionDropTarget(int y, int startAction, int& gap, int* marker) const {
  PKActionSet* set = GetCurrentSet();
  if (!set) return false;
  RECT list;
  GetListRect(&list);
  const int origin = list.top + 1 - scrollOffset;
  const int content = y - origin;
  gap = set->GetCount();
  int top = 0;
  for (int a = 0; a < set->GetCount(); ++a) {
    const int height = set->GetAction(a)->GetRowCount() * kRowHeight;
    if (content < top + height) {
      if (a == startAction) return false;
      gap = content < top + height / 2 ? a : a + 1;
      break;
    }
    top += height;
  }
  // Both gaps beside the pressed action are refused: for action 2 these are 2 and 3.
  if (gap == startAction || gap == startAction + 1) return false;
  // The marker stands at the top of the action after the gap.
  int at = 0;
  for (int a = 0; a < gap; ++a) at += set->GetAction(a)->GetRowCount() * kRowHeight;
  if (marker) *marker = origin + at;
  return true;
}

bool PKActionPalette::StepDropTarget(int y, int startAction, int startStep, int& targetAction, int& position,
                                     int* marker) const {
  PKActionSet* set = GetCurrentSet();
  if (!set || set->GetCount() == 0) return false;
  RECT list;
  GetListRect(&list);
  const int origin = list.top + 1 - scrollOffset;
  const int content = y - origin;
  const int last = set->GetCount() - 1;
  // Used when the pointer is below all blocks: the drop goes to the end of the last action.
  targetAction = last;
  position = set->GetAction(last)->GetCount();
  bool found = false;
  for (const Block& block : Blocks(set)) {
    if (content < block.top || content >= block.top + block.height) continue;
    const bool upper = content < block.top + block.height / 2;
    PKAction* action = set->GetAction(block.action);
    if (block.step < 0) {
      if (upper) {
        // The upper half of an action row means the end of the action above, which the first one
        // does not have. The lower half means the front of this action when it is expanded, or its
        // end when collapsed.
        if (block.action == 0) return false;
        targetAction = block.action - 1;
        position = set->GetAction(targetAction)->GetCount();
      } else {
        targetAction = block.action;
        position = action->expanded ? 0 : action->GetCount();
      }
    } else {
      if (block.action == startAction && block.step == startStep) return false;
      targetAction = block.action;
      // For step 3, the upper half of its row gives position 3 and the lower half 4. Its parameter
      // lines give 4 throughout, since nothing can be dropped between a step and its parameters.
      position = upper && !block.parameters ? block.step : block.step + 1;
    }
    found = true;
    break;
  }
  (void)found;
  // Within the source action, a drop that keeps the order is no target.
  PKAction* target = set->GetAction(targetAction);
  if (targetAction == startAction) {
    // Builds the order MoveSelectedSteps would produce and compares it, so the two must stay in
    // step. With only step 1 of three selected, positions 1 and 2 change nothing and are refused,
    // while 0 gives 1, 0, 2.
    std::vector<PKActionItem*> before(target->items.begin(), target->items.end()), after;
    for (int i = 0; i < position; ++i)
      if (!before[i]->selected) after.push_back(before[i]);
    for (PKActionItem* item : before)
      if (item->selected) after.push_back(item);
    for (int i = position; i < static_cast<int>(before.size()); ++i)
      if (!before[i]->selected) after.push_back(before[i]);
    if (after == before) return false;
  }
  if (marker) {
    // At the top of the target row, or under the last step for an end position.
    int at = 0;
    for (const Block& block : Blocks(set)) {
      if (block.action != targetAction) continue;
      if (!target->expanded || target->GetCount() == 0) {
        at = block.top + (position >= target->GetCount() ? kRowHeight : 0);
        break;
      }
      if (block.step == position && !block.parameters) {
        at = block.top;
        break;
      }
      // Keeps the bottom of the latest step block, parameter lines included. For an end position
      // no step matches, and the value left from the last block places the marker.
      if (block.step >= 0) at = block.top + block.height;
    }
    *marker = origin + at;
  }
  return true;
}

// ---- Selection and moves ----

void PKActionPalette::ClearSelection() {
  // Clears only the flags on the rows. selectedAction and selectedStep stay, and the Shift clicks
  // depend on that.
  PKActionSet* set = GetCurrentSet();
  if (!set) return;
  for (int a = 0; a < set->GetCount(); ++a) {
    PKAction* action = set->GetAction(a);
    action->selected = 0;
    for (int i = 0; i < action->GetCount(); ++i) action->GetItem(i)->selected = 0;
  }
}

void PKActionPalette::SelectAction(int index) {
  PKActionSet* set = GetCurrentSet();
  PKAction* action = set ? set->GetAction(index) : nullptr;
  // An invalid index leaves before ClearSelection, so the old selection survives.
  if (!action) return;
  ClearSelection();
  action->selected = 1;
  selectedAction = index;
  selectedStep = -1;
  Refresh();
  // Paints now, because the press loop that may follow dispatches no messages and the new
  // selection would stay unseen until the release.
  if (m_hWnd) ::UpdateWindow(m_hWnd);
}

void PKActionPalette::SelectStep(int actionIndex, int index) {
  PKActionSet* set = GetCurrentSet();
  PKAction* action = set ? set->GetAction(actionIndex) : nullptr;
  PKActionItem* item = action ? action->GetItem(index) : nullptr;
  if (!item) return;
  ClearSelection();
  item->selected = 1;
  selectedAction = actionIndex;
  selectedStep = index;
  Refresh();
  if (m_hWnd) ::UpdateWindow(m_hWnd);
}

// target is a gap in the old order and needs no correction for rows taken out in front of it. With
// 1 and 3 of five actions selected, target 2 gives 0, 1, 3, 2, 4 and target 5 gives 0, 2, 4, 1, 3.
void PKActionPalette::MoveSelectedActions(int target) {
  PKActionSet* set = GetCurrentSet();
  if (!set) return;
  const int count = set->GetCount();
  target = std::clamp(target, 0, count);
  // Remembered by pointer so that selectedAction can follow the action to its new index.
  PKAction* anchor = set->GetAction(selectedAction);
  std::vector<PKAction*> order;
  for (int a = 0; a < target; ++a)
    if (!set->actions[a]->selected) order.push_back(set->actions[a]);
  for (int a = 0; a < count; ++a)
    if (set->actions[a]->selected) order.push_back(set->actions[a]);
  for (int a = target; a < count; ++a)
    if (!set->actions[a]->selected) order.push_back(set->actions[a]);
  for (int a = 0; a < count; ++a) {
    set->actions[a] = order[a];
    if (order[a] == anchor) selectedAction = a;
  }
  set->modified = 1;
}

// Within one action the steps are reordered in three passes as in MoveSelectedActions. Between
// actions only the selected steps of sourceAction move, keeping their order, and the pointers
// themselves change lists.
void PKActionPalette::MoveSelectedSteps(int targetAction, int position, int sourceAction) {
  PKActionSet* set = GetCurrentSet();
  PKAction* target = set ? set->GetAction(targetAction) : nullptr;
  PKAction* source = set ? set->GetAction(sourceAction) : nullptr;
  if (!target || !source) return;
  position = std::clamp(position, 0, target->GetCount());
  if (target == source) {
    const int count = source->GetCount();
    PKActionItem* anchor = source->GetItem(selectedStep);
    std::vector<PKActionItem*> order;
    for (int i = 0; i < position; ++i)
      if (!source->items[i]->selected) order.push_back(source->items[i]);
    for (int i = 0; i < count; ++i)
      if (source->items[i]->selected) order.push_back(source->items[i]);
    for (int i = position; i < count; ++i)
      if (!source->items[i]->selected) order.push_back(source->items[i]);
    for (int i = 0; i < count; ++i) {
      source->items[i] = order[i];
      if (order[i] == anchor) selectedStep = i;
    }
    set->modified = 1;
    return;
  }
  std::vector<PKActionItem*> moved, kept;
  for (int i = 0; i < source->GetCount(); ++i)
    (source->items[i]->selected ? moved : kept).push_back(source->items[i]);
  // The target's new list is built apart first, so a failure changes neither action.
  KxTArray<PKActionItem*> combined;
  try {
    for (int i = 0; i < position; ++i) combined.Add(target->items[i]);
    for (PKActionItem* item : moved) combined.Add(item);
    for (int i = position; i < target->GetCount(); ++i) combined.Add(target->items[i]);
    target->items = combined;  // grows first, then copies: a failure leaves it whole
  } catch (...) {
    pkShowCaughtCommandFailure(pkGetCommandHost()->GetMainWindow());
    return;
  }
  // Reached only once the target holds the moved steps, so none can be lost. kept is a separate
  // list no longer than the old one, which makes writing it back over the shortened array
  // possible.
  source->items.SetSize(static_cast<int>(kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) source->items[static_cast<int>(i)] = kept[i];
  // The old indexes no longer name the same rows in either action, so flags and indexes are
  // dropped together.
  ClearSelection();
  selectedAction = selectedStep = -1;
  set->modified = 1;
}

// Scrolls to selectedAction and selectedStep, so these must be set before the call, and paints at
// once.
void PKActionPalette::ShowStep(int, int) {
  EnsureSelectionVisible();
  Refresh();
  RepaintNow();
}

// The background is not erased, since Paint fills it and erasing would flicker. UpdateWindow has
// the window painted before it returns, which the drag loop needs before drawing over the list.
void PKActionPalette::RepaintNow() {
  if (!m_hWnd) return;
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  ::UpdateWindow(m_hWnd);
}

}  // namespace PKTOOL
