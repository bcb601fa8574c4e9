#include "wintab/PkWintabDriver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "win32/kernel.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Context {
  uintptr_t id;
  HWND window;
  LOGCONTEXTA lc;
  bool enabled;
  size_t capacity;
  std::deque<WintabPacket> queue;
};

// Cursor numbers: 0 the puck, 1 the pen tip, 2 the pen tail (number mod 3).
struct CursorInfo {
  const char* name;
  uint32_t type;
};
constexpr CursorInfo kCursors[] = {
    {"Puck", 0x0006},
    {"Pressure Stylus", 0x0802},
    {"Eraser", 0x080A},
};

UINT copyOut(LPVOID out, const void* data, size_t size) {
  if (out) memcpy(out, data, size);
  return (UINT)size;
}

int32_t roundToInt(double v) { return (int32_t)std::lround(v); }

}  // namespace

struct PkWintabDriver::State {
  mutable std::mutex lock;
  bool hasTablet = false;
  PkTabletInfo info;
  uintptr_t nextId = 1;
  std::vector<Context> contexts;  // overlap order, top first
  uint64_t dropped = 0;
  bool inProximity = false;
  WintabPacket last{};  // the last packet injected, in screen pixels

  // Posts a message to every open context's window (after the lock is let go).
  std::vector<std::pair<HWND, std::pair<UINT, uintptr_t>>> windows(int offset) const {
    std::vector<std::pair<HWND, std::pair<UINT, uintptr_t>>> out;
    for (const Context& c : contexts) out.push_back({c.window, {c.lc.lcMsgBase + offset, c.id}});
    return out;
  }

  Context* find(HCTX h) {
    for (Context& c : contexts)
      if (c.id == (uintptr_t)h) return &c;
    return nullptr;
  }

  LOGCONTEXTA defaultContext() const {
    LOGCONTEXTA lc{};
    strncpy(lc.lcName, "Default Digitizing", sizeof lc.lcName - 1);
    int w = std::max(GetSystemMetrics(SM_CXSCREEN), 1), h = std::max(GetSystemMetrics(SM_CYSCREEN), 1);
    lc.lcMsgBase = WT_DEFBASE;
    lc.lcPktRate = 200;
    lc.lcPktData = PK_CURSOR | PK_BUTTONS | PK_X | PK_Y | PK_NORMAL_PRESSURE | PK_ORIENTATION;
    lc.lcMoveMask = lc.lcPktData;
    lc.lcBtnDnMask = lc.lcBtnUpMask = 0xFFFFFFFFu;
    lc.lcInExtX = lc.lcOutExtX = lc.lcSysExtX = w;
    lc.lcInExtY = lc.lcOutExtY = lc.lcSysExtY = h;
    lc.lcSysMode = 0;
    lc.lcSensX = lc.lcSensY = lc.lcSysSensX = lc.lcSysSensY = 0x10000;
    return lc;
  }
};

PkWintabDriver::PkWintabDriver() : m_state(std::make_unique<State>()) {}
PkWintabDriver::~PkWintabDriver() = default;

PkWintabDriver& PkWintabDriver::Instance() {
  static auto* driver = new PkWintabDriver;  // lives as long as the module's exports
  return *driver;
}

void PkWintabDriver::Install() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto p = [](auto f) { return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f)); };
    static const PkModuleExport exports[] = {
        {"WTInfoA", 20, p(&PkWintabDriver::WTInfoA)},
        {"WTOpenA", 21, p(&PkWintabDriver::WTOpenA)},
        {"WTClose", 22, p(&PkWintabDriver::WTClose)},
        {"WTPacketsGet", 23, p(&PkWintabDriver::WTPacketsGet)},
        {"WTPacket", 24, p(&PkWintabDriver::WTPacket)},
        {"WTEnable", 40, p(&PkWintabDriver::WTEnable)},
        {"WTOverlap", 41, p(&PkWintabDriver::WTOverlap)},
        {"WTQueueSizeSet", 85, p(&PkWintabDriver::WTQueueSizeSet)},
    };
    pkRegisterSystemModule("WINTAB32", exports, (int)(sizeof exports / sizeof exports[0]));
  });
}

namespace {
template <class List>
void postAll(const List& targets, LPARAM lParam, bool contextInWParam) {
  for (const auto& [hwnd, msg] : targets)
    PostMessageA(hwnd, msg.first, contextInWParam ? (WPARAM)msg.second : 0, lParam);
}
}  // namespace

void PkWintabDriver::AttachTablet(const PkTabletInfo& info) {
  std::unique_lock<std::mutex> g(m_state->lock);
  m_state->hasTablet = true;
  m_state->info = info;
  auto targets = m_state->windows(6);
  g.unlock();
  postAll(targets, 0, false);
}

void PkWintabDriver::DetachTablet() {
  std::unique_lock<std::mutex> g(m_state->lock);
  if (!m_state->hasTablet) return;
  m_state->hasTablet = false;
  m_state->inProximity = false;
  auto targets = m_state->windows(6);
  g.unlock();
  postAll(targets, 0, false);
}

void PkWintabDriver::SetProximity(bool in, int cursor) {
  std::unique_lock<std::mutex> g(m_state->lock);
  if (m_state->inProximity == in) return;
  m_state->inProximity = in;
  WintabPacket lift = m_state->last;
  bool lifted = !in && lift.pkButtons != 0;
  auto targets = m_state->windows(5);
  g.unlock();
  if (lifted) {
    lift.pkButtons = 0;
    lift.pkNormalPressure = 0;
    lift.pkCursor = (uint32_t)std::clamp(cursor, 0, 2);
    InjectPacket(lift);
  }
  postAll(targets, in ? (LPARAM)0x00010001 : 0, true);
}

bool PkWintabDriver::InProximity() const {
  std::lock_guard<std::mutex> g(m_state->lock);
  return m_state->inProximity;
}

bool PkWintabDriver::HasTablet() const {
  std::lock_guard<std::mutex> g(m_state->lock);
  return m_state->hasTablet;
}

uint64_t PkWintabDriver::DroppedPackets() const {
  std::lock_guard<std::mutex> g(m_state->lock);
  return m_state->dropped;
}

// The pen's top points along (tan tiltX, tan tiltY, 1) over the tablet (x right,
// y towards the user, z up). Altitude is the angle between that direction and
// the tablet, azimuth its direction in the tablet's plane clockwise from "up"
// (away from the user). An upright pen has altitude 90 and azimuth 0.
void PkWintabDriver::OrientationFromTilt(double tiltX, double tiltY, int32_t* azimuth, int32_t* altitude) {
  if (!std::isfinite(tiltX) || !std::isfinite(tiltY)) tiltX = tiltY = 0;
  tiltX = std::clamp(tiltX, -89.0, 89.0);
  tiltY = std::clamp(tiltY, -89.0, 89.0);
  double dx = std::tan(tiltX * kPi / 180), dy = std::tan(tiltY * kPi / 180);
  double lean = std::hypot(dx, dy);
  double alt = std::atan2(1.0, lean) * 180 / kPi;
  double az = lean > 0 ? std::atan2(dx, -dy) * 180 / kPi : 0;
  if (az < 0) az += 360;
  // Stored half a turn round: readers add 180 degrees and wrap.
  double stored = std::fmod(az + 180, 360);
  *azimuth = roundToInt(stored * 10) % 3600;
  *altitude = roundToInt(alt * 10);
}

void PkWintabDriver::Inject(const PkPenSample& s) {
  uint32_t pmax;
  bool tilt;
  {
    std::lock_guard<std::mutex> g(m_state->lock);
    pmax = m_state->info.pressureMax;
    tilt = m_state->info.tilt;
  }
  WintabPacket p{};
  p.pkCursor = (uint32_t)std::clamp(s.cursor, 0, 2);
  p.pkButtons = s.buttons;
  p.pkX = std::isfinite(s.x) ? roundToInt(std::clamp(s.x, -1e9, 1e9)) : 0;
  p.pkY = std::isfinite(s.y) ? roundToInt(std::clamp(s.y, -1e9, 1e9)) : 0;
  double pressure = std::isfinite(s.pressure) ? std::clamp(s.pressure, 0.0, 1.0) : 1.0;
  p.pkNormalPressure = (uint32_t)std::llround(pressure * pmax);
  if (tilt) {
    OrientationFromTilt(s.tiltX, s.tiltY, &p.orAzimuth, &p.orAltitude);
    // The eraser end points down into the tablet: negative altitude.
    if (p.pkCursor == 2) p.orAltitude = -p.orAltitude;
  }
  InjectPacket(p);
}

void PkWintabDriver::InjectPacket(const WintabPacket& packet) {
  std::lock_guard<std::mutex> g(m_state->lock);
  m_state->last = packet;
  for (Context& c : m_state->contexts) {
    if (!c.enabled) continue;
    WintabPacket p = packet;
    const LOGCONTEXTA& lc = c.lc;
    int64_t sysW = std::max(lc.lcSysExtX, 1), sysH = std::max(lc.lcSysExtY, 1);
    int64_t sx = (int64_t)packet.pkX - lc.lcSysOrgX, sy = (int64_t)packet.pkY - lc.lcSysOrgY;
    p.pkX = (int32_t)(lc.lcOutOrgX + sx * lc.lcOutExtX / sysW);
    // The tablet's y grows upwards; a negative output extent turns it round.
    if (lc.lcOutExtY >= 0) p.pkY = (int32_t)(lc.lcOutOrgY + (sysH - 1 - sy) * lc.lcOutExtY / sysH);
    else p.pkY = (int32_t)(lc.lcOutOrgY + sy * -(int64_t)lc.lcOutExtY / sysH);
    if (c.queue.size() >= c.capacity) {
      c.queue.pop_front();
      ++m_state->dropped;
    }
    c.queue.push_back(p);
    return;  // the topmost enabled context takes the packet
  }
}

UINT PkWintabDriver::WTInfoA(UINT category, UINT index, LPVOID out) {
  State& s = *Instance().m_state;
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.hasTablet) return 0;
  if (category == 0) return sizeof(LOGCONTEXTA);
  if (category == WTI_DEFSYSCTX) {
    LOGCONTEXTA lc = s.defaultContext();
    if (index == 0) return copyOut(out, &lc, sizeof lc);
    return 0;
  }
  if (category == WTI_DEVICES) {
    if (index == DVC_NAME) return copyOut(out, s.info.name.c_str(), s.info.name.size() + 1);
    if (index == DVC_NPRESSURE) {
      AXIS a{0, (int32_t)std::min<uint32_t>(s.info.pressureMax, INT32_MAX), 0, 0};
      return copyOut(out, &a, sizeof a);
    }
    if (index == DVC_ORIENTATION) {
      AXIS a[3]{};
      if (s.info.tilt) {
        a[0] = {0, 3600, 2, 10 << 16};    // azimuth, tenths of a degree
        a[1] = {-900, 900, 2, 10 << 16};  // altitude
        // No twist sensor: the third axis stays empty.
      }
      return copyOut(out, a, sizeof a);
    }
    return 0;
  }
  if (category >= WTI_CURSORS && category < WTI_CURSORS + 3) {
    const CursorInfo& c = kCursors[category - WTI_CURSORS];
    if (index == CSR_NAME) return copyOut(out, c.name, strlen(c.name) + 1);
    if (index == CSR_TYPE) return copyOut(out, &c.type, sizeof c.type);
    if (index == CSR_PHYSID) {
      uint32_t id = category == WTI_CURSORS ? 0 : s.info.physicalId;
      return id ? copyOut(out, &id, sizeof id) : 0;
    }
  }
  return 0;
}

HCTX PkWintabDriver::WTOpenA(HWND window, LOGCONTEXTA* lc, BOOL enable) {
  State& s = *Instance().m_state;
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.hasTablet || !lc || !IsWindow(window)) return nullptr;
  Context c{s.nextId++, window, *lc, enable != FALSE, kDefaultQueueSize, {}};
  s.contexts.insert(s.contexts.begin(), c);
  return (HCTX)c.id;
}

BOOL PkWintabDriver::WTClose(HCTX h) {
  State& s = *Instance().m_state;
  std::lock_guard<std::mutex> g(s.lock);
  auto it = std::find_if(s.contexts.begin(), s.contexts.end(), [h](const Context& c) { return c.id == (uintptr_t)h; });
  if (it == s.contexts.end()) return FALSE;
  s.contexts.erase(it);
  return TRUE;
}

int PkWintabDriver::WTPacketsGet(HCTX h, int max, LPVOID out) {
  State& s = *Instance().m_state;
  std::lock_guard<std::mutex> g(s.lock);
  Context* c = s.find(h);
  if (!c || max <= 0) return 0;
  int n = (int)std::min<size_t>((size_t)max, c->queue.size());
  for (int i = 0; i < n; ++i) {
    if (out) memcpy(static_cast<WintabPacket*>(out) + i, &c->queue.front(), sizeof(WintabPacket));
    c->queue.pop_front();
  }
  return n;
}

BOOL PkWintabDriver::WTPacket(HCTX h, UINT serial, LPVOID out) {
  // Packets carry no serial numbers here: asking for one flushes nothing.
  return FALSE;
}

BOOL PkWintabDriver::WTEnable(HCTX h, BOOL enable) {
  State& s = *Instance().m_state;
  std::lock_guard<std::mutex> g(s.lock);
  Context* c = s.find(h);
  if (!c) return FALSE;
  c->enabled = enable != FALSE;
  return TRUE;
}

BOOL PkWintabDriver::WTOverlap(HCTX h, BOOL toTop) {
  State& s = *Instance().m_state;
  std::lock_guard<std::mutex> g(s.lock);
  auto it = std::find_if(s.contexts.begin(), s.contexts.end(), [h](const Context& c) { return c.id == (uintptr_t)h; });
  if (it == s.contexts.end()) return FALSE;
  Context c = std::move(*it);
  s.contexts.erase(it);
  if (toTop) s.contexts.insert(s.contexts.begin(), std::move(c));
  else s.contexts.push_back(std::move(c));
  return TRUE;
}

BOOL PkWintabDriver::WTQueueSizeSet(HCTX h, int size) {
  State& s = *Instance().m_state;
  std::lock_guard<std::mutex> g(s.lock);
  Context* c = s.find(h);
  if (!c || size <= 0 || size > 32767) return FALSE;
  c->capacity = (size_t)size;
  c->queue.clear();
  return TRUE;
}
