#include "PKWintabDigitizer.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int kMaxRead = 256;
constexpr uint32_t kPacketData = 0x15E0;  // cursor, buttons, x, y, normal pressure, orientation

template <typename F>
F bind(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

PKWintabDigitizer::PKWintabDigitizer()
    : PKDigitizer(kDigitizerWintab),
      m_hContext(nullptr),
      m_context{},
      m_hModule(nullptr),
      m_pWTPacket(nullptr),
      m_pWTPacketsGet(nullptr),
      m_pWTOverlap(nullptr),
      m_pWTEnable(nullptr),
      m_pWTClose(nullptr),
      m_pWTQueueSizeSet(nullptr),
      m_pWTInfoA(nullptr),
      m_pWTOpenA(nullptr) {}

PKWintabDigitizer::~PKWintabDigitizer() { Terminate(); }

int PKWintabDigitizer::Initialize() {
  m_hModule = LoadLibraryA("WINTAB32");
  if (!m_hModule) return kDigiUnavailable;
  m_pWTPacket = bind<WTPACKET>(m_hModule, "WTPacket");
  m_pWTPacketsGet = bind<WTPACKETSGET>(m_hModule, "WTPacketsGet");
  m_pWTOverlap = bind<WTOVERLAP>(m_hModule, "WTOverlap");
  m_pWTEnable = bind<WTENABLE>(m_hModule, "WTEnable");
  m_pWTClose = bind<WTCLOSE>(m_hModule, "WTClose");
  m_pWTQueueSizeSet = bind<WTQUEUESIZESET>(m_hModule, "WTQueueSizeSet");
  m_pWTInfoA = bind<WTINFOA>(m_hModule, "WTInfoA");
  m_pWTOpenA = bind<WTOPENA>(m_hModule, "WTOpenA");
  if (!m_pWTPacket || !m_pWTPacketsGet || !m_pWTOverlap || !m_pWTEnable || !m_pWTClose || !m_pWTQueueSizeSet ||
      !m_pWTInfoA || !m_pWTOpenA || m_pWTInfoA(0, 0, nullptr) == 0) {
    Terminate();
    return kDigiUnavailable;
  }
  OutputDebugStringA("This Wintab Device Support Cursors.\n");
  for (UINT i = 0;; ++i) {
    char name[256] = {};
    if (m_pWTInfoA(WTI_CURSORS + i, CSR_NAME, name) == 0) break;
    name[sizeof name - 1] = 0;
    std::string line = std::string("    ") + name + "\n";
    OutputDebugStringA(line.c_str());
  }
  return kDigiOk;
}

void PKWintabDigitizer::CloseContext() {
  if (!m_hContext) return;
  m_pWTOverlap(m_hContext, FALSE);
  m_pWTEnable(m_hContext, FALSE);
  m_pWTClose(m_hContext);
  m_hContext = nullptr;
}

void PKWintabDigitizer::Terminate() {
  CloseContext();
  if (m_hModule) FreeLibrary(m_hModule);
  m_hModule = nullptr;
  m_hWnd = nullptr;
}

int PKWintabDigitizer::Attach(HWND hwnd) {
  if (!m_hModule) return kDigiNotReady;
  CloseContext();
  if (!hwnd) {
    m_hWnd = nullptr;
    return kDigiOk;
  }
  LOGCONTEXTA lc{};
  m_pWTInfoA(WTI_DEFSYSCTX, 0, &lc);
  lc.lcMsgBase = WT_DEFBASE;
  lc.lcPktData = kPacketData;
  lc.lcPktMode = PK_BUTTONS;
  lc.lcMoveMask = kPacketData;
  lc.lcBtnUpMask = lc.lcBtnDnMask;
  lc.lcOutExtY = -lc.lcOutExtY;  // y grows downwards, as on the screen
  m_hContext = m_pWTOpenA(hwnd, &lc, TRUE);
  if (!m_hContext) return kDigiUnavailable;
  m_hWnd = hwnd;
  m_pWTQueueSizeSet(m_hContext, 256);
  m_context = lc;
  return kDigiOk;
}

int PKWintabDigitizer::Enable(int enable) {
  if (!m_hContext) return kDigiNotReady;
  BOOL r;
  if (enable) {
    m_pWTOverlap(m_hContext, TRUE);
    r = m_pWTEnable(m_hContext, TRUE);
  } else {
    r = m_pWTEnable(m_hContext, FALSE);
    m_pWTOverlap(m_hContext, FALSE);
  }
  return r > 0 ? kDigiOk : kDigiPlatformFailed;
}

int PKWintabDigitizer::IsReady() { return m_hModule != nullptr; }

SpecificStylusType PKWintabDigitizer::SpecificType(uint32_t t) {
  switch (t & 0x0F06) {
    case 0x0802: return 3;
    case 0x0004: return 5;
    case 0x0006: return 6;
    case 0x0804: return 7;
    case 0x0902: return 4;
  }
  switch (t & 0xC000) {
    case 0x4000: return 1;
    case 0x8000: return 2;
    case 0xC000: return 1;
  }
  return 0;
}

int PKWintabDigitizer::ReadPackets(PKPenPacket* out, int max) {
  if (!m_hContext) return 0;
  if (!out) {
    while (m_pWTPacketsGet(m_hContext, kMaxRead, nullptr) > 0) {
    }
    return 0;
  }
  WintabPacket raw[kMaxRead];
  if (max > kMaxRead) max = kMaxRead;
  int n = m_pWTPacketsGet(m_hContext, max, raw);
  if (n <= 0) return 0;

  AXIS pressure{};
  uint32_t range = 0;
  if (m_pWTInfoA(WTI_DEVICES, DVC_NPRESSURE, &pressure) > 0) range = (uint32_t)pressure.axMax - (uint32_t)pressure.axMin;
  AXIS orient[3]{};
  bool ok = m_pWTInfoA(WTI_DEVICES, DVC_ORIENTATION, orient) > 0;
  auto present = [&](const AXIS& a) { return ok && a.axResolution != 0 && a.axMax != a.axMin; };
  bool hasAzimuth = present(orient[0]), hasAltitude = present(orient[1]), hasTwist = present(orient[2]);

  for (int i = 0; i < n; ++i) {
    const WintabPacket& r = raw[i];
    PKPenPacket& p = out[i];
    p.device = kDigitizerWintab;
    POINT pt{r.pkX, r.pkY};
    if (r.pkCursor % 3 == 0) GetCursorPos(&pt);  // a puck reports no position of its own
    ScreenToClient(m_hWnd, &pt);
    p.x = pt.x;
    p.y = pt.y;
    p.pressure = range ? (double)r.pkNormalPressure / (double)range : 1.0;
    p.generalType = (GeneralStylusType)(r.pkCursor % 3 == 0 ? 1 : r.pkCursor % 3 == 1 ? 2 : 3);
    if (hasAzimuth) {
      double a = r.orAzimuth * 0.1 + 180;
      p.azimuth = a >= 360 ? a - 360 : a;
    } else {
      p.azimuth = 0;
    }
    p.altitude = hasAltitude ? std::abs(r.orAltitude * 0.1) : 90;
    if (hasTwist) {
      double t = 360 - r.orTwist * 0.1;
      p.twist = t >= 360 ? t - 360 : t;
    } else {
      p.twist = 0;
    }
    uint32_t type = 0;
    p.specificType = m_pWTInfoA(WTI_CURSORS + r.pkCursor, CSR_TYPE, &type) > 0 ? SpecificType(type) : 0;
    p.reserved = 0;
    uint32_t id = 0;
    p.physicalId = m_pWTInfoA(WTI_CURSORS + r.pkCursor, CSR_PHYSID, &id) > 0 ? id : 0;
  }
  return n;
}
