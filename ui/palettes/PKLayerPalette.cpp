#include "PKLayerPalette.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "KxPreferenceFile.h"
#include "PKCaughtException.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoRecorders.h"
#include "PKMenuCmdUI.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "PKToolButtonPictures.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

// The tool row's buttons hand these menu commands to the top page window.
int ToolButtonCommand(int id) {
  switch (id) {
    case PKLayerPalette::kNewLayerButton: return kCmdLayerNew;
    case PKLayerPalette::kNewFolderButton: return kCmdLayerFolderLayerNew;
    case PKLayerPalette::kDeleteButton: return kCmdLayerDelete;
    case PKLayerPalette::kColorButton: return kCmdLayerColorize;
    case PKLayerPalette::kLockButton: return kCmdLayerLock;
    default: return 0;
  }
}

bool Inside(const RECT& r, POINT p) { return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom; }

}  // namespace

PKLayerPalette::PKLayerPalette() : PKPaletteWindow(kLayer), m_upper(new PKLayerView), m_lower(new PKLayerView) {}

PKLayerPalette::~PKLayerPalette() {
  delete m_upper;
  delete m_lower;
}

void PKLayerPalette::ReadPreferences(KxPreferenceFile* file) {
  int mode = 203;
  if (!file->GetPreferenceFile("ColorSquareMode", mode)) mode = 203;
  SetColorSquareMode(mode);
}

void PKLayerPalette::WritePreferences(KxPreferenceFile* file) {
  file->SetPreferenceFile("ColorSquareMode", static_cast<int>(m_colorSquareMode));
}

void PKLayerPalette::Initialize() {
  KxRect upper, lower;
  GetPaneRect(upper, 0);
  GetPaneRect(lower, 1);
  m_upper->Create(m_hWnd, kUpperScrollBar, 1000, upper, 1);
  m_lower->Create(m_hWnd, kLowerScrollBar, 2000, lower, 0);
  m_upper->SetNotify(&LayerViewNotify, this);
  m_lower->SetNotify(&LayerViewNotify, this);
}

void PKLayerPalette::Refresh() {
  if (GetActiveView()) {
    m_upper->Rebuild();
    m_lower->CopyFrom(m_upper->GetList());
  } else {
    m_upper->Clear();
    m_lower->Clear();
  }
}

void PKLayerPalette::Update(int) {
  if (!IsPaletteShown()) return;
  UpdateControls();
  if (!m_upper->GetRect().IsRectEmpty()) m_upper->Update();
  if (!m_lower->GetRect().IsRectEmpty()) m_lower->Update();
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void PKLayerPalette::GetStatusText(PKLayer* layer, KxString& out) {
  out = "";
  if (!layer) return;
  KxString name;
  GetLayerKindName(name, layer);
  out = name;
  out += " ";
  const int kind = GetLayerUiKind(layer);
  const bool detailed = kind == kUiKindRaster || kind == kUiKindDraft || kind == kUiKindGroup || kind == kUiKindPanel ||
                        kind == kUiKindTextGroup || kind == kUiKindGreyTone || kind == kUiKindColor ||
                        kind == kUiKindFolder || kind == kUiKindTextFolder || kind == kUiKindRasterV3 ||
                        kind == kUiKindTemplate;
  if (!detailed) return;
  char dpi[32];
  std::snprintf(dpi, sizeof dpi, "%d", static_cast<int>(layer->GetResolution()));
  out += dpi;
  out += "dpi";
  KxString depth;
  uint32_t depthId = 0;
  switch (layer->GetBitDepth()) {
    case 1: depthId = 3738; break;
    case 2: depthId = 3735; break;
    case 4: case 8: depthId = 3736; break;
    case 16: depthId = 3740; break;
    case 24: case 32: depthId = 3737; break;
    default: break;
  }
  if (depthId && LoadLayerString(depth, depthId)) out += depth;
  uint32_t outputId = 0;
  switch (layer->GetOutputAttribute()) {
    case 0: outputId = 11520; break;
    case 1: outputId = 11519; break;
    case 2: outputId = 11518; break;
    case 3: outputId = 11517; break;
    default: break;
  }
  KxString output;
  if (outputId && LoadLayerString(output, outputId)) out += output;
}

void PKLayerPalette::UpdateControls() {
  PKPageDocument* page = GetActivePageDocument();
  PKLayerArray* layers = page ? page->GetActiveLayerArray() : nullptr;
  if (!layers) return;
  PKLayer* layer = layers->GetCurrentLayer();
  if (!layer) return;
  char text[32];
  std::snprintf(text, sizeof text, "%d %%", layer->GetOpacity(1));
  if (HWND edit = Control(kOpacityEdit)) ::SetWindowTextA(edit, text);
  const BOOL opacity = layer->GetTypeCode() != kLayerReverse;
  if (HWND edit = Control(kOpacityEdit)) ::EnableWindow(edit, opacity);
  if (HWND slider = Control(kSliderButton)) ::EnableWindow(slider, opacity);
  for (int id : {kNewLayerButton, kNewFolderButton, kDeleteButton})
    if (HWND button = Control(id)) ::EnableWindow(button, page->IsQuickMaskMode() ? FALSE : TRUE);
  if (HWND colour = Control(kColorButton)) {
    ::EnableWindow(colour, layer->IsColorDisplayCapable() ? TRUE : FALSE);
    ::SendMessageA(colour, BM_SETCHECK, layer->GetColorMode() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  KxString status;
  GetStatusText(layer, status);
  SetStatusText(status.GetStr());
}

void PKLayerPalette::OnToolButton(int id) {
  PKPageWindow* top = PKPageWindow::GetFirstPageWindow();
  if (!top) return;
  try {
    if (id == kMenuButton) {
      HMENU bar = ::LoadMenuA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(kLayerMenu));
      if (!bar) return;
      HMENU popup = ::GetSubMenu(bar, 0);
      // The top page window enables and checks the items as for its layer menu.
      PKMenuCmdUI ui;
      ui.SetMenu(popup);
      top->UpdateCommandUI(&ui, pkcmd::kGroupLayer);
      RECT r{};
      if (HWND button = Control(kMenuButton)) ::GetWindowRect(button, &r);
      const int chosen = ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, r.left,
                                          r.bottom, 0, m_hWnd, nullptr);
      ::DestroyMenu(bar);
      if (chosen) top->OnCommand(chosen);
    } else if (const int command = ToolButtonCommand(id)) {
      top->OnCommand(command);
    }
    UpdateControls();
  } catch (...) {
    pkAlertCaughtException(kxwGetMainWnd());
  }
}

void PKLayerPalette::OnOpacityEntered(const char* text) {
  PKPageDocument* page = GetActivePageDocument();
  PKLayerArray* layers = page ? page->GetActiveLayerArray() : nullptr;
  PKLayer* layer = layers ? layers->GetCurrentLayer() : nullptr;
  if (!layer || !text) return;
  // A whole number alone (blanks around it allowed), from 0 to 100.
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  if (end == text || !end || *end || value < 0 || value > 100) return;
  const int tone = layer->GetToneAreaOpacity(1);
  SetLayerOpacityWithUndo(page, layer, layer->GetOpacity(1), tone, static_cast<int>(value), tone);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                 PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
}

// ---- Layout ----

KxRect PKLayerPalette::GetListArea() const {
  RECT client{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  RECT bar{};
  if (HWND status = Control(kStatusBar)) ::GetWindowRect(status, &bar);
  return KxRect(client.left, client.top, client.right, client.bottom - (bar.bottom - bar.top));
}

void PKLayerPalette::GetPaneRect(KxRect& out, int lower) const {
  const KxRect area = GetListArea();
  const int top = area.top + (area.Width() < 172 ? 40 : 20);
  const int splitter = m_splitter < 0 ? top + kSplitterBand : m_splitter;
  if (!lower)
    out = KxRect(area.left, top, area.right, std::max(top, splitter - kSplitterBand));
  else
    out = KxRect(area.left, std::min(area.bottom, splitter + kSplitterBand), area.right, area.bottom);
}

int PKLayerPalette::GetCollapsedPane() const {
  const KxRect area = GetListArea();
  const int top = area.top + (area.Width() < 172 ? 40 : 20);
  if (m_splitter < 0 || m_splitter <= top + kSplitterBand) return 0;
  if (m_splitter >= area.bottom - kSplitterBand) return 1;
  return -1;
}

void PKLayerPalette::LayoutPanes() {
  const KxRect area = GetListArea();
  const int top = area.top + (area.Width() < 172 ? 40 : 20);
  const int collapsed = GetCollapsedPane();
  if (collapsed == 0) m_splitter = top + kSplitterBand;
  if (collapsed == 1) m_splitter = area.bottom - kSplitterBand;
  KxRect upper, lower;
  GetPaneRect(upper, 0);
  GetPaneRect(lower, 1);
  m_upper->SetRect(upper, 1);
  m_lower->SetRect(lower, 1);
}

void PKLayerPalette::ClampSize(int& width, int& height) {
  width = std::max<int>(width, kMinWidth);
  height = std::max<int>(height, kMinHeight);
}

// ---- Mouse ----

int PKLayerPalette::IsPrimaryButtonDown() {
  const int key = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return (::GetAsyncKeyState(key) & 0x8000) ? 1 : 0;
}

PKPageEditViewBase* PKLayerPalette::GetActiveView() { return GetActivePageEditView(); }

KxPoint PKLayerPalette::GetPointerPos() {
  POINT p{0, 0};
  ::GetCursorPos(&p);
  if (m_hWnd) ::ScreenToClient(m_hWnd, &p);
  return KxPoint(p.x, p.y);
}

PKLayerView* PKLayerPalette::PaneAt(int x, int y) {
  const POINT p{x, y};
  for (PKLayerView* pane : {m_upper, m_lower}) {
    RECT r = pane->GetRect();
    if (Inside(r, p)) return pane;
  }
  return nullptr;
}

void PKLayerPalette::OnLButtonDown(int x, int y, int doubleClick) {
  try {
    const KxRect area = GetListArea();
    const int splitter = m_splitter;
    if (splitter >= 0 && y >= splitter - kSplitterBand && y <= splitter + kSplitterBand) {
      KxRect upper, lower;
      GetPaneRect(upper, 0);
      GetPaneRect(lower, 1);
      const int lowest = upper.top + kSplitterBand, highest = lower.bottom - kSplitterBand;
      while (IsPrimaryButtonDown()) {
        const KxPoint p = GetPointerPos();
        const int next = std::clamp(splitter + (p.y - y), lowest, highest);
        if (next == m_splitter) continue;
        m_splitter = next;
        LayoutPanes();
        if (m_hWnd) ::UpdateWindow(m_hWnd);
      }
      (void)area;
      return;
    }
    PKLayerView* pane = PaneAt(x, y);
    if (!pane) return;
    PKLayerView* other = pane == m_upper ? m_lower : m_upper;
    other->SetActive(0, 1);
    pane->SetActive(1, 1);
    pane->OnLButtonDown(x, y, doubleClick);
  } catch (...) {
    pkAlertCaughtException(kxwGetMainWnd());
  }
}

void PKLayerPalette::OnRButtonDown(int x, int y) {
  PKLayerView* pane = PaneAt(x, y);
  if (!pane) return;
  (pane == m_upper ? m_lower : m_upper)->SetActive(0, 1);
  pane->SetActive(1, 1);
  pane->OnRButtonDown(x, y);
}

void PKLayerPalette::OnMouseMove(int x, int y) {
  if (m_hWnd) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
  }
  if (m_splitter >= 0 && y >= m_splitter - kSplitterBand && y <= m_splitter + kSplitterBand) {
    ::SetCursor(::LoadCursorA(nullptr, IDC_SIZENS));
    return;
  }
  ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
  if (PKLayerView* pane = PaneAt(x, y)) pane->OnMouseMove(x, y);
}

void PKLayerPalette::OnMouseLeave() {
  m_upper->OnMouseLeave();
  m_lower->OnMouseLeave();
}

void PKLayerPalette::OnMouseWheel(int delta) {
  PKLayerView* pane = m_upper->IsActive() ? m_upper : m_lower->IsActive() ? m_lower : nullptr;
  if (pane) pane->ScrollBy(delta <= 0 ? 1 : -1, 1);
}

void PKLayerPalette::OnVScroll(int request, HWND bar) {
  PKLayerView* pane = bar == m_upper->GetScrollBar() ? m_upper : bar == m_lower->GetScrollBar() ? m_lower : nullptr;
  if (!pane) return;
  (pane == m_upper ? m_lower : m_upper)->SetActive(0, 0);
  pane->SetActive(1, 0);
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(bar, SB_CTL, &info);
  switch (request) {
    case SB_LINEUP: pane->ScrollBy(-1, 1); break;
    case SB_LINEDOWN: pane->ScrollBy(1, 1); break;
    case SB_PAGEUP: pane->ScrollBy(-static_cast<int>(info.nPage), 0); break;
    case SB_PAGEDOWN: pane->ScrollBy(static_cast<int>(info.nPage), 0); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pane->ScrollBy(info.nTrackPos - pane->GetScrollPos(), 0); break;
    case SB_TOP: pane->ScrollBy(-info.nMax, 0); break;
    case SB_BOTTOM: pane->ScrollBy(info.nMax, 0); break;
    default: break;
  }
  if (m_hWnd) ::UpdateWindow(m_hWnd);
}

void PKLayerPalette::PaintPanes(HDC dc, const RECT* update) {
  m_upper->Paint(dc, update);
  m_lower->Paint(dc, update);
  const int collapsed = GetCollapsedPane();
  if (collapsed < 0 || m_splitter < 0) return;
  const KxRect area = GetListArea();
  RECT band{area.left, m_splitter - kSplitterBand, area.right, m_splitter + kSplitterBand};
  ::DrawEdge(dc, &band, EDGE_ETCHED, collapsed == 0 ? BF_TOP : BF_BOTTOM);
  const int w = ::GetSystemMetrics(SM_CXHSCROLL) + 1;
  RECT grip{area.right - w, m_splitter - kSplitterBand, area.right, m_splitter - kSplitterBand + 6};
  ::DrawEdge(dc, &grip, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

void PKLayerPalette::LayerViewNotify(void* context, PKLayerView* pane, int code, void* data) {
  auto* self = static_cast<PKLayerPalette*>(context);
  switch (code) {
    case PKLayerView::kNotifyChanged:
      for (PKLayerView* other : {self->m_upper, self->m_lower})
        if (other != pane) other->Update();
      break;
    case PKLayerView::kNotifyDragOver:
    case PKLayerView::kNotifyDrop: {
      auto* query = static_cast<PKLayerView::DropQuery*>(data);
      query->over = 0;
      // The drag holds the message loop: the buttons under the pointer take
      // their waiting messages (hover, paint) first.
      for (int id : {kNewLayerButton, kNewFolderButton, kDeleteButton})
        if (HWND button = self->Control(id)) {
          MSG msg;
          while (::PeekMessageA(&msg, button, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
          }
        }
      for (int id : {kNewLayerButton, kDeleteButton}) {
        HWND button = self->Control(id);
        if (!button) continue;
        RECT r{};
        ::GetWindowRect(button, &r);
        ::InflateRect(&r, 1, 1);
        if (!Inside(r, query->screen)) continue;
        query->over = 1;
        if (code == PKLayerView::kNotifyDrop)
          if (PKPageWindow* top = PKPageWindow::GetFirstPageWindow())
            top->ExecuteCommand(id == kNewLayerButton ? kNumLayerCopy : kNumLayerDelete, 0, nullptr);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace PKTOOL
