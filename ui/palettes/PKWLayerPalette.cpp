#include "PKWLayerPalette.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "KxPreferenceFile.h"
#include "kxMonitor.h"
#include "KxWEdit.h"
#include "KxWPopupSlider.h"
#include "PKCaughtException.h"
#include "PKPageWindow.h"
#include "PKServices.h"
#include "PKToolButtonPictures.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

struct ToolControl {
  int id;
  int width;
  int picture;  // 0: none
};
// The tool row in its order; separators are 2 pixels wide.
constexpr ToolControl kRow[] = {{PKLayerPalette::kColorButton, 18, 551},  {PKLayerPalette::kOpacityEdit, 36, 0},
                                {PKLayerPalette::kSliderButton, 18, 0},   {110, 2, 0},
                                {PKLayerPalette::kNewLayerButton, 18, 430}, {PKLayerPalette::kNewFolderButton, 18, 1071},
                                {PKLayerPalette::kDeleteButton, 18, 424}, {111, 2, 0},
                                {PKLayerPalette::kLockButton, 18, 552},   {112, 2, 0},
                                {PKLayerPalette::kMenuButton, 18, 0}};

int PictureOf(int id) {
  for (const ToolControl& c : kRow)
    if (c.id == id) return c.picture;
  return 0;
}

class Provider : public PKLayerPaletteProvider {
public:
  PKPaletteWindow* CreatePalette() override {
    auto* palette = new PKWLayerPalette;
    m_palette = palette;
    return palette;
  }
  // The application's callers change the list and expect to see it: the
  // palette is drawn again after its lists are taken again.
  void Refresh() override {
    if (!m_palette) return;
    m_palette->Refresh();
    m_palette->UpdatePalette();
  }
  void Update() override {
    if (m_palette) m_palette->UpdatePalette();
  }
  void Forget(PKWLayerPalette* palette) {
    if (m_palette == palette) m_palette = nullptr;
  }

private:
  PKWLayerPalette* m_palette = nullptr;
};

Provider& TheProvider() {
  static Provider provider;
  return provider;
}

}  // namespace

PKLayerPaletteProvider* pkGetLayerPaletteProvider() { return &TheProvider(); }

PKWLayerPalette::PKWLayerPalette() = default;

PKWLayerPalette::~PKWLayerPalette() {
  DestroyPaletteWindow();
  TheProvider().Forget(this);
  delete m_slider;
}

void PKWLayerPalette::GetWndClassName(KxString* out) { *out = "PKLayerPalette"; }

void PKWLayerPalette::CreateControls() {
  HINSTANCE instance = kxwGetInstanceHandle();
  for (const ToolControl& c : kRow) {
    const char* cls = "BUTTON";
    DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    if (c.id == kOpacityEdit) {
      cls = "EDIT";
      style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL;
    } else if (c.width == 2) {
      cls = "STATIC";
      style = WS_CHILD | WS_VISIBLE | SS_SUNKEN;
    }
    HWND control = ::CreateWindowExA(0, cls, "", style, 0, 0, c.width, 18, m_hWnd, (HMENU)(INT_PTR)c.id, instance,
                                     nullptr);
    if (control) ::SendMessageA(control, WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), 0);
  }
  ::CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hWnd, (HMENU)(INT_PTR)kStatusBar,
                    instance, nullptr);
  InitializePanes();
}

RECT PKWLayerPalette::SizingRect(RECT r, int edge, SIZE minimum, SIZE maximum) {
  const int width = std::max<int>(std::min<int>(r.right - r.left, maximum.cx), minimum.cx);
  const int height = std::max<int>(std::min<int>(r.bottom - r.top, maximum.cy), minimum.cy);
  // The left edges keep the right side; the others keep the left one.
  if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
    r.left = r.right - width;
  else
    r.right = r.left + width;
  // The top edges keep the bottom; the others keep the top.
  if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
    r.top = r.bottom - height;
  else
    r.bottom = r.top + height;
  return r;
}

void PKWLayerPalette::OnSize() {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  if (HWND bar = Control(kStatusBar)) {
    int parts[1] = {std::max<int>(0, client.right - ::GetSystemMetrics(SM_CXVSCROLL))};
    ::SendMessageA(bar, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
    ::SendMessageA(bar, WM_SIZE, 0, 0);
  }
  LayoutPanes();
  int x = 0, y = 0;
  for (const ToolControl& c : kRow) {
    if (x > 0 && x + c.width > client.right) {
      x = 0;
      y += 20;
    }
    if (HWND control = Control(c.id)) ::MoveWindow(control, x, y, c.width, 18, TRUE);
    x += c.width + 2;
  }
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void PKWLayerPalette::DrawButton(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  const int id = static_cast<int>(item.CtlID);
  const bool checked = ::SendMessageA(item.hwndItem, BM_GETCHECK, 0, 0) == BST_CHECKED;
  const bool down = (item.itemState & ODS_SELECTED) || checked;
  ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
  if (down) ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  const bool disabled = !::IsWindowEnabled(item.hwndItem);
  const int o = down ? 1 : 0;
  if (id == kSliderButton || id == kMenuButton) {
    // A small arrow: down for the slider, right for the menu.
    HBRUSH brush = ::GetSysColorBrush(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    HGDIOBJ old = ::SelectObject(dc, brush);
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    const int cx = (r.left + r.right) / 2 + o, cy = (r.top + r.bottom) / 2 + o;
    POINT p[3];
    if (id == kSliderButton) {
      p[0] = {cx - 4, cy - 2}; p[1] = {cx + 4, cy - 2}; p[2] = {cx, cy + 3};
    } else {
      p[0] = {cx - 2, cy - 4}; p[1] = {cx + 3, cy}; p[2] = {cx - 2, cy + 4};
    }
    ::Polygon(dc, p, 3);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, old);
    return;
  }
  const int picture = PictureOf(id);
  if (!picture || disabled) return;
  HBITMAP bitmap = ::LoadBitmapA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(picture));
  if (!bitmap) return;
  BITMAP info{};
  ::GetObjectA(bitmap, sizeof info, &info);
  HDC source = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(source, bitmap);
  ::TransparentBlt(dc, r.left + (r.right - r.left - info.bmWidth) / 2 + o, r.top + (r.bottom - r.top - info.bmHeight) / 2 + o,
                   info.bmWidth, info.bmHeight, source, 0, 0, info.bmWidth, info.bmHeight, RGB(0xFF, 0x00, 0xFF));
  ::SelectObject(source, old);
  ::DeleteDC(source);
  ::DeleteObject(bitmap);
}

void PKWLayerPalette::OpenSlider() {
  if (!GetActivePageDocument()) return;
  delete m_slider;
  m_slider = new KxWPopupSlider;
  m_slider->m_hOwner = m_hWnd;
  m_slider->m_nPageStep = 10;
  char text[32] = {};
  if (HWND edit = Control(kOpacityEdit)) ::GetWindowTextA(edit, text, sizeof text);
  m_slider->SetRange(100, 0, std::clamp(std::atoi(text), 0, 100));
  m_slider->Show(m_hWnd, 0);
}

void PKWLayerPalette::PrepareShow() {
  Refresh();
  UpdatePalette();
}

HWND PKWLayerPalette::CreateWindowHandle() {
  char title[64] = {};
  ::LoadStringA(static_cast<HMODULE>(pkPalettesModule()), kTitleId, title, sizeof title);
  return CreatePaletteWindow(title, PKWPaletteWindowDefs::kSizableStyle);
}

int PKWLayerPalette::ReadPlacement(KxPreferenceFile* file, PKPalettePlacement* p) {
  const int read = PKWPaletteWindowT::ReadPlacement(file, p);
  int width = p->right - p->left, height = p->bottom - p->top;
  ClampSize(width, height);
  p->right = p->left + width;
  p->bottom = p->top + height;
  return read;
}

void PKWLayerPalette::ReadPreferences(KxPreferenceFile* file) {
  int mode = 203;
  if (file->GetPreferenceFile("ColorSquareMode", mode)) SetColorSquareMode(mode);
}

void PKWLayerPalette::WritePreferences(KxPreferenceFile* file) {
  file->SetPreferenceFile("ColorSquareMode", static_cast<int>(m_colorSquareMode));
}

void PKWLayerPalette::InitialUpdate() {
  OnSize();
  Redraw();
}

int PKWLayerPalette::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId != 0) return 0;
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  switch (message) {
    case WM_CREATE:
      return RunMapEntry(result, [&] {
        CreateControls();
        return 0;
      });
    case WM_SIZE:
      return RunMapEntry(result, [&] {
        if (!m_shaded) OnSize();
        // Un-shaded: rows that changed while the palette was shaded are drawn anew.
        if (m_sizedShaded && !m_shaded) UpdatePalette();
        m_sizedShaded = m_shaded;
      });
    case WM_ERASEBKGND:
      return RunMapEntry(result, [&] {
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        HRGN rest = ::CreateRectRgnIndirect(&client);
        for (int lower = 0; lower < 2; ++lower) {
          RECT pane = GetPane(lower).GetRect();
          HRGN cut = ::CreateRectRgnIndirect(&pane);
          ::CombineRgn(rest, rest, cut, RGN_DIFF);
          ::DeleteObject(cut);
        }
        ::FillRgn(dc, rest, ::GetSysColorBrush(COLOR_BTNFACE));
        ::DeleteObject(rest);
        return 1;
      });
    case WM_PAINT:
      return RunMapEntry(result, [&] {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        PaintPanes(dc, &ps.rcPaint);
        ::EndPaint(m_hWnd, &ps);
      });
    case WM_SIZING:
      return RunMapEntry(result, [&] {
        auto* proposed = reinterpret_cast<RECT*>(lParam);
        if (!proposed || m_shaded) return 0;
        // Never beyond the first monitor's work area, never below the least size.
        RECT monitor{};
        if (!kxGetMonitorRect(monitor, 0, 1)) return 0;
        int width = 0, height = 0;
        ClampSize(width, height);
        RECT window{}, client{};
        ::GetWindowRect(m_hWnd, &window);
        ::GetClientRect(m_hWnd, &client);
        const SIZE minimum{width + (window.right - window.left) - client.right,
                           height + (window.bottom - window.top) - client.bottom};
        const SIZE maximum{std::max<LONG>(monitor.right - monitor.left, minimum.cx),
                           std::max<LONG>(monitor.bottom - monitor.top, minimum.cy)};
        *proposed = SizingRect(*proposed, static_cast<int>(wParam), minimum, maximum);
        return 1;
      });
    case WM_GETMINMAXINFO:
      return RunMapEntry(result, [&] {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (!m_shaded) {
          int width = 0, height = 0;
          ClampSize(width, height);
          RECT window{}, client{};
          ::GetWindowRect(m_hWnd, &window);
          ::GetClientRect(m_hWnd, &client);
          const int extraX = (window.right - window.left) - client.right;
          const int extraY = (window.bottom - window.top) - client.bottom;
          info->ptMinTrackSize.x = width + extraX;
          info->ptMinTrackSize.y = height + extraY;
        }
      });
    case WM_VSCROLL: return RunMapEntry(result, [&] { OnVScroll(LOWORD(wParam), reinterpret_cast<HWND>(lParam)); });
    case WM_MOUSEWHEEL: return RunMapEntry(result, [&] { OnMouseWheel(static_cast<short>(HIWORD(wParam))); });
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return RunMapEntry(result, [&] { OnLButtonDown(x, y, message == WM_LBUTTONDBLCLK); });
    case WM_RBUTTONDOWN: return RunMapEntry(result, [&] { OnRButtonDown(x, y); });
    case WM_MOUSEMOVE: return RunMapEntry(result, [&] { OnMouseMove(x, y); });
    case WM_MOUSELEAVE: return RunMapEntry(result, [&] { OnMouseLeave(); });
    case WM_DRAWITEM:
      return RunMapEntry(result, [&] {
        DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return 1;
      });
    case WM_COMMAND:
      return RunMapEntry(result, [&] {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kOpacityEdit) {
          if (code == EN_KILLFOCUS) {
            char text[32] = {};
            ::GetWindowTextA(reinterpret_cast<HWND>(lParam), text, sizeof text);
            OnOpacityEntered(text);
          }
          return;
        }
        if (code != BN_CLICKED) return;
        if (id == kSliderButton)
          OpenSlider();
        else if (id >= kNewLayerButton && id <= kMenuButton)
          OnToolButton(id);
      });
    case KxWPopupSlider::kNotify:
      return RunMapEntry(result, [&] {
        if (!m_slider || reinterpret_cast<HWND>(lParam) != m_slider->GetHandle()) return;
        const int phase = static_cast<int>(HIWORD(wParam));
        OnSliderNotify(phase == 1 ? 1 : phase == 2 ? 2 : phase == 4 ? 4 : 0, m_slider->GetPos());
      });
  }
  return PKWPaletteWindowT::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL

void pkWireLayerPalette(PKServices& services) { services.layerPalette = PKTOOL::pkGetLayerPaletteProvider(); }
