#include "PKThumbnailListCtrl.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "PKToolAppHost.h"
#include "PKToolButtonPictures.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/shell.h"
#include "win32/gdi_user.h"
#include "win32/user.h"
#include "win32/user_menu.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

void Fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

// A frame width pixels wide inside r.
void Frame(HDC dc, RECT r, COLORREF color, int width) {
  HBRUSH brush = ::CreateSolidBrush(color);
  for (int i = 0; i < width; ++i) {
    ::FrameRect(dc, &r, brush);
    ::InflateRect(&r, -1, -1);
  }
  ::DeleteObject(brush);
}

bool Intersects(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

const int kViewCommands[5] = {PKThumbnailListCtrl::kCmdViewText, PKThumbnailListCtrl::kCmdViewLarge,
                              PKThumbnailListCtrl::kCmdViewSmall, PKThumbnailListCtrl::kCmdViewLargeList,
                              PKThumbnailListCtrl::kCmdViewSmallList};
const uint32_t kViewModes[5] = {PKThumbnailListCtrl::kViewText, PKThumbnailListCtrl::kViewLarge,
                                PKThumbnailListCtrl::kViewSmall, PKThumbnailListCtrl::kViewLargeList,
                                PKThumbnailListCtrl::kViewSmallList};

}  // namespace

// ---- Layout ----

PKThumbnailListCtrl::Layout PKThumbnailListCtrl::GetLayout() {
  Layout l;
  l.viewMode = viewMode;
  if (viewMode & kModePicture54) {
    l.pictureSize = l.cellHeight = 54;
  } else if (viewMode & kModePicture38) {
    l.pictureSize = l.cellHeight = 38;
  } else {
    l.cellHeight = 16;
    l.pictureSize = (viewMode & kModePicture16) ? 16 : 0;
  }
  l.cellWidth = l.pictureSize;
  if (viewMode & kModeText) {
    if (l.pictureSize) l.cellWidth += 1;
    l.cellWidth += kTextWidth;
  }
  l.cellWidth += 1;
  l.cellHeight += 1;
  GetListRect(&l.list);
  l.columns = std::max(1, static_cast<int>(l.list.right - l.list.left) / l.cellWidth);
  const int count = GetItemCount();
  const int rows = (count + l.columns - 1) / l.columns;
  l.contentHeight = rows * l.cellHeight;
  return l;
}

int PKThumbnailListCtrl::FirstVisible(int* rowOffset) {
  if (rowOffset) *rowOffset = 0;
  const Layout l = GetLayout();
  const int count = GetItemCount();
  if (::IsRectEmpty(&l.list) || count <= 0) return -1;
  for (int i = 0; i < count; i += l.columns) {
    const int top = (i / l.columns) * l.cellHeight;
    if (top + l.cellHeight > scrollOffset) {
      if (rowOffset) *rowOffset = top - scrollOffset;
      return i;
    }
  }
  return -1;
}

int PKThumbnailListCtrl::ScrollPositionFor(int index) {
  scrollOffset = 0;
  if (GetItemCount() <= 0) return -1;
  const Layout l = GetLayout();
  const int listHeight = l.list.bottom - l.list.top;
  if (l.contentHeight <= listHeight) return 0;
  const int row = index < 0 ? 0 : index / l.columns;
  return std::clamp(row * l.cellHeight, 0, l.contentHeight - listHeight);
}

int PKThumbnailListCtrl::HitTest(int x, int y) {
  const Layout l = GetLayout();
  if (x < l.list.left || x >= l.list.right || y < l.list.top || y >= l.list.bottom) return -1;
  int offset = 0;
  const int first = FirstVisible(&offset);
  if (first < 0) return -1;
  const int count = GetItemCount();
  for (int i = first; i < count; ++i) {
    const int n = i - first;
    const int left = l.list.left + (n % l.columns) * l.cellWidth;
    const int top = l.list.top + offset + (n / l.columns) * l.cellHeight;
    if (top >= l.list.bottom) break;
    if (x >= left && x < left + l.cellWidth && y >= top && y < top + l.cellHeight) return i;
  }
  return -1;
}

// ---- Modes ----

void PKThumbnailListCtrl::SetViewMode(uint32_t mode, int redraw) {
  if (mode == viewMode) return;
  viewMode = mode;
  scrollAnchored = 0;
  if (!redraw) return;
  Invalidate();
  UpdateScrollBar();
}

void PKThumbnailListCtrl::SetSortMode(int32_t mode, int redraw) {
  if (mode == sortMode) return;
  sortMode = mode;
  scrollAnchored = 0;
  if (!redraw) return;
  SortItems();
  Invalidate();
  UpdateScrollBar();
}

bool PKThumbnailListCtrl::OnCommand(int id) {
  for (int i = 0; i < 5; ++i)
    if (id == kViewCommands[i]) {
      SetViewMode(kViewModes[i], 1);
      return true;
    }
  const int32_t descending = sortMode & kSortDescending;
  switch (id) {
    case kCmdSortDate: SetSortMode(kSortDate | descending, 1); return true;
    case kCmdSortName: SetSortMode(kSortName | descending, 1); return true;
    case kCmdDescending: SetSortMode(sortMode ^ kSortDescending, 1); return true;
    default: return false;
  }
}

uint32_t PKThumbnailListCtrl::GetSelectedColor() const { return pkGetToolAppHost()->GetSelectedItemColor(); }

// ---- Window events ----

void PKThumbnailListCtrl::OnCreate() {
  scrollAnchored = 0;
  scrollOffset = 0;
  SortItems();
}

void PKThumbnailListCtrl::UpdateScrollBar() {
  HWND window = GetWindowHandle();
  HWND bar = window ? ::GetDlgItem(window, scrollBarId) : nullptr;
  if (!scrollAnchored && GetItemCount() > 0) {
    scrollOffset = std::max(0, ScrollPositionFor(selected));
    scrollAnchored = 1;
  }
  const Layout l = GetLayout();
  const int listHeight = l.list.bottom - l.list.top;
  if (bar) {
    RECT r{};
    ::GetWindowRect(bar, &r);
    ::MoveWindow(bar, l.list.right, l.list.top, r.right - r.left, listHeight, TRUE);
  }
  const int page = listHeight - 2;
  if (page > l.contentHeight) {
    if (bar) ::EnableWindow(bar, FALSE);
    scrollOffset = 0;
    return;
  }
  if (scrollOffset > l.contentHeight - page) scrollOffset = l.contentHeight - page;
  if (!bar) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  si.nMax = l.contentHeight - 1;
  si.nPage = static_cast<UINT>(page);
  si.nPos = scrollOffset;
  ::SetScrollInfo(bar, SB_CTL, &si, TRUE);
  ::EnableWindow(bar, page < l.contentHeight ? TRUE : FALSE);
}

bool PKThumbnailListCtrl::Scroll(int delta, int byRow, int barId) {
  HWND window = GetWindowHandle();
  HWND bar = window ? ::GetDlgItem(window, barId) : nullptr;
  if (!bar || !::IsWindowEnabled(bar)) return false;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ::GetScrollInfo(bar, SB_CTL, &si);
  int position = si.nPos + delta;
  if (byRow) {
    const Layout l = GetLayout();
    int offset = 0;
    if (FirstVisible(&offset) < 0) return false;
    if (delta > 0)
      position = scrollOffset + offset + l.cellHeight;  // the next row's top comes to the top
    else if (offset < 0)
      position = scrollOffset + offset;  // the half-hidden row comes into view
    else
      position = scrollOffset - l.cellHeight;
  }
  const int maximum = std::max(si.nMin, si.nMax - static_cast<int>(si.nPage) + 1);
  position = std::clamp(position, si.nMin, maximum);
  ::SetScrollPos(bar, SB_CTL, position, TRUE);
  if (position == scrollOffset) return false;
  scrollOffset = position;
  Invalidate();
  return true;
}

void PKThumbnailListCtrl::OnLButtonDown(POINT point, int doubleClick) {
  const int hit = HitTest(point.x, point.y);
  if (hit < 0) return;
  if (hit == selected) {
    NotifyItemChosen();
    return;
  }
  selected = hit;
  Invalidate();
  NotifySelectionChanged();
  if (doubleClick) NotifyItemChosen();
}

void PKThumbnailListCtrl::OnMouseMove(POINT point) {
  if (HWND window = GetWindowHandle()) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = window;
    ::TrackMouseEvent(&track);
  }
  const int hit = HitTest(point.x, point.y);
  if (hit == hover) return;
  hover = hit;
  Invalidate();
  KxString hint;
  if (hit >= 0 && GetItemHint(hint, hit))
    ShowHint(hint.GetStr());
  else
    ShowHint(nullptr);
}

void PKThumbnailListCtrl::OnMouseLeave() {
  if (hover == -1) return;
  hover = -1;
  Invalidate();
}

void PKThumbnailListCtrl::OnRButtonUp(POINT point) {
  if (HWND window = GetWindowHandle()) ::ClientToScreen(window, &point);
  ShowContextMenu(point.x, point.y, 0);
}

void PKThumbnailListCtrl::PrepareMenu(HMENU popup) {
  for (int i = 0; i < 5; ++i)
    ::CheckMenuItem(popup, kViewCommands[i], MF_BYCOMMAND | (viewMode == kViewModes[i] ? MF_CHECKED : MF_UNCHECKED));
  ::CheckMenuItem(popup, kCmdSortDate, MF_BYCOMMAND | (SortKey() == kSortDate ? MF_CHECKED : MF_UNCHECKED));
  ::CheckMenuItem(popup, kCmdSortName, MF_BYCOMMAND | (SortKey() == kSortName ? MF_CHECKED : MF_UNCHECKED));
  ::CheckMenuItem(popup, kCmdDescending, MF_BYCOMMAND | (Descending() ? MF_CHECKED : MF_UNCHECKED));
}

void PKThumbnailListCtrl::ShowContextMenu(int x, int y, int /*flags*/) {
  HMENU menu = ::LoadMenuA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(GetMenuId()));
  HMENU popup = menu ? ::GetSubMenu(menu, 0) : nullptr;
  if (!popup) {
    if (menu) ::DestroyMenu(menu);
    return;
  }
  PrepareMenu(popup);
  const int chosen = ::TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, 0,
                                      GetWindowHandle(), nullptr);
  ::DestroyMenu(menu);
  if (chosen) OnCommand(chosen);
}

// ---- Painting ----

void PKThumbnailListCtrl::OnEraseBackground(HDC dc) {
  if (!scrollAnchored) UpdateScrollBar();
  Layout l = GetLayout();
  if (::IsRectEmpty(&l.list)) return;
  const int width = l.list.right - l.list.left, height = l.list.bottom - l.list.top;
  // Drawn off screen at the list's size, then copied to the list's place.
  // The screen's format: a memory device context handed in would give a
  // monochrome bitmap.
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
  const RECT target = l.list;
  l.list = RECT{0, 0, width, height};
  Paint(memory, l);
  ::BitBlt(dc, target.left, target.top, width, height, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
}

void PKThumbnailListCtrl::Paint(HDC dc, const Layout& l) {
  const bool text = (l.viewMode & kModeText) != 0;
  HGDIOBJ oldFont = text ? ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT)) : nullptr;
  HFONT bold = nullptr;
  if (text) {
    LOGFONTA lf{};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    bold = ::CreateFontIndirectA(&lf);
  }
  Fill(dc, l.list, ::GetSysColor(COLOR_BTNFACE));
  int offset = 0;
  const int first = FirstVisible(&offset);
  const COLORREF shadow = ::GetSysColor(COLOR_3DDKSHADOW);
  if (first >= 0) {
    const RECT line{l.list.left, l.list.top + offset - 1, l.list.right, l.list.top + offset};
    Fill(dc, line, shadow);
    const DWORD start = ::GetTickCount();
    const int count = GetItemCount();
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kBlack);
    bool stop = false;
    for (int pass = 1; pass <= 2 && !stop; ++pass) {
      for (int i = first; i < count; ++i) {
        const int n = i - first;
        const int x = l.list.left + (n % l.columns) * l.cellWidth;
        const int y = l.list.top + offset + (n / l.columns) * l.cellHeight;
        const RECT cell{x, y, x + l.cellWidth, y + l.cellHeight};
        if (!Intersects(cell, l.list)) break;
        if (pass == 2) imageBuilt = 0;
        int textLeft = x;
        if (l.pictureSize) {
          const RECT box{x, y, x + l.pictureSize, y + l.pictureSize};
          Fill(dc, box, kWhite);
          if (pass == 2) DrawItemImage(dc, box, i);
          if (!text) {
            const RECT mark{x + 1, y + 1, x + l.pictureSize, y + l.pictureSize};
            if (i == selected)
              Frame(dc, mark, kRed, 2);
            else if (i == hover)
              Frame(dc, mark, kBlack, 2);
          }
          Frame(dc, RECT{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1}, shadow, 1);
          textLeft = x + l.pictureSize + 1;
        }
        if (text) {
          const RECT box{textLeft, y, textLeft + kTextWidth, y + l.cellHeight - 1};
          Fill(dc, box, i == selected ? static_cast<COLORREF>(GetSelectedColor()) : i == hover ? kHoverColor : kWhite);
          HGDIOBJ before = i == selected && bold ? ::SelectObject(dc, bold) : nullptr;
          RECT at{box.left + kTextIndent, box.top, box.right, box.bottom};
          const KxString name = GetItemName(i);
          ::DrawTextA(dc, name.GetStr(), -1, &at, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
          if (before) ::SelectObject(dc, before);
          Frame(dc, RECT{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1}, shadow, 1);
        }
        if (pass == 2 && imageBuilt && static_cast<int>(::GetTickCount() - start) > imageTimeBudget) {
          // The next paint draws the pictures built so far at once and goes on.
          Invalidate();
          stop = true;
          break;
        }
      }
    }
  }
  if (oldFont) ::SelectObject(dc, oldFont);
  if (bold) ::DeleteObject(bold);
}

// ---- Dates and names ----

KxString PKThumbnailListCtrl::FormatDate(int64_t time) {
  const time_t t = static_cast<time_t>(time);
  struct tm local {};
  localtime_r(&t, &local);
  char text[64];  // room for any int the fields hold
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min);
  return KxString(text);
}

int64_t PKThumbnailListCtrl::FileTime(const char* path) {
  struct stat st {};
  if (!path || !*path || ::stat(pkPathToKernel(path).c_str(), &st) != 0) return static_cast<int64_t>(::time(nullptr));
  return static_cast<int64_t>(st.st_mtime);
}

int PKThumbnailListCtrl::CompareNames(const char* a, const char* b) {
  return ::strcasecmp(a ? a : "", b ? b : "");
}

}  // namespace PKTOOL
