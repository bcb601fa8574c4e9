#include "PKHistoryPalette.h"

#include <algorithm>

#include "KxException.h"
#include "PKDoItem.h"
#include "PKEditContext.h"
#include "PKPageDocument.h"
#include "PKPageHistory.h"
#include "PKPageWindow.h"
#include "PKUndoManager.h"
#include "PKViewHost.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

PKPageDocument* PKHistoryPalette::GetDocument() const { return GetActivePageDocument(); }

int PKHistoryPalette::BuildRows(std::vector<Row>& rows) const {
  rows.clear();
  PKPageDocument* doc = GetDocument();
  PKUndoManager* manager = doc ? doc->GetUndoManager() : nullptr;
  if (!manager) return -1;
  KxString base;
  manager->GetLastName(base);
  rows.push_back({nullptr, base, 0});
  const int undo = manager->GetUndoCount();
  for (int i = undo - 1; i >= 0; --i) {
    PKDoItem* step = manager->GetUndoItem(i);
    rows.push_back({step, step ? step->GetName() : KxString(), 0});
  }
  for (int i = 0; i < manager->GetRedoCount(); ++i) {
    PKDoItem* step = manager->GetRedoItem(i);
    rows.push_back({step, step ? step->GetName() : KxString(), 1});
  }
  return undo;
}

int PKHistoryPalette::GetRowCount() const {
  std::vector<Row> rows;
  BuildRows(rows);
  return static_cast<int>(rows.size());
}

int PKHistoryPalette::GetFirstVisibleRow(int& first, int& offset) const {
  const int f = m_scroll / kRowPitch;
  if (f < 0 || f >= GetRowCount()) {
    first = -1;
    offset = 0;
    return 0;
  }
  first = f;
  offset = kRowPitch * f - m_scroll + 1;
  return 1;
}

int PKHistoryPalette::GetVisibleRange(const RECT& area, int& first, int& offset, int& last) const {
  std::vector<Row> rows;
  const int current = BuildRows(rows);
  last = -1;
  if (!GetFirstVisibleRow(first, offset)) return -1;
  const int count = static_cast<int>(rows.size());
  last = count - 1;
  for (int i = first; i < count; ++i) {
    if ((area.top + offset) + kRowPitch * (i - first + 1) > area.bottom) {
      last = i;
      break;
    }
  }
  return current;
}

int PKHistoryPalette::HitTest(int x, int y) const {
  const RECT area = GetListRect();
  int first = 0, offset = 0;
  if (!GetFirstVisibleRow(first, offset)) return -1;
  if (x < area.left || x >= area.right) return -1;
  const int count = GetRowCount();
  for (int i = first; i < count; ++i) {
    const int top = area.top + offset + kRowPitch * (i - first);
    if (top > area.bottom) break;
    if (y >= top && y < top + kRowHeight) return i;
  }
  return -1;
}

int PKHistoryPalette::JumpTo(PKPageDocument& doc, PKDoItem* target) {
  if (!doc.GetUndoManager()) return 0;
  // The views follow as they do after one undo.
  return pkMoveThroughHistory(doc, [target](PKUndoManager& manager, PKEditContext* context) {
    const int steps = manager.GetUndoCount();
    const PKDoItem* newest = steps ? manager.GetUndoItem(0) : nullptr;
    if (!manager.UndoTo(context, target)) return 0;
    // A jump to the state the page is in already changes nothing.
    return manager.GetUndoCount() == steps && (steps ? manager.GetUndoItem(0) : nullptr) == newest ? 0 : 1;
  });
}

int PKHistoryPalette::OnClick(int x, int y) {
  const int row = HitTest(x, y);
  if (row < 0) return 0;
  std::vector<Row> rows;
  BuildRows(rows);
  PKPageDocument* doc = GetDocument();
  if (!doc || row >= (int)rows.size()) return 0;
  try {
    return JumpTo(*doc, rows[(size_t)row].step);
  } catch (const KxException& e) {
    ReportError(e.GetErrorCode());
  } catch (const std::bad_alloc&) {
    ReportError(8);
  }
  return 0;
}

void PKHistoryPalette::Layout() {
  const RECT area = GetListRect();
  HWND bar = GetScrollBar();
  if (bar) {
    RECT r{};
    ::GetWindowRect(bar, &r);
    const int width = r.right - r.left;
    ::MoveWindow(bar, area.right - width, area.top, width, area.bottom - area.top, TRUE);
  }
  std::vector<Row> rows;
  const int current = BuildRows(rows);
  const int total = static_cast<int>(rows.size()) * kRowPitch;
  const int page = (area.bottom - area.top) - 2;
  const PKDoItem* step = current >= 0 ? rows[(size_t)current].step : nullptr;
  const bool changed = current >= 0 && (step != m_lastCurrent || (int)rows.size() != m_lastRows);
  if (changed) {
    // The new current row is scrolled fully into view once.
    const int top = kRowPitch * current, bottom = top + kRowPitch;
    if (top < m_scroll)
      m_scroll = top;
    else if (bottom > m_scroll + page)
      m_scroll = bottom - page;
    m_lastCurrent = step;
    m_lastRows = static_cast<int>(rows.size());
  }
  if (total < page) {
    m_scroll = 0;
    if (bar) ::EnableWindow(bar, FALSE);
    return;
  }
  m_scroll = std::clamp(m_scroll, 0, total - page);
  if (bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = total - 1;
    info.nPage = (UINT)page;
    info.nPos = m_scroll;
    ::SetScrollInfo(bar, SB_CTL, &info, TRUE);
    ::EnableWindow(bar, page < total);
  }
}

int PKHistoryPalette::Scroll(int delta, int byRow) {
  std::vector<Row> rows;
  BuildRows(rows);
  const RECT area = GetListRect();
  const int total = static_cast<int>(rows.size()) * kRowPitch;
  const int page = (area.bottom - area.top) - 2;
  if (total <= page) return 0;
  int position = m_scroll;
  if (byRow) {
    int first = 0, offset = 0;
    GetFirstVisibleRow(first, offset);
    if (delta > 0)
      position = m_scroll + offset + kRowHeight;
    else
      position = offset == 1 ? m_scroll - kRowPitch : m_scroll + offset - 1;
  } else {
    position = m_scroll + delta;
  }
  position = std::clamp(position, 0, total - page);
  if (HWND bar = GetScrollBar()) ::SetScrollPos(bar, SB_CTL, position, TRUE);
  if (position == m_scroll) return 0;
  m_scroll = position;
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
  return 1;
}

void PKHistoryPalette::Paint(HDC dc) {
  RECT area = GetListRect();
  if (HWND bar = GetScrollBar()) {
    RECT r{};
    ::GetWindowRect(bar, &r);
    area.right -= r.right - r.left;
  }
  ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_BTNFACE));
  std::vector<Row> rows;
  const int current = BuildRows(rows);
  if (current < 0) return;
  int first = 0, offset = 0, last = 0;
  GetVisibleRange(area, first, offset, last);
  HFONT font = pkGetViewHost()->GetUIFont();
  if (!font) font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
  LOGFONTA bold{};
  ::GetObjectA(font, sizeof bold, &bold);
  bold.lfWeight = FW_BOLD;
  HFONT boldFont = ::CreateFontIndirectA(&bold);
  HPEN line = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
  HGDIOBJ oldPen = ::SelectObject(dc, line);
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  if (first >= 0) {
    const int left = area.left + 1, right = area.right - 2;
    int top = area.top + offset + 1;
    ::MoveToEx(dc, left, top - 1, nullptr);
    ::LineTo(dc, right, top - 1);
    for (int i = first; i <= last && i < (int)rows.size(); ++i, top += kRowPitch) {
      RECT r{left, top, right, top + kRowHeight};
      const bool isCurrent = i == current;
      HBRUSH fill = ::CreateSolidBrush(isCurrent ? RGB(0x96, 0x96, 0xFF) : RGB(255, 255, 255));
      ::FillRect(dc, &r, fill);
      ::DeleteObject(fill);
      ::SelectObject(dc, isCurrent ? (HGDIOBJ)boldFont : (HGDIOBJ)font);
      ::SetTextColor(dc, i <= current ? RGB(0, 0, 0) : RGB(0x7D, 0x7D, 0x7D));
      RECT text{r.left + 10, r.top, r.right, r.bottom};
      const char* name = rows[(size_t)i].name.GetStr();
      ::DrawTextA(dc, name ? name : "", -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      ::MoveToEx(dc, r.left - 1, r.top, nullptr);
      ::LineTo(dc, r.left - 1, r.bottom);
      ::MoveToEx(dc, r.right, r.top, nullptr);
      ::LineTo(dc, r.right, r.bottom);
      ::MoveToEx(dc, r.left - 1, r.bottom, nullptr);
      ::LineTo(dc, r.right + 1, r.bottom);
    }
  }
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(line);
  ::DeleteObject(boldFont);
  RECT edge = area;
  ::DrawEdge(dc, &edge, BDR_SUNKENINNER, BF_SOFT | BF_TOPLEFT);
  ::DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_SOFT | BF_BOTTOMRIGHT);
}

void PKHistoryPalette::Refresh() {
  if (!IsPaletteShown()) return;
  UpdateToolBar();
  Layout();
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

}  // namespace PKTOOL
