/*
 * Draws a colour swatch whose checkerboard shows the colour at the current tool's density, and
 * explains that density in a tool tip and a status text. ProcessWindowMessage routes the messages:
 * erasing draws through DrawIcon, a press selects the icon and notifies the parent, and mouse
 * moves are relayed to the tool tip, which asks back through OnNotify for its text. The tool state
 * is fetched from the colour host for each drawing and each tip request and is not kept, so a
 * change of tool shows after the next redraw.
 */
#include "PKWColorIconCtrl.h"

#include <cstring>

#include "KxGdi.h"
#include "PKWColorHost.h"
#include "PKWFrameworkModule.h"
#include "PKWOffscreenPaint.h"
#include "kxwWindowState.h"
#include "qzw/qzNumber.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {
uint32_t Gdi(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

PKWToolColorState ToolState() {
  // With no host the default state applies: the icon draws at full density and the tip shows the
  // plain text alone.
  PKWColorHost* host = pkGetColorHost();
  return host ? host->GetToolColorState() : PKWToolColorState{};
}

// The grey tool's kind: without colour parameters its density is the grey palette's.
const int kGreyToolKind = 36;

KxString Formatted(uint32_t id, int value) {
  KxString format, out;
  format.LoadStringA(id, 0, pkFrameworkModule());
  out.SetNumber(value, format.GetStr());
  return out;
}
}  // namespace

void PKWColorIconCtrl::GetWndClassName(KxString* out) { *out = "PKColorIconCtrl"; }

int PKWColorIconCtrl::Create(HWND parent, int id, const RECT& rect) {
  return KxWWindowImplT<KxWindow>::Create(parent, WS_CHILD | WS_VISIBLE, 0, (HMENU)(INT_PTR)id, "", rect.left,
                                          rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

int PKWColorIconCtrl::SetTipTextFromResource(uint32_t stringId) {
  // The text is stored even when there is no tool tip yet, since GetTipText reads it on each
  // request. The answer 0 only says that there was no tip window to activate.
  text.LoadStringA(stringId, 0, pkFrameworkModule());
  if (!toolTip.GetHandle() || !IsWindow(toolTip.GetHandle())) return 0;
  SendMessageA(toolTip.GetHandle(), TTM_ACTIVATE, TRUE, 0);
  return 1;
}

int PKWColorIconCtrl::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_CREATE:
      return RunMapEntry(result, [&] { return OnCreate(); });
    case WM_DESTROY:
      return RunMapEntry(result, [&] {
        if (toolTip.GetHandle() && IsWindow(toolTip.GetHandle())) DestroyWindow(toolTip.GetHandle());
        toolTip.Detach();
        return DefWindowProc(hwnd, message, wParam, lParam);
      });
    case WM_ERASEBKGND:
      return RunMapEntry(result, [&] {
        return pkwPaintOffscreen(hwnd, (HDC)wParam, [this](KxGdi* gdi, const RECT& client) { DrawIcon(gdi, &client); });
      });
    case WM_MOUSEMOVE:
      return RunMapEntry(result, [&] {
        // Windows drops the leave tracking once WM_MOUSELEAVE has been sent, so each move asks for
        // it again.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0xFFFFFFFF};  // the default hover time
        TrackMouseEvent(&track);
        RelayMouseMove(wParam, lParam);
      });
    case WM_MOUSELEAVE:
      return RunMapEntry(result, [&] {
        POINT p{0, 0};
        GetCursorPos(&p, 1);
        RelayMouseMove(0, (LPARAM)(DWORD)MAKELONG(p.x, p.y));
      });
    case WM_LBUTTONDOWN:
      return RunMapEntry(result, [&] {
        if (!enabled) return;
        selected = 1;
        Redraw();
        Notify(kCodePressed);
      });
    case WM_LBUTTONUP:
      return RunMapEntry(result, [] {});
    case WM_LBUTTONDBLCLK:
      return RunMapEntry(result, [&] {
        // The press that began the double click has already told the parent, so no second
        // kCodePressed goes out.
        if (!enabled) return;
        selected = 1;
        Redraw();
        if (PKWColorHost* host = pkGetColorHost()) host->BringUpColorPalette();
      });
    case WM_NOTIFY: {
      NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (!hdr || !toolTip.GetHandle() || hdr->hwndFrom != toolTip.GetHandle()) return 0;
      if (hdr->code != TTN_GETDISPINFOA && hdr->code != TTN_SHOW && hdr->code != TTN_POP) return 0;
      return RunMapEntry(result, [&] { return OnNotify(hdr); });
    }
    default:
      return 0;
  }
}

int PKWColorIconCtrl::OnCreate() {
  if (!toolTip.GetHandle() || !IsWindow(toolTip.GetHandle())) {
    toolTip.Create(m_hWnd, WS_POPUP | TTS_ALWAYSTIP, 0, 0, "", CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                   CW_USEDEFAULT);
  } else if (SendMessageA(toolTip.GetHandle(), TTM_GETTOOLCOUNT, 0, 0) > 0) {
    // A tip window that is still there may hold the tool under kToolId; it is removed so that the
    // tool is not registered twice and gets the present rectangle.
    TOOLINFOA old{};
    old.cbSize = sizeof old;
    old.hwnd = m_hWnd;
    old.uId = kToolId;
    SendMessageA(toolTip.GetHandle(), TTM_DELTOOL, 0, (LPARAM)&old);
  }
  if (toolTip.GetHandle()) {
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_hWnd;
    tool.uId = kToolId;
    GetClientRect(&tool.rect);
    // The callback value makes the tip send TTN_GETDISPINFOA when it needs text, so the densities
    // it shows are current.
    tool.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(toolTip.GetHandle(), TTM_ADDTOOL, 0, (LPARAM)&tool);
    SendMessageA(toolTip.GetHandle(), TTM_ACTIVATE, TRUE, 0);
  }
  return 0;  // the icon works without its tool tip
}

void PKWColorIconCtrl::RelayMouseMove(WPARAM keys, LPARAM position) {
  if (!toolTip.GetHandle() || !IsWindow(toolTip.GetHandle())) return;
  const DWORD where = GetMessagePos();
  // The tool has no TTF_SUBCLASS flag, so the tip has to be handed the mouse messages here. The
  // last member takes screen coordinates; GET_X_LPARAM keeps their sign on monitors left of the
  // primary one.
  MSG msg{m_hWnd, WM_MOUSEMOVE, keys, position, (DWORD)GetMessageTime(), {GET_X_LPARAM(where), GET_Y_LPARAM(where)}};
  SendMessageA(toolTip.GetHandle(), TTM_RELAYEVENT, 0, (LPARAM)&msg);
}

LRESULT PKWColorIconCtrl::OnNotify(NMHDR* hdr) {
  KxString tip;
  GetTipText(&tip);
  const char* all = tip.GetStr();
  // GetTipText puts the status text before the line feed and the tip's own text after it; without
  // a line feed the whole text is the tip's.
  const char* feed = std::strchr(all, '\n');
  if (hdr->code == TTN_GETDISPINFOA) {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(hdr);
    const char* shown = feed ? feed + 1 : all;
    // Cut to the notification's buffer, never into the middle of a double-byte character.
    KxString part(shown);
    int n = 0;
    const int limit = int(sizeof info->szText) - 1;
    while (n < part.GetLength()) {
      const int width = part.IsDoubleByte(n) ? 2 : 1;
      // szText holds 80 bytes, so limit is 79 and one byte stays for the terminating zero. With 78
      // bytes taken, a double-byte character would need 80 and is dropped whole.
      if (n + width > limit) break;
      n += width;
    }
    std::memcpy(info->szText, shown, size_t(n));
    info->szText[n] = 0;
    info->lpszText = info->szText;
  } else if (hdr->code == TTN_SHOW) {
    if (feed) {
      KxString status;
      status = all;
      status.SetLength(int(feed - all));
      SendMessageA(kxwGetMainWnd(), kStatusText, 0, (LPARAM)status.GetStr());
    }
  } else if (hdr->code == TTN_POP) {
    SendMessageA(kxwGetMainWnd(), kStatusDefault, (WPARAM)m_hWnd, 0);
  }
  return 0;
}

int PKWColorIconCtrl::CurrentOpacity() {
  const PKWToolColorState s = ToolState();
  if (s.hasColorParam) return s.hasLayer ? (s.layerAlpha & 0xFF) : 255;
  // -1 tells DrawIcon to leave the swatch out; a grey level of 0.5 gives 127.
  if (s.toolKind == kGreyToolKind) return s.hasPalette ? int(s.grayLevel * 255.0) : -1;
  return 255;
}

void PKWColorIconCtrl::GetTipText(KxString* out) {
  const PKWToolColorState s = ToolState();
  KxString density, opacity, grey;
  if (s.hasColorParam && s.hasLayer) density = Formatted(5334, qzDouble2Int((s.layerAlpha & 0xFF) * 100 * (1 / 255.0)));
  if (s.hasColorParam) opacity = Formatted(5335, s.opacityPercent);
  if (s.hasPalette) grey = Formatted(5336, qzDouble2Int(s.grayLevel * 100));
  // With all parts present the result is opacity, " x ", grey level, line feed, text, space,
  // density; a layerAlpha of 128 gives a density of 50. Parts are appended, so out has to arrive
  // empty.
  KxString head = opacity;
  if (!grey.IsEmpty()) {
    if (!head.IsEmpty()) head += " x ";
    head += grey;
  }
  if (!head.IsEmpty()) {
    *out += head;
    *out += '\n';
  }
  *out += text;
  if (!density.IsEmpty()) {
    *out += ' ';
    *out += density;
  }
}

bool PKWColorIconCtrl::DrawBase(KxGdi* gdi, const RECT* rect, RECT* inner) {
  gdi->RectFill(*rect, GetSysColor(COLOR_BTNFACE));
  GetClientRect(inner);
  InflateRect(inner, -1, -1);
  if (!enabled) {
    DrawEdge(*gdi, inner, EDGE_ETCHED, BF_RECT);
    return false;
  }
  return true;
}

void PKWColorIconCtrl::DrawChecker(KxGdi* gdi, const RECT& r, uint32_t first, uint32_t second) {
  // Cells of 5 pixels from (left + 1, top + 1); each row starts with the opposite of the row above.
  int row = 0;
  for (int top = r.top + 1; top < r.bottom; top += 5, ++row) {
    int column = 0;
    for (int left = r.left + 1; left < r.right; left += 5, ++column) {
      // Cells are cut one pixel before the edge: with r.left 1 and r.right 20 they start at 2, 7,
      // 12 and 17, and the last ends at 19.
      const int right = left + 5 < r.right - 1 ? left + 5 : r.right - 1;
      const int bottom = top + 5 < r.bottom - 1 ? top + 5 : r.bottom - 1;
      gdi->RectFill(left, top, right, bottom, (row + column) % 2 == 0 ? first : second);
    }
  }
}

void PKWColorIconCtrl::DrawFrames(KxGdi* gdi, const RECT& r) {
  gdi->FrameRect(r, 1, Gdi(100, 100, 100));
  if (selected) gdi->FrameRect(r.left + 1, r.top + 1, r.right, r.bottom, 2, 0x0000FF);
}

void PKWColorIconCtrl::DrawIcon(KxGdi* gdi, const RECT* rect) {
  RECT r;
  if (!DrawBase(gdi, rect, &r)) return;
  const int a = CurrentOpacity();
  if (a < 0) return;
  // The colour laid as ink of density a over white paper and over a grey that
  // darkens with the density, so that full density looks the same on both.
  const int s = (a + 1) * 255 >> 8;
  const int g = 192 + a / 4;
  const int channels[3] = {int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF)};
  int white[3], grey[3];
  for (int c = 0; c < 3; ++c) {
    // For black at a = 127, s is 127 and g is 223; ink is 255 * 127 >> 8 = 126, so the white cells
    // get 129 and the grey ones 97. At a = 255, g is 255 too and both kinds of cell come out
    // equal.
    const int ink = (255 - channels[c]) * s >> 8;
    white[c] = 255 - ink > 0 ? 255 - ink : 0;
    grey[c] = g - ink > 0 ? g - ink : 0;
  }
  DrawChecker(gdi, r, Gdi(grey[0], grey[1], grey[2]), Gdi(white[0], white[1], white[2]));
  DrawFrames(gdi, r);
}

void PKWColorIconCtrl::Notify(int code) {
  SendMessageA(GetParent(m_hWnd), WM_COMMAND, (WPARAM)(DWORD)MAKELONG(GetDlgCtrlID(m_hWnd), code), (LPARAM)m_hWnd);
}

// RDW_ERASE is needed because the icon is painted in WM_ERASEBKGND.
void PKWColorIconCtrl::Redraw() { RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE); }
