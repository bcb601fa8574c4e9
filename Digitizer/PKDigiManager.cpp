#include "PKDigiManager.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "PKTabletPCDigitizer.h"
#include "PKWintabDigitizer.h"

#ifndef WM_DISPLAYCHANGE
#define WM_DISPLAYCHANGE 0x007E
#endif

namespace {

constexpr UINT_PTR kStrokeTimer = 15001;
constexpr UINT kStrokeTickMs = 5;
constexpr int kMaxWaitingSamples = 128;
constexpr UINT kWintabPacketBase = 0x7FF0;

struct SamplePoint {
  int32_t x, y;
};

// One set for the whole process: only one window is attached at a time.
struct Shared {
  PKDigiManager* attached = nullptr;
  HWND subclassed = nullptr;
  WNDPROC savedProc = nullptr;
  UINT_PTR timer = 0;
  std::thread thread;
  std::atomic<int> stop{0};
  std::unique_ptr<std::mutex> mutex;
  KxTArray<SamplePoint> samples;  // guarded by mutex
  int waiting = 0;                // guarded by mutex
};

Shared& shared() {
  static Shared* s = new Shared;  // the sampling thread may outlive static destruction order
  return *s;
}

void samplingBody(HWND hwnd) {
  Shared& s = shared();
  {
    std::lock_guard<std::mutex> g(*s.mutex);
    s.waiting = 0;
  }
  while (!s.stop.load()) {
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(hwnd, &pt);
    {
      std::lock_guard<std::mutex> g(*s.mutex);
      if (s.waiting >= kMaxWaitingSamples) {
        // The oldest sample makes room for the newest.
        memmove(&s.samples[0], &s.samples[1], sizeof(SamplePoint) * (s.waiting - 1));
        --s.waiting;
      }
      s.samples.SetSize(s.waiting + 1);
      s.samples[s.waiting++] = {pt.x, pt.y};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void startSampling(HWND hwnd) {
  Shared& s = shared();
  if (!s.mutex) s.mutex = std::make_unique<std::mutex>();
  if (s.thread.joinable()) return;
  // The list's storage is made here, on the user-interface thread; the thread
  // never needs more than 128 points of it.
  int keep = s.samples.GetSize();
  s.samples.SetSize(kMaxWaitingSamples + 1);
  s.samples.SetSize(keep);
  s.stop = 0;
  s.thread = std::thread(samplingBody, hwnd);
}

void stopSampling() {
  Shared& s = shared();
  if (s.thread.joinable()) {
    s.stop = 1;
    s.thread.join();
  }
  s.mutex.reset();
  s.waiting = 0;
}

void killStrokeTimer() {
  Shared& s = shared();
  if (s.timer && s.attached && s.attached->GetAttachWindow()) KillTimer(s.attached->GetAttachWindow(), kStrokeTimer);
  s.timer = 0;
}

}  // namespace

PKDigiManager::PKDigiManager() : m_hWnd(nullptr), m_nStrokeDevice(0), m_nDigitizingMode(0) {}

PKDigiManager::~PKDigiManager() { Close(); }

PKDigiManager::PKDigiManager(const PKDigiManager& other)
    : m_hWnd(other.m_hWnd),
      m_digitizers(other.m_digitizers),
      m_nStrokeDevice(other.m_nStrokeDevice),
      m_nDigitizingMode(other.m_nDigitizingMode) {}

PKDigiManager& PKDigiManager::operator=(const PKDigiManager& other) {
  m_hWnd = other.m_hWnd;
  m_digitizers = other.m_digitizers;
  m_nStrokeDevice = other.m_nStrokeDevice;
  m_nDigitizingMode = other.m_nDigitizingMode;
  return *this;
}

int PKDigiManager::Open(int useWintab, int useTabletPC) {
  if (m_digitizers.GetSize() > 0) Close();
  if (useWintab) {
    PKDigitizer* d = new PKWintabDigitizer;
    if (d->Initialize() == kDigiOk) {
      m_digitizers.Add(d);
      OutputDebugStringA("Initialize digitizer [Wintab].");
    } else {
      delete d;
    }
  }
  if (useTabletPC) {
    PKDigitizer* d = new PKTabletPCDigitizer;
    if (d->Initialize() == kDigiOk) {
      m_digitizers.Add(d);
      OutputDebugStringA("Initialize digitizer [TabletPC].");
    } else {
      delete d;
    }
  }
  return 1;
}

int PKDigiManager::OpenWith(PKDigitizer* digitizer) {
  if (digitizer->Initialize() != kDigiOk) {
    delete digitizer;
    return 0;
  }
  m_digitizers.Add(digitizer);
  return 1;
}

void PKDigiManager::Close() {
  // A stroke in progress ends here: its timer and thread never outlive the manager.
  if (shared().attached == this) {
    killStrokeTimer();
    stopSampling();
  }
  for (int i = 0; i < m_digitizers.GetSize(); ++i) delete m_digitizers[i];
  m_digitizers.RemoveAll();
  if (shared().attached == this) AttachWindowImpl(nullptr);
  m_hWnd = nullptr;
  m_nStrokeDevice = 0;
}

int PKDigiManager::AttachWindowImpl(HWND hwnd) {
  Shared& s = shared();
  if (s.savedProc && s.attached && s.attached->m_hWnd) {
    if (s.timer) killStrokeTimer();
    if (IsWindow(s.subclassed)) SetWindowLongPtrA(s.subclassed, GWLP_WNDPROC, (LONG_PTR)s.savedProc);
    s.savedProc = nullptr;
    s.subclassed = nullptr;
  }
  m_hWnd = hwnd;
  if (hwnd) {
    s.savedProc = (WNDPROC)SetWindowLongPtrA(hwnd, GWLP_WNDPROC, (LONG_PTR)&PKDigiManager::WindowProc);
    s.subclassed = hwnd;
  }
  s.attached = hwnd ? this : nullptr;
  return 1;
}

int PKDigiManager::Attach(HWND hwnd) {
  AttachWindowImpl(hwnd);
  for (int i = 0; i < m_digitizers.GetSize(); ++i) {
    int r = m_digitizers[i]->Attach(hwnd);
    if (r != kDigiOk) return r;
  }
  return 1;
}

int PKDigiManager::Enable(int enable) {
  for (int i = 0; i < m_digitizers.GetSize(); ++i) {
    int r = m_digitizers[i]->Enable(enable);
    if (r != kDigiOk) return r;
  }
  return 1;
}

void PKDigiManager::DigitizingMode(int mode) {
  m_nDigitizingMode = mode;
  for (int i = 0; i < m_digitizers.GetSize(); ++i) m_digitizers[i]->DigitizingMode(mode);
}

int PKDigiManager::IsTabletPCComponentsSupported() { return GetSystemMetrics(SM_TABLETPC) != 0; }

PKDigitizer* PKDigiManager::GetDigitizer(int kind) {
  for (int i = 0; i < m_digitizers.GetSize(); ++i)
    if (m_digitizers[i]->GetKind() == kind) return m_digitizers[i];
  return nullptr;
}

void PKDigiManager::SetStrokeDevice(int device) {
  if (device == m_nStrokeDevice) return;
  m_nStrokeDevice = device;
  if (auto* t = static_cast<PKTabletPCDigitizer*>(GetDigitizer(kDigitizerTabletPC)))
    t->SetAccepting(device != kDigitizerWintab);
}

int PKDigiManager::GetStylusName(GeneralStylusType general, SpecificStylusType specific, KxString& out) {
  switch (general) {
    case kGeneralStylusPuck: out = "Puck"; break;
    case kGeneralStylusPenTip: out = "Pen Tip"; break;
    case kGeneralStylusPenTail: out = "Pen Tail"; break;
    default: out = "Unknown"; return 0;
  }
  static const char* const names[] = {"Unknown Device", "Stylus", "Puck", "Stylus", "Airbrush", "4D Mouse", "5 Button Puck"};
  out += "(";
  out += specific < 7 && specific > 0 ? names[specific] : names[0];
  out += ")";
  return 1;
}

int PKDigiManager::WaitingSamples() {
  Shared& s = shared();
  if (!s.mutex) return 0;
  std::lock_guard<std::mutex> g(*s.mutex);
  return s.waiting;
}

void PKDigiManager::SendPackets(PKPenPacket* packets, int count) {
  SendMessageA(m_hWnd, PKWM_PENPACKETS, (WPARAM)packets, (LPARAM)count);
}

void PKDigiManager::StrokeStart() {
  Shared& s = shared();
  if (m_nDigitizingMode)
    if (PKDigitizer* w = GetDigitizer(kDigitizerWintab)) w->ReadPackets(nullptr, 0);
  if (s.timer) killStrokeTimer();
  s.timer = SetTimer(m_hWnd, kStrokeTimer, kStrokeTickMs, nullptr);
}

void PKDigiManager::StrokeTick() {
  MSG msg;
  // Input that piled up during the tick is dropped (keys pressed mid-stroke are lost).
  PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
  PeekMessageA(&msg, nullptr, 0x0100, 0x0108, PM_REMOVE);
  PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE);
  int device = m_nStrokeDevice;
  if (device != 1) stopSampling();
  if (device == 3) return;
  PKPenPacket batch[kPenBatchSize];
  memset(batch, 0, sizeof batch);
  if (m_nDigitizingMode)
    if (PKDigitizer* w = GetDigitizer(kDigitizerWintab)) {
      int n = w->ReadPackets(batch, kPenBatchSize);
      if (n > 0) {
        SetStrokeDevice(2);
        SendPackets(batch, n);
        return;
      }
    }
  if (device == 2) return;
  if (device != 1) startSampling(m_hWnd);
  SetStrokeDevice(1);
  SendWaitingSamples();
}

void PKDigiManager::SendWaitingSamples(const POINT* until) {
  Shared& s = shared();
  if (!s.mutex) return;
  PKPenPacket batch[kPenBatchSize];
  memset(batch, 0, sizeof batch);
  int n;
  {
    std::lock_guard<std::mutex> g(*s.mutex);
    n = std::min(s.waiting, kPenBatchSize);
    if (until) {
      int last = n;
      while (last > 0 && (s.samples[last - 1].x != until->x || s.samples[last - 1].y != until->y)) --last;
      n = last;
    }
    for (int i = 0; i < n; ++i) {
      PKPenPacket& p = batch[i];
      p.x = s.samples[i].x;
      p.y = s.samples[i].y;
      p.pressure = 1.0;
      p.azimuth = 0;
      p.altitude = 90;
      p.twist = 0;
      p.device = 1;
      p.generalType = kGeneralStylusPuck;
      p.specificType = 2;
    }
    s.waiting = 0;
  }
  if (n > 0) SendPackets(batch, n);
}

void PKDigiManager::StrokeEnd(int releaseX, int releaseY) {
  killStrokeTimer();
  // What the thread sampled since the last tick up to the pointer's place at
  // the release is the stroke's last stretch: it goes to the window before
  // the release does (a release handled before the tick would otherwise cut
  // it off). Samples after that place may come after the release itself.
  if (m_nStrokeDevice == 1) {
    const POINT release{releaseX, releaseY};
    SendWaitingSamples(&release);
  }
  stopSampling();
  PKDigitizer* w = GetDigitizer(kDigitizerWintab);
  if (m_nDigitizingMode && w) {
    PKPenPacket batch[kPenBatchSize];
    int n;
    do {
      memset(batch, 0, sizeof batch);
      n = w->ReadPackets(batch, kPenBatchSize);
      int k = 0;
      while (k < n && batch[k].pressure > 0) ++k;
      if (k > 0) {
        SetStrokeDevice(2);
        SendPackets(batch, k);
      }
    } while (n > 0);
  }
  SetStrokeDevice(0);
  if (w) w->ReadPackets(nullptr, 0);
}

LRESULT CALLBACK PKDigiManager::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Shared& s = shared();
  PKDigiManager* m = s.attached;
  WNDPROC next = s.savedProc;
  if (m && m->m_hWnd == hwnd) {
    switch (message) {
      case WM_DISPLAYCHANGE: m->Attach(m->m_hWnd); next = s.savedProc; break;
      case WM_NCACTIVATE:
        if (!wParam) killStrokeTimer();
        break;
      case WM_TIMER:
        if (wParam == kStrokeTimer) m->StrokeTick();
        break;
      case WM_LBUTTONDOWN: m->StrokeStart(); break;
      case WM_LBUTTONUP: m->StrokeEnd(short(LOWORD(lParam)), short(HIWORD(lParam))); break;
      case PKWM_INKPACKET:
        m->SetStrokeDevice(3);
        SendMessageA(hwnd, PKWM_PENPACKETS, wParam, 1);
        break;
      case kWintabPacketBase: break;
      case WM_NCDESTROY:
        // The window goes: its stroke ends and the procedure is put back for it.
        killStrokeTimer();
        stopSampling();
        break;
    }
  }
  LRESULT r = next ? CallWindowProcA(next, hwnd, message, wParam, lParam) : 0;
  if (message == WM_NCDESTROY && m && m->m_hWnd == hwnd) {
    s.savedProc = nullptr;
    s.subclassed = nullptr;
    s.attached = nullptr;
    m->m_hWnd = nullptr;
  }
  return r;
}
