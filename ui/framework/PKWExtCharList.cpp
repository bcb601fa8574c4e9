/*
 * Draws a scrolling grid of two-byte character codes into an off-screen canvas and reports clicks
 * on it. OnCreate makes the canvas and the font, then sets the scroll range and draws. Whatever
 * changes the picture later (a new font, a scroll, a click) updates its field, calls DrawGrid and
 * then Invalidate, and OnPaint only copies the canvas to the screen. Drawing and hit testing share
 * ForEachCell, so a click finds the code that was drawn there.
 */
#include "PKWExtCharList.h"

#include "KxGdi.h"
#include "KxString.h"
#include "PKWFontList.h"
#include "win32/font.h"
#include "win32/user.h"

namespace {
// The user-defined-character font the application installs at start-up.
const char kDefaultFace[] = "Quillpage-EXP";
}  // namespace

PKWExtCharList::~PKWExtCharList() {
  // OnDestroy sets font to null after deleting it, so the handle is not deleted twice.
  if (font) DeleteObject(font);
}

void PKWExtCharList::GetWndClassName(KxString* out) { *out = "PKExtCharListCtrl"; }

int PKWExtCharList::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                         DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_CREATE:
      return RunMapEntry(result, [&] { return OnCreate(); });
    case WM_DESTROY:
      return RunMapEntry(result, [&] { OnDestroy(); });
    case WM_PAINT:
      return RunMapEntry(result, [&] { OnPaint(); });
    case WM_VSCROLL:
      return RunMapEntry(result, [&] { OnVScroll(LOWORD(wParam), (short)HIWORD(wParam)); });
    // In a window class that takes double clicks, the second press of a quick pair arrives as
    // WM_LBUTTONDBLCLK; treating it like the first keeps fast clicking responsive.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return RunMapEntry(result, [&] { OnClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); });
    default:
      return 0;
  }
}

int PKWExtCharList::Create(HWND parent, int id, int x, int y, int columns, int rows) {
  const int width = GetSystemMetrics(SM_CXVSCROLL) + columns * kCell + 2 * GetSystemMetrics(SM_CXEDGE);
  const int height = 2 * GetSystemMetrics(SM_CYEDGE) + rows * kCell;
  return KxWWindowImplT<KxWindow>::Create(parent, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL, WS_EX_CLIENTEDGE,
                                          (HMENU)(INT_PTR)id, "", x, y, width, height);
}

HFONT PKWExtCharList::MakeFont(const char* face) const {
  // 24 points at 72 dots per inch: a character height of 24 pixels.
  const int points = 24, dpi = 72;
  if (fontList && fontList->GetCount() > 0) return fontList->CreateFont(face, points, 0, 0, 0, 0, 0, dpi);
  // A negative height asks for the character height without internal leading: 24 * 72 / 72 gives
  // -24.
  return CreateFontA(-(points * dpi / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

void PKWExtCharList::SetFontName(const char* face) {
  if (font) DeleteObject(font);
  font = MakeFont(face);
  DrawGrid();
  Invalidate();
}

int PKWExtCharList::Columns() const {
  RECT c{0, 0, 0, 0};
  GetClientRect(&c);
  return c.right / kCell;
}

int PKWExtCharList::Rows() const {
  RECT c{0, 0, 0, 0};
  GetClientRect(&c);
  return c.bottom / kCell;
}

int PKWExtCharList::OnCreate() {
  try {
    RECT c{0, 0, 0, 0};
    GetClientRect(&c);
    // The canvas takes the client size once, here; a side of 0 is raised to 1 so that there is a
    // bitmap to create.
    canvas.Create(m_hWnd, c.right > 0 ? c.right : 1, c.bottom > 0 ? c.bottom : 1, 24, 1);
    font = MakeFont(kDefaultFace);
    SetupScroll();
    DrawGrid();
  } catch (...) {  // no canvas or no font: the window is not made
    // Answering -1 to WM_CREATE makes the system destroy the window and the creation fail.
    return -1;
  }
  return 0;
}

void PKWExtCharList::OnDestroy() {
  canvas.Destroy();
  if (font) DeleteObject(font);
  firstRow = 0;
  selected = kNoCode;
  font = nullptr;
}

// The range counts grid rows from 0. With 10 columns, 2493 / 10 gives 249, and the rest fills that
// last row; with 9 columns the codes fill 277 rows exactly, so 1 is taken off and the maximum is
// 276.
void PKWExtCharList::SetupScroll() {
  const int columns = Columns(), rows = Rows();
  // A client narrower than one cell shows no cells: nothing to scroll.
  const int maximum = columns > 0 ? kCodeCount / columns - (kCodeCount % columns == 0 ? 1 : 0) : 0;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = maximum;
  si.nPage = UINT(rows > 0 ? rows : 0);
  si.nPos = 0;
  SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
  EnableScrollBar(m_hWnd, SB_VERT, rows * columns < kCodeCount ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

template <class F>
void PKWExtCharList::ForEachCell(F f) const {
  RECT c{0, 0, 0, 0};
  GetClientRect(&c);
  const int columns = Columns(), count = columns * Rows();
  int x = 0, y = 0;
  for (int k = 0; k < count; ++k) {
    // Codes run on without gaps from row to row: with 10 columns and firstRow 2, the first cell
    // shows 0xF040 + 20 = 0xF054.
    const int code = kFirstCode + columns * firstRow + k;
    if (code > kLastCode) break;
    const RECT cell{x, y, x + kCell, y + kCell};
    if (f(cell, code)) return;
    x += kCell;
    // The wrap relies on a client width that is a whole number of cells, as Create makes it; only
    // then does it agree with Columns().
    if (x >= c.right) {
      x = 0;
      y += kCell;
    }
  }
}

void PKWExtCharList::DrawGrid() {
  if (!canvas.IsValid()) return;
  KxGdi* gdi = canvas.GetGDI(m_hWnd);
  if (!gdi) return;
  HDC dc = *gdi;
  RECT all{0, 0, canvas.GetWidth(), canvas.GetHeight()};
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  // Text paints its own background, so the background colour below has to follow the cell's fill.
  SetBkMode(dc, OPAQUE);
  ForEachCell([&](const RECT& cell, int code) {
    const bool chosen = code == selected;
    RECT r = cell;
    if (chosen) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, chosen ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0));
    SetBkColor(dc, chosen ? GetSysColor(COLOR_HIGHLIGHT) : RGB(255, 255, 255));
    // The high byte goes first: 0xF040 becomes the bytes F0 and 40, drawn as one character.
    const char text[3] = {char(code >> 8), char(code & 0xFF), 0};
    DrawTextA(dc, text, 2, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    return false;
  });
  // The font has to leave the device context before SetFontName or OnDestroy deletes it.
  if (oldFont) SelectObject(dc, oldFont);
  canvas.ReleaseGDI(gdi);
}

void PKWExtCharList::OnPaint() {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even without a canvas, because they validate the window; otherwise
  // WM_PAINT would keep coming.
  HDC dc = BeginPaint(m_hWnd, &ps);
  if (canvas.IsValid()) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, (HBITMAP)canvas);
    const RECT& r = ps.rcPaint;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, r.left, r.top, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  EndPaint(m_hWnd, &ps);
}

void PKWExtCharList::OnVScroll(int request, int position) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(m_hWnd, SB_VERT, &si);
  int pos = si.nPos;
  switch (request) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= int(si.nPage); break;
    case SB_PAGEDOWN: pos += int(si.nPage); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = position; break;
    default: return;
  }
  // The last position that still fills the page: with maximum 249 and a page of 5 it is 245,
  // showing rows 245 to 249. When everything fits, it can drop below 0, which is why the lower
  // limit is applied second.
  const int last = si.nMax - int(si.nPage) + 1;
  if (pos > last) pos = last;
  if (pos < si.nMin) pos = si.nMin;
  if (pos == firstRow) return;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
  firstRow = pos;
  DrawGrid();
  Invalidate();
}

void PKWExtCharList::OnClick(int x, int y) {
  int hit = -1;
  ForEachCell([&](const RECT& cell, int code) {
    if (cell.left <= x && x < cell.right && cell.top <= y && y < cell.bottom) {
      hit = code;
      return true;
    }
    return false;
  });
  // A click outside the drawn cells, such as after the last code, keeps the selection and sends
  // nothing.
  if (hit < 0) return;
  selected = uint16_t(hit);
  DrawGrid();
  Invalidate();
  PKWExtCharNotify n{};
  n.hdr.hwndFrom = m_hWnd;
  n.hdr.idFrom = UINT_PTR(GetDlgCtrlID(m_hWnd));
  n.hdr.code = kCodeSelected;
  n.charCode = selected;
  // The selection is stored and drawn before the parent hears of it. Clicking the selected cell
  // again notifies again.
  SendMessageA(GetParent(m_hWnd), WM_NOTIFY, (WPARAM)n.hdr.idFrom, (LPARAM)&n);
}
