#include "x11/PkXiPenDecoder.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

}  // namespace

bool PkXiPenDecoder::Axis::usable() const { return number >= 0 && std::isfinite(min) && std::isfinite(max) && max > min; }

PkXiPenDecoder::PkXiPenDecoder(const PkXiDevice& device) : m_name(device.name) {
  for (const PkXiValuator& v : device.valuators) {
    std::string l = lower(v.label);
    Axis a{v.number, v.min, v.max};
    if (l == "abs pressure") m_pressure = a;
    else if (l == "abs tilt x") m_tiltX = a;
    else if (l == "abs tilt y") m_tiltY = a;
  }
  m_cursor = lower(device.name).find("eraser") != std::string::npos ? 2 : 1;
}

bool PkXiPenDecoder::IsPen(const PkXiDevice& device) {
  for (const PkXiValuator& v : device.valuators)
    if (lower(v.label) == "abs pressure") return true;
  return false;
}

PkTabletInfo PkXiPenDecoder::Info() const {
  PkTabletInfo info;
  info.name = m_name;
  // The driver's pressure axis spans the device's own steps; a device without a
  // usable range still gets an axis, and its samples come at full pressure.
  double steps = m_pressure.usable() ? std::floor(m_pressure.max - m_pressure.min) : 0;
  info.pressureMax = steps >= 1 && steps < 4e9 ? (uint32_t)steps : 1023;
  info.tilt = m_tiltX.usable() || m_tiltY.usable();
  return info;
}

double PkXiPenDecoder::Read(const Axis& a, const std::vector<double>& values, bool* ok) const {
  *ok = false;
  if (!a.usable() || a.number >= (int)values.size()) return 0;
  double v = values[a.number];
  if (!std::isfinite(v)) return 0;
  *ok = true;
  return std::clamp(v, a.min, a.max);
}

PkPenSample PkXiPenDecoder::Decode(double rootX, double rootY, const std::vector<double>& values,
                                   unsigned buttons) const {
  PkPenSample s;
  s.x = std::isfinite(rootX) ? rootX : 0;
  s.y = std::isfinite(rootY) ? rootY : 0;
  s.buttons = buttons;
  s.cursor = m_cursor;
  bool ok;
  double p = Read(m_pressure, values, &ok);
  s.pressure = ok ? (p - m_pressure.min) / (m_pressure.max - m_pressure.min) : 1.0;
  // Tilt valuators span the device's range symmetrically around upright; a range
  // within +-90 is read as degrees, a wider one is scaled onto +-90.
  auto tilt = [&](const Axis& a) {
    bool good;
    double v = Read(a, values, &good);
    if (!good) return 0.0;
    double mid = (a.max + a.min) / 2, half = (a.max - a.min) / 2;
    double deg = half <= 90 ? v - mid : (v - mid) / half * 90;
    return std::clamp(deg, -90.0, 90.0);
  };
  s.tiltX = tilt(m_tiltX);
  s.tiltY = tilt(m_tiltY);
  return s;
}

PkPenSample PkXiPenDecoder::DecodeEvent(const XIDeviceEvent& e, int type) const {
  std::vector<double> values;
  const double* v = e.valuators.values;
  for (int i = 0; i < e.valuators.mask_len * 8; ++i) {
    if (!XIMaskIsSet(e.valuators.mask, i)) continue;
    values.resize(i + 1, NAN);
    values[i] = *v++;
  }
  unsigned buttons = 0;
  for (int b = 1; b <= 3 && b < e.buttons.mask_len * 8; ++b)
    if (XIMaskIsSet(e.buttons.mask, b)) buttons |= 1u << (b - 1);
  // The button mask is the state before the event.
  if (e.detail >= 1 && e.detail <= 3) {
    if (type == XI_ButtonPress) buttons |= 1u << (e.detail - 1);
    if (type == XI_ButtonRelease) buttons &= ~(1u << (e.detail - 1));
  }
  PkPenSample s = Decode(e.root_x, e.root_y, values, buttons);
  if (!(buttons & 1)) s.pressure = 0;
  return s;
}
