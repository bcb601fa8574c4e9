// Story window: grid geometry, scale, scrolling, texts and the document-window
// operations. Drawing is in PKStoryWindowRender.cpp, mouse and keys in
// PKStoryWindowInput.cpp, the view state in PKStoryWindowState.cpp.
//
// The grid: a spread's box is cw = 2w + 30 wide and h + 30 high (w, h: the
// page cell), boxes are 4 pixels apart and the grid has an 8-pixel margin, so a
// column takes 2w + 34 and a row h + 34. With right-to-left binding the first
// column is at the right edge and the horizontal scroll position counts from
// the right end of the content.
#include "PKStoryWindow.h"

#include <algorithm>
#include <cstdio>

#include "KxFilePath.h"
#include "PKAppHost.h"
#include "PKCmdUI.h"
#include "PKCommandTable.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKStoryWindowHost.h"
#include "PKViewStrings.h"
#include "qzw/qzNumber.h"
#include "qzw/qzwWindow.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr int kStringSeveralSelected = 1500;  // "请选择张的页"
constexpr int kStringCover1 = 1510;           // "表1" .. "表4"
constexpr int kStringEpisode = 2901;          // "%d话"

// A bar's size is the difference of its screen coordinates, so its position does not matter. A
// missing bar counts as 0 and the list takes over its space.
int BarSize(HWND bar, int vertical) {
  if (!bar) return 0;
  RECT r;
  ::GetWindowRect(bar, &r);
  return vertical ? r.bottom - r.top : r.right - r.left;
}

}  // namespace

PKStoryWindow::PKStoryWindow() : PKDocWindow(kStoryWindow) {}

PKStoryWindow::~PKStoryWindow() { m_listBitmap.Destroy(); }

// The cast is unchecked: document must be null or a PKStoryDocument. Null passes through
// unchanged.
PKStoryDocument* PKStoryWindow::GetStory() const { return static_cast<PKStoryDocument*>(document); }

// Yields exactly 0 or 1, and 0 without a story. The geometry methods compare with these two values
// and GetStartSide subtracts the result from 1.
int PKStoryWindow::GetBinding() const {
  const PKStoryDocument* story = GetStory();
  return story && story->GetReadingDirection() == 1 ? 1 : 0;
}

int PKStoryWindow::GetStartSide() const {
  const PKStoryDocument* story = GetStory();
  if (!story) return 0;
  // In submission view the side is the opposite of the binding: binding 0 gives 1 and binding 1
  // gives 0. CountSpreads treats both pairs as a first page standing alone, so page 0 shares its
  // spread with no other page.
  if (story->IsSubmissionView()) return 1 - GetBinding();
  return story->GetFirstPageSide() == 1 ? 1 : 0;
}

// ---- geometry ----------------------------------------------------------------------

void PKStoryWindow::GetListRect(RECT* rect) const {
  GetClientRect(rect);
  rect->top += kToolBandHeight;
  // Only the sizes of the bars are read, not their places, so UpdateScrollBars can move them to
  // the edges of this rectangle without changing it.
  rect->right -= BarSize(FindControl(kVScrollId), 0);
  rect->bottom -= BarSize(FindControl(kHScrollId), 1) + BarSize(FindControl(kStatusId), 1);
  // A window smaller than its bands has an empty list, never a negative one.
  rect->right = std::max(rect->right, rect->left);
  rect->bottom = std::max(rect->bottom, rect->top);
}

// The longer side of a cell is 10 x scale pixels and the shorter one keeps the
// page's proportion (m thousandths of the longer one). Pages of no size are
// shown as squares, so an empty page information divides by nothing.
int PKStoryWindow::GetPageCellWidth() const {
  const PKStoryDocument* story = GetStory();
  if (!story) return 0;
  const int W = story->GetPageInfo().GetPagePixelWidth();
  const int H = story->GetPageInfo().GetPagePixelHeight();
  // A landscape or square page takes the full 10 x scale as its width. GetPageCellHeight tests W <
  // H instead, so a square page gets 10 x scale both ways.
  if (W <= 0 || H <= 0 || W >= H) return 10 * m_viewScale;
  // For W 600, H 800 and scale 20: 1000 * 600 / 800 = 750 thousandths, then 750 * 20 / 100 = 150
  // pixels, beside a height of 200.
  return qzMulDiv(qzMulDiv(1000, W, H), m_viewScale, 100);
}

int PKStoryWindow::GetPageCellHeight() const {
  const PKStoryDocument* story = GetStory();
  if (!story) return 0;
  const int W = story->GetPageInfo().GetPagePixelWidth();
  const int H = story->GetPageInfo().GetPagePixelHeight();
  if (W <= 0 || H <= 0 || W < H) return 10 * m_viewScale;
  return qzMulDiv(qzMulDiv(1000, H, W), m_viewScale, 100);
}

// Cuts the picture area out of a spread's box: 0 is the left page, 1 the right page, anything else
// one picture across both. With w = 70 the box is 170 wide and e is 82, so from left = 0 the sides
// run from 8 to 78 and 86 to 156, and the whole from 12 to 152, which is 2w. The 8 pixels above
// and 22 below leave the height h.
void PKStoryWindow::GetSideRect(int left, int top, int right, int bottom, int which, RECT* rect) {
  const int e = (right - left - 6) / 2;
  rect->top = top + 8;
  rect->bottom = bottom - 22;
  switch (which) {
    case 0:
      rect->left = left + 8;
      rect->right = left + e - 4;
      break;
    case 1:
      rect->left = left + e + 4;
      rect->right = right - 14;
      break;
    default:
      rect->left = left + 12;
      rect->right = right - 18;
      break;
  }
}

int PKStoryWindow::CountSpreads() const {
  const PKStoryDocument* story = GetStory();
  if (!story) return 0;
  const int P = std::max(story->GetTotalPageCount(), 0);
  if (P == 0) return 0;
  const int B = GetBinding(), S = GetStartSide();
  // With binding 0 and the first page on the right, or binding 1 and the first page on the left,
  // page 0 has no partner and takes a spread for itself. Four pages then give (3 + 1) / 2 + 1 = 3
  // spreads; paired from the start they give 2.
  const int alone = ((B == 0 && S == 1) || (B == 1 && S == 0)) ? 1 : 0;
  const int c = P - alone;
  return (c + 1) / 2 + alone;
}

int PKStoryWindow::CountColumns() const {
  const int spreads = CountSpreads();
  if (spreads <= 0) return 0;
  RECT list;
  GetListRect(&list);
  const int L = list.right - list.left;
  const int w = GetPageCellWidth();
  // A column counts once half its box fits: w + 15 is half of 2w + 30, and 8 is the margin. With w
  // = 70 the second column comes in at a list width of 93 + 174 = 267, though the content is then
  // 356 wide and has to be scrolled. One column remains however narrow the list is.
  const int first = w + 15 + 8;
  int k = 1;
  if (L >= first) k = (L - first) / (2 * w + 34) + 1;
  return std::min(k, spreads);
}

int PKStoryWindow::GetContentWidth() const {
  const int columns = CountColumns();
  if (columns <= 0) return 0;
  return std::min(CountSpreads(), columns) * (2 * GetPageCellWidth() + 34) + 8;
}

int PKStoryWindow::GetContentHeight() const {
  const int columns = CountColumns();
  if (columns <= 0) return 0;
  // Rounded up, so a partly filled last row keeps its full height: 7 spreads in 3 columns make 3
  // rows.
  const int rows = (CountSpreads() + columns - 1) / columns;
  return rows * (GetPageCellHeight() + 34) + 8;
}

void PKStoryWindow::GetSpreadPages(int spread, int* left, int* right) const {
  *left = *right = kNone;
  const PKStoryDocument* story = GetStory();
  if (!story || spread < 0) return;
  const int P = story->GetTotalPageCount();
  const int S = GetStartSide();
  const int i = spread;
  int l, r;
  // The later page of a pair lies on the right with binding 0 and on the left with binding 1.
  // Binding 0 with S = 1 gives (none, 0) and then (1, 2); binding 1 with S = 0 gives (0, none) and
  // then (2, 1).
  if (GetBinding() == 0) {
    l = S == 1 ? (i == 0 ? kNone : 2 * i - 1) : 2 * i;
    r = S == 1 ? 2 * i : 2 * i + 1;
  } else {
    l = 2 * i + S;
    r = S == 1 ? 2 * i : (i == 0 ? kNone : 2 * i - 1);
  }
  // Numbers past the last page are dropped here, so a half-filled last spread reports kNone on its
  // empty side, and a spread beyond the story reports it on both.
  if (l >= 0 && l < P) *left = l;
  if (r >= 0 && r < P) *right = r;
}

void PKStoryWindow::GetSpreadRect(int spread, RECT* rect) const {
  // At least 1, because an empty story has 0 columns and the count is a divisor below.
  const int columns = std::max(CountColumns(), 1);
  const int w = GetPageCellWidth(), h = GetPageCellHeight();
  const int cw = 2 * w + 30;
  const int c = spread % columns, r = spread / columns;
  int x;
  if (GetBinding() == 1) {
    RECT list;
    GetListRect(&list);
    // Measured from the list's right edge, so x goes negative when the columns are wider than the
    // list: with w = 70 and a list 300 wide, the second column starts at -52.
    x = (list.right - list.left) - cw - 8 - c * (cw + 4);
  } else {
    x = 8 + c * (cw + 4);
  }
  const int y = 8 + r * (h + 34);
  ::SetRect(rect, x, y, x + cw, y + h + 30);
}

// With binding 1 the horizontal position counts from the right end, so scrolling shifts the boxes
// to the right; with binding 0 it shifts them to the left.
void PKStoryWindow::GetSpreadViewRect(int spread, int inClient, RECT* rect) const {
  GetSpreadRect(spread, rect);
  ::OffsetRect(rect, GetBinding() == 1 ? m_scrollX : -m_scrollX, -m_scrollY);
  if (inClient) {
    RECT list;
    GetListRect(&list);
    ::OffsetRect(rect, list.left, list.top);
  }
}

int PKStoryWindow::HitSpread(int x, int y, int inClient) const {
  RECT list;
  GetListRect(&list);
  if (!inClient) ::OffsetRect(&list, -list.left, -list.top);
  const POINT p{x, y};
  const int spreads = CountSpreads();
  for (int i = 0; i < spreads; ++i) {
    RECT r, shown;
    GetSpreadViewRect(i, inClient, &r);
    // The intersection test passes over spreads scrolled wholly out of the list. A point in a gap
    // or in the margin lies in no box and ends in kNone.
    if (::IntersectRect(&shown, &r, &list) && ::PtInRect(&r, p)) return i;
  }
  return kNone;
}

int PKStoryWindow::PageInSpread(int spread, int x, int y) const {
  if (spread < 0) return kNone;
  int left, right;
  GetSpreadPages(spread, &left, &right);
  RECT r, side;
  GetSpreadViewRect(spread, 1, &r);
  const POINT p{x, y};
  const PKStoryDocument* story = GetStory();
  const PKStoryLayer* leftEntry = left != kNone ? story->GetPage(left) : nullptr;
  // When both pages are there and the left one's entry is not single, the spread shows one joined
  // picture, and its middle decides between the two pages. GetPageViewRect applies the same test;
  // the two must change together, or hits and picture rectangles disagree.
  if (left != kNone && right != kNone && leftEntry && !leftEntry->IsSingle()) {
    GetSideRect(r.left, r.top, r.right, r.bottom, 2, &side);
    if (!::PtInRect(&side, p)) return kNone;
    return x < (side.left + side.right) / 2 ? left : right;
  }
  GetSideRect(r.left, r.top, r.right, r.bottom, 0, &side);
  if (left != kNone && ::PtInRect(&side, p)) return left;
  GetSideRect(r.left, r.top, r.right, r.bottom, 1, &side);
  if (right != kNone && ::PtInRect(&side, p)) return right;
  return kNone;
}

int PKStoryWindow::HitPage(int x, int y, int inClient) const {
  if (!GetStory()) return kNone;
  if (!inClient) {
    RECT list;
    GetListRect(&list);
    x += list.left;
    y += list.top;
  }
  // From here on the point is in client coordinates, which PageInSpread measures in. That method
  // also accepts the kNone of a missed spread.
  return PageInSpread(HitSpread(x, y, 1), x, y);
}

int PKStoryWindow::GetPageViewRect(int page, RECT* rect) const {
  const int spreads = CountSpreads();
  for (int i = 0; i < spreads; ++i) {
    int left, right;
    GetSpreadPages(i, &left, &right);
    if (page != left && page != right) continue;
    RECT r;
    GetSpreadViewRect(i, 1, &r);
    const PKStoryLayer* leftEntry = left != kNone ? GetStory()->GetPage(left) : nullptr;
    const int whole = left != kNone && right != kNone && leftEntry && !leftEntry->IsSingle();
    GetSideRect(r.left, r.top, r.right, r.bottom, whole ? 2 : (page == left ? 0 : 1), rect);
    return 1;
  }
  return 0;
}

int PKStoryWindow::IsPageSelected(int page) const {
  const PKStoryLayer* entry = GetStory() ? GetStory()->GetPage(page) : nullptr;
  return entry && entry->IsSelected();
}

// ---- scale and scrolling -------------------------------------------------------------

void PKStoryWindow::SetViewScale(int scale) {
  scale = std::clamp(scale, kMinScale, kMaxScale);
  if (scale == m_viewScale) return;
  m_viewScale = scale;
  // The bars go first: they cut the scroll positions to the new content size, and the list is then
  // rendered from those positions.
  UpdateScrollBars();
  RenderList();
  InvalidateAll();
}

void PKStoryWindow::ChangeViewScale(int up, int step) { SetViewScale(m_viewScale + (up ? step : -step)); }

// Moves the list by way of its bars: the new position starts from the bar's own and is then stored
// in m_scrollX or m_scrollY. dx follows the bar's direction, so a positive one shows what lies
// further right with either binding. Answers 1 when a stored position changed, whether or not it
// was redrawn.
int PKStoryWindow::ScrollList(int dx, int dy, int redraw) {
  int changed = 0;
  auto scrollBar = [&](int id, int delta, int horizontal) {
    HWND bar = FindControl(id);
    // UpdateScrollBars disables a bar whose content fits the list, so a disabled bar has nothing
    // to scroll.
    if (delta == 0 || !bar || !::IsWindowEnabled(bar)) return;
    SCROLLINFO si{sizeof si, SIF_ALL};
    ::GetScrollInfo(bar, SB_CTL, &si);
    const int last = std::max(si.nMin, si.nMax - int(si.nPage));
    const int pos = std::clamp(si.nPos + delta, si.nMin, last);
    si.fMask = SIF_POS;
    si.nPos = pos;
    ::SetScrollInfo(bar, SB_CTL, &si, TRUE);
    int32_t& stored = horizontal ? m_scrollX : m_scrollY;
    // With binding 1 the bar counts from the left and m_scrollX from the right: content 356 in a
    // list 300 wide gives last = 56, so bar position 56 is stored as 0 and position 0 as 56.
    const int value = (horizontal && GetBinding() == 1) ? last - pos : pos;
    if (value != stored) {
      stored = value;
      changed = 1;
    }
  };
  scrollBar(kHScrollId, dx, 1);
  scrollBar(kVScrollId, dy, 0);
  if (changed && redraw) {
    RenderList();
    InvalidateAll();
  }
  return changed;
}

int PKStoryWindow::ShowEntry(int entry) {
  const PKStoryDocument* story = GetStory();
  const PKStoryLayer* wanted = story ? story->GetEntry(entry) : nullptr;
  if (!wanted) return 0;
  const int spreads = CountSpreads();
  for (int spread = 0; spread < spreads; ++spread) {
    int left = kNone, right = kNone;
    GetSpreadPages(spread, &left, &right);
    // Entries are compared by pointer, since the argument's index includes extra pages and can
    // differ from the page number in the grid.
    const bool shows = (left != kNone && story->GetPage(left) == wanted) ||
                       (right != kNone && story->GetPage(right) == wanted);
    if (!shows) continue;
    RECT r, list;
    GetSpreadViewRect(spread, 0, &r);
    GetListRect(&list);
    const int w = list.right - list.left, h = list.bottom - list.top;
    // The least move along each axis; a spread larger than the list shows
    // from its top left.
    auto delta = [](int low, int high, int size) {
      // In a list 300 wide, a spread from 250 to 420 moves by 120, one from -40 to 130 by -40, and
      // one from 20 to 190 stays.
      if (low < 0 || high - low > size) return low;
      return high > size ? high - size : 0;
    };
    ScrollList(delta(r.left, r.right, w), delta(r.top, r.bottom, h), 1);
    return 1;
  }
  return 0;
}

// Stops on row boundaries. With rows of 134 and a position of 200, down goes to 268 and up to 134;
// from exactly 268, up takes a whole row, again to 134. ScrollList cuts targets outside the
// content.
void PKStoryWindow::ScrollRow(int down, int redraw) {
  const int rh = GetPageCellHeight() + 34;
  int target;
  if (down) {
    target = rh * (m_scrollY / rh + 1);
  } else {
    target = rh * (m_scrollY / rh);
    if (m_scrollY % rh == 0) target -= rh;
  }
  ScrollList(0, target - m_scrollY, redraw);
}

// Places the bars along the list, cuts the scroll positions to the present content, then sets each
// bar's range, page and position. It has to run before RenderList whenever the size, the scale or
// the pages have changed.
void PKStoryWindow::UpdateScrollBars() {
  RECT list;
  GetListRect(&list);
  const int lw = list.right - list.left, lh = list.bottom - list.top;
  HWND hbar = FindControl(kHScrollId), vbar = FindControl(kVScrollId);
  if (hbar) ::MoveWindow(hbar, list.left, list.bottom, lw, BarSize(hbar, 1), TRUE);
  if (vbar) ::MoveWindow(vbar, list.right, list.top, BarSize(vbar, 0), lh, TRUE);

  const int cW = GetContentWidth();
  int barX;
  if (cW < lw) {
    m_scrollX = 0;
    barX = 0;
  } else if (GetBinding() == 0) {
    if (cW < lw + m_scrollX) m_scrollX = cW - lw;
    barX = m_scrollX;
  } else {
    // With binding 1 the bar shows what remains to the left: content 356, list 300 and scroll 10
    // give 46. A negative result means the scroll went past the left end, so it falls back to the
    // farthest value, 56, with the bar at 0.
    barX = cW - m_scrollX - lw;
    if (barX < 0) {
      m_scrollX = cW - lw;
      barX = 0;
    }
  }
  const int cH = GetContentHeight();
  if (cH < lh) {
    m_scrollY = 0;
  } else if (cH < lh + m_scrollY) {
    m_scrollY = cH - lh;
  }
  m_scrollX = std::max(m_scrollX, 0);
  m_scrollY = std::max(m_scrollY, 0);
  // The range ends at the content size itself, and ScrollList derives its last position as nMax -
  // nPage from that. It also relies on the enabled state set here.
  auto setBar = [](HWND bar, int content, int page, int pos) {
    if (!bar) return;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS};
    si.nMin = 0;
    si.nMax = std::max(content, 0);
    si.nPage = UINT(std::max(page, 0));
    si.nPos = content < page ? 0 : pos;
    ::SetScrollInfo(bar, SB_CTL, &si, TRUE);
    ::EnableWindow(bar, page < content);
  };
  setBar(hbar, cW, lw, barX);
  setBar(vbar, cH, lh, m_scrollY);
}

void PKStoryWindow::RefreshList() {
  UpdateScrollBars();
  RenderList();
  InvalidateAll();
}

void PKStoryWindow::InvalidateAll() {
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// ---- texts ----------------------------------------------------------------------------

void PKStoryWindow::UpdateStatusText() {
  const PKStoryDocument* story = GetStory();
  if (!story) return;
  KxString text;
  // With no selection the text stays empty, which clears the status. One page shows its memo for
  // the view in use; several show their count followed by a loaded text.
  const int n = story->CountSelectedPages();
  if (n == 1) {
    const PKStoryLayer* e = story->GetSelectedPage(0);
    text = story->IsSubmissionView() ? e->GetSubmissionMemo() : e->GetMemo();
  } else if (n > 1) {
    char count[16];
    std::snprintf(count, sizeof count, "%d", n);
    KxString tail;
    LoadViewString(tail, kStringSeveralSelected);
    text = count;
    text += tail;
  }
  SetStatusText(text.GetStr());
}

void PKStoryWindow::GetPageLabel(int page, KxString& out) const {
  const PKStoryDocument* story = GetStory();
  char number[16];
  std::snprintf(number, sizeof number, "%d", page + 1);
  out = number;
  if (!story || !story->IsSubmissionView()) return;
  const int P = story->GetTotalPageCount();
  // The order of the tests settles short stories: page 1 of two is the last page and gets offset
  // 3, while page 1 of three gets offset 1 before the P - 2 test is reached. Pages without an
  // offset keep their number.
  int cover = -1;
  if (page == 0) cover = 0;
  else if (page == P - 1) cover = 3;
  else if (page == 1) cover = 1;
  else if (page == P - 2) cover = 2;
  if (cover >= 0) LoadViewString(out, kStringCover1 + cover);
}

void PKStoryWindow::UpdateTitle() {
  PKStoryDocument* story = GetStory();
  if (!story || !m_hWnd) return;
  KxString name;
  if (story->IsNewDocument()) {
    story->GetNewDocumentName(name);
  } else {
    story->GetDocumentFileName(name);
  }
  KxString title = "[";
  title += name;
  title += "] ";
  title += story->GetTitle();
  if (story->GetStoryNumber() != 0) {
    KxString format;
    LoadViewString(format, kStringEpisode);
    char episode[64];
    // The loaded string is itself the format and has to take exactly one int; when it is empty the
    // bare number is shown.
    std::snprintf(episode, sizeof episode, format.IsEmpty() ? "%d" : format.GetStr(), story->GetStoryNumber());
    title += " ";
    title += episode;
  }
  SetTitleText(title.GetStr());
}

// Painting copies from the list bitmap, so the client area may not outgrow it. The minimum is
// applied last and wins over a smaller bitmap.
void PKStoryWindow::ClampClientSize(SIZE* size) const {
  if (m_listBitmap.IsValid()) {
    size->cx = std::min<LONG>(size->cx, m_listBitmap.GetWidth());
    size->cy = std::min<LONG>(size->cy, m_listBitmap.GetHeight());
  }
  size->cx = std::max<LONG>(size->cx, 100);
  size->cy = std::max<LONG>(size->cy, 122);
}

// ---- commands and document-window operations ---------------------------------------------

PKDocWindow* PKStoryWindow::FindOpenPageWindow(PKStoryLayer* entry) {
  if (!entry || entry->IsExtra()) return nullptr;
  KxFilePath file;
  entry->FindPageFile(file);
  for (PKDocWindow* w = GetFirstDocWindow(0); w; w = GetNextDocWindow(w, 0)) {
    KxFilePath shown;
    if (w->document && w->document->GetDocumentFilePath(shown) && shown == file) return w;
  }
  return nullptr;
}

int PKStoryWindow::IsAppEnabled() const { return pkGetAppHost()->IsEnabled(); }

int PKStoryWindow::RunCommand(int number) {
  return pkGetStoryWindowHost()->RunCommand(number, GetStory(), this);
}

void PKStoryWindow::InitialUpdate() {
  PKStoryDocument* story = GetStory();
  KxFilePath path;
  // The file time at opening. Close compares it with the time it finds then, to learn whether the
  // story file was written in between.
  if (story && story->GetDocumentFilePath(path) && path.IsExistence()) path.GetTime(m_fileTime);
  // The list is never wider or higher than the largest monitor.
  int width = 0, height = 0;
  for (int i = 0; i < qzwGetMonitorCount(); ++i) {
    QZWMONITORINFO info;
    if (!qzwGetMonitorInfo(i, &info)) continue;
    width = std::max(width, int(info.monitor.right - info.monitor.left));
    height = std::max(height, int(info.monitor.bottom - info.monitor.top));
  }
  m_listBitmap.Destroy();
  // At least 1 x 1, even when no monitor reports its size. ClampClientSize takes its upper limit
  // from this bitmap.
  m_listBitmap.Create(m_hWnd, std::max(width, 1), std::max(height, 1), 24, 1);
  // Read before Redraw, which draws with the scale and scroll positions of the stored state.
  LoadViewState();
  UpdateTitle();
  UpdateStatusText();
  Redraw();
}

void PKStoryWindow::Redraw() {
  UpdateCursor();
  UpdateScrollBars();
  UpdateStatusText();
  RenderList();
  InvalidateAll();
}

// m_fileTime keeps the time of opening on purpose of the comparison in Close; refreshing it here
// would hide the save and the page folders would not be renumbered.
void PKStoryWindow::OnDocumentSaved() { UpdateTitle(); }

// The state is saved first, while the window still exists and has a placement to store.
void PKStoryWindow::Destroy() {
  SaveViewState();
  PKDocWindow::Destroy();
}

// Closes the story's page windows before the story window. A page window that refuses ends the
// whole operation with 0, and those closed before it stay closed.
int PKStoryWindow::Close() {
  PKStoryDocument* story = GetStory();
  if (story) {
    for (PKStoryLayer* e : story->GetEntries()) {
      // Several windows may show the same page, hence the loop. Each pass searches afresh, so the
      // window just deleted is not used again.
      while (PKDocWindow* page = FindOpenPageWindow(e)) {
        page->Activate();
        if (!page->Close()) return 0;
        delete page;
      }
    }
  }
  if (!PKDocWindow::Close()) return 0;
  // Page folders keep their names during moves; a changed story renames
  // them into page order when it is closed.
  KxFilePath path;
  if (story && !story->IsReadOnly() && story->GetDocumentFilePath(path) && path.IsExistence()) {
    KxTime now;
    path.GetTime(now);
    if (!(now == m_fileTime)) story->RenumberPageFolders();
  }
  return 1;
}

void PKStoryWindow::UpdateCommandUI(PKCmdUI* ui, int group) {
  PKStoryDocument* story = GetStory();
  if (!story || !ui) return;
  if (!IsAppEnabled()) {
    for (const pkcmd::Row& row : pkcmd::kRows)
      if (!row.submenu && row.category == pkcmd::kCategoryStory) ui->Enable(row.id, 1, 0);
    ui->Enable(kSubmenuStoryView, 0, 0);
    return;
  }
  // The table's rules first; what depends on the selected pages follows.
  pkcmd::ApplyRules(ui, group, [](const pkcmd::Row& row) { return pkcmd::WindowState(row, pkcmd::WindowFacts{}); });
  const int n = story->CountSelectedPages();
  // May be null when nothing is selected; the tests below read through it only when n is 1.
  const PKStoryLayer* first = story->GetSelectedPage(0);
  const int oneReal = n == 1 && first && !first->IsExtra();
  if (group == pkcmd::kGroupFile) {
    ui->Enable(kCmdFileRegistTemplate, 1, oneReal);
    ui->Enable(kCmdFileRegistMaterial, 1, n > 0);
    ui->Enable(kSubmenuFileRead, 0, 1);
  } else if (group == pkcmd::kGroupStory) {
    int anyReal = 0;
    for (int i = 0; i < n; ++i) anyReal |= !story->GetSelectedPage(i)->IsExtra();
    const int normal = !story->IsSubmissionView();
    ui->Enable(kCmdStoryPageOpen, 1, oneReal);
    ui->Enable(kCmdStoryPageInset, 1, n == 1);
    ui->Enable(kCmdStoryPageClear, 1, anyReal);
    // Deleting needs a selection smaller than the page count, so the story cannot lose all its
    // pages at once.
    ui->Enable(kCmdStoryPageDelete, 1, n > 0 && n < story->CountPages(1));
    int combine = 0;
    if (normal && n == 1 && first->IsSingle()) {
      const int P = story->GetTotalPageCount();
      const int f = story->FirstSelectedPageIndex();
      const int entries = story->GetEntryCount();
      const int B = GetBinding(), S = GetStartSide();
      // A page can be combined when it has a neighbour in its spread. With a lone first page, page
      // 0 is out, and so is the last of an even count: six single pages lie as 0, 1-2, 3-4, 5.
      // Without one, the last of an odd count is out: five lie as 0-1, 2-3, 4.
      const int alone = (B == 0 && S == 1) || (B == 1 && S == 0);
      if (alone) combine = f >= 1 && !(P % 2 == 0 && f + 1 == entries);
      else combine = P % 2 == 0 || f + 1 != entries;
    }
    ui->Enable(kCmdStoryCombine, 1, combine);
    ui->Enable(kCmdStorySplit, 1, normal && n == 1 && !first->IsSingle());
    ui->Enable(kSubmenuStoryView, 0, 1);
    ui->Enable(kCmdStoryMemo, 1, n == 1);
    ui->Check(kCmdStoryViewNormal, 1, normal);
    ui->Check(kCmdStoryViewForme, 1, !normal);
  } else if (group == pkcmd::kGroupWindow) {
    // The same limits that SetViewScale clamps to, so an enabled zoom command changes the scale.
    ui->Enable(kCmdWindowZoomIn, 1, m_viewScale < kMaxScale);
    ui->Enable(kCmdWindowZoomOut, 1, m_viewScale > kMinScale);
  }
}

int PKStoryWindow::OnCommand(int id) {
  // A command the table gives to the story window counts as handled whatever RunCommand answers.
  // Number 0 means the table has none for this id, and the switch decides.
  if (const int32_t number = pkcmd::NumberRunBy(id, pkcmd::kRunsStory)) {
    RunCommand(number);
    return 1;
  }
  const int s = m_viewScale;
  switch (id) {
    case kCmdFilePrintDetailsSetting:
      pkGetStoryWindowHost()->ShowPrintSettings(GetStory());
      return 1;
    case kCmdWindowZoomIn:
      // Up to the next multiple of ten: 25 becomes 30, and 30 becomes 40.
      SetViewScale(s - (s + 10) % 10 + 10);
      return 1;
    case kCmdWindowZoomOut:
      // Down to the multiple of ten below: 25 and 30 both become 20. From 10 the result is 0,
      // which SetViewScale raises back to kMinScale.
      SetViewScale((s - 10) % 10 == 0 ? s - 10 : s - (s - 10) % 10);
      return 1;
    default:
      return 0;
  }
}

}  // namespace PKTOOL
