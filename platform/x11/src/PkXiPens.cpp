#include "x11/PkXiPens.h"

#include "wintab/PkWintabDriver.h"

PkXiPens::PkXiPens(PkWintabDriver& driver) : m_driver(driver) {}

std::vector<int> PkXiPens::Update(const std::vector<PkXiDevice>& devices) {
  m_pens.clear();
  std::vector<int> ids;
  for (const PkXiDevice& d : devices) {
    if (!PkXiPenDecoder::IsPen(d)) continue;
    m_pens.emplace(d.id, PkXiPenDecoder(d));
    ids.push_back(d.id);
  }
  if (ids.empty()) {
    if (m_hasAttached) m_driver.DetachTablet();
    m_hasAttached = false;
    return ids;
  }
  // The first pen describes the tablet (its other tools share its ranges).
  PkTabletInfo info = m_pens.begin()->second.Info();
  bool same = m_hasAttached && info.name == m_attached.name && info.pressureMax == m_attached.pressureMax &&
              info.tilt == m_attached.tilt;
  if (!same) m_driver.AttachTablet(info);
  m_attached = info;
  m_hasAttached = true;
  return ids;
}

void PkXiPens::Event(int deviceId, const XIDeviceEvent& event, int type) {
  auto it = m_pens.find(deviceId);
  if (it == m_pens.end()) return;
  PkPenSample s = it->second.DecodeEvent(event, type);
  if (!m_driver.InProximity()) m_driver.SetProximity(true, s.cursor);
  m_driver.Inject(s);
}

int PkXiPens::ProximityFromSerialIds(const std::vector<long>& v) {
  // Tablet id, old serial, old tool id, current serial, current tool id: the
  // current tool's values are 0 while no tool is in range.
  if (v.size() < 5) return -1;
  return v[3] != 0 || v[4] != 0 ? 1 : 0;
}

void PkXiPens::SerialIds(int deviceId, const std::vector<long>& values) {
  auto it = m_pens.find(deviceId);
  if (it == m_pens.end()) return;
  int p = ProximityFromSerialIds(values);
  if (p < 0) return;
  m_driver.SetProximity(p == 1, it->second.Cursor());
}
