#include "PKTabletPCEventSink.h"

#include <cstring>

#include "win32/codepage.h"

namespace {

void recordName(char (&name)[64], const std::string& utf8) {
  std::string ansi = pkUtf8ToAnsi(utf8);
  // Cut to the field, never in the middle of a double-byte character.
  size_t n = 0;
  while (n < ansi.size()) {
    size_t step = IsDBCSLeadByte((BYTE)ansi[n]) && n + 1 < ansi.size() ? 2 : 1;
    if (n + step > sizeof name - 1) break;
    n += step;
  }
  memset(name, 0, sizeof name);
  memcpy(name, ansi.data(), n);
}

}  // namespace

void PKTabletPCEventSink::ListTablets() {
  m_tablets.clear();
  for (const PKInkTablet& t : m_pInk->Tablets()) {
    PKTabletRecord r{};
    recordName(r.name, t.plugAndPlayId);
    if (t.x.supported) r.xMin = t.x.min, r.xMax = t.x.max, r.xResolution = t.x.resolution;
    if (t.y.supported) r.yMin = t.y.min, r.yMax = t.y.max, r.yResolution = t.y.resolution;
    if (t.pressure.supported) r.pressureMin = t.pressure.min, r.pressureMax = t.pressure.max;
    m_tablets.push_back(r);
  }
}

long PKTabletPCEventSink::Invoke(int id, const PKInkEventArgs& args) {
  switch (id) {
    case kInkEventStroke: Stroke(args); break;
    case kInkEventNewPackets: NewPackets(args); break;
    case kInkEventCursorButtonDown: CursorButtonDown(args); break;
    case kInkEventCursorInRange: m_pInk->SetMousePointer(99); break;
    case kInkEventMouseMove: MouseMove(args); break;
    default: break;
  }
  return 0;  // S_OK
}

void PKTabletPCEventSink::CursorButtonDown(const PKInkEventArgs& args) {
  m_nAccepting = 0;
  if (!m_nDigitizing) return;
  m_nCurrentTablet = -1;
  int t = m_pInk->CursorTablet(args.cursor);
  std::vector<PKInkTablet> tablets = m_pInk->Tablets();
  if (t < 0 || t >= (int)tablets.size()) return;
  // Only the integrated digitizer is read here; external tablets are left to Wintab.
  if (tablets[t].integrated) {
    char name[64];
    recordName(name, tablets[t].plugAndPlayId);
    for (size_t i = 0; i < m_tablets.size(); ++i)
      if (strcmp(m_tablets[i].name, name) == 0) {
        m_nCurrentTablet = (int)i;
        break;
      }
  }
  m_nAccepting = m_nCurrentTablet >= 0;
}

void PKTabletPCEventSink::Send(PKPenPacket& p, int x, int y, HDC dc) {
  m_pInk->InkSpaceToPixel(dc, &x, &y);
  p.x = x;
  p.y = y;
  SendMessageA(m_hWnd, PKWM_INKPACKET, (WPARAM)&p, (LPARAM)&m_tablets[m_nCurrentTablet]);
}

void PKTabletPCEventSink::NewPackets(const PKInkEventArgs& args) {
  if (!m_nAccepting || m_nCurrentTablet < 0 || m_nCurrentTablet >= (int)m_tablets.size() || !args.isArray) return;
  if (args.packetCount <= 0) return;
  size_t stride = args.values.size() / (size_t)args.packetCount;
  if (stride < 3) return;
  PKPenPacket p{};
  p.device = 3;
  p.generalType = m_pInk->CursorInverted(args.cursor) ? kGeneralStylusPenTail : kGeneralStylusPenTip;
  p.azimuth = 0;
  p.altitude = 90;
  p.twist = 0;
  p.specificType = 1;
  // A tablet without a pressure maximum gives full pressure rather than a division by zero.
  int32_t pmax = m_tablets[m_nCurrentTablet].pressureMax;
  struct WindowDC {
    HWND window;
    HDC dc;
    ~WindowDC() { ReleaseDC(window, dc); }
  } dc{m_hWnd, GetDC(m_hWnd)};
  // A packet that fails (in the conversion or in the window's handler) ends
  // this event's packets; nothing escapes into the ink components.
  try {
    for (int i = 0; i < args.packetCount; ++i) {
      const int32_t* v = &args.values[i * stride];
      p.pressure = pmax > 0 ? (double)v[2] / pmax : 1.0;
      Send(p, v[0], v[1], dc.dc);
      if (m_nCurrentTablet < 0) break;  // the window's handler ended the stroke
    }
  } catch (...) {
  }
}

void PKTabletPCEventSink::Stroke(const PKInkEventArgs& args) {
  if (m_nAccepting && m_nCurrentTablet >= 0 && m_nCurrentTablet < (int)m_tablets.size() && args.values.size() >= 2) {
    PKPenPacket p{};
    p.pressure = 0;
    p.altitude = 90;
    p.device = 3;
    p.generalType = kGeneralStylusUnknown;
    p.specificType = 1;
    HDC dc = GetDC(m_hWnd);
    Send(p, args.values[0], args.values[1], dc);
    ReleaseDC(m_hWnd, dc);
  }
  m_nAccepting = 0;
}

void PKTabletPCEventSink::MouseMove(const PKInkEventArgs& args) {
  if (!m_hWnd || !IsWindow(m_hWnd)) return;
  HWND focus = GetFocus();
  RECT rc;
  GetClientRect(m_hWnd, &rc);
  if (focus != m_hWnd && rc.left < args.x && args.x < rc.right && rc.top < args.y && args.y < rc.bottom) {
    SetFocus(m_hWnd);
    if (m_pInk->Enabled()) {
      m_pInk->SetEnabled(false);
      m_pInk->SetEnabled(true);
    }
  }
}
