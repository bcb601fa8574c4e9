// The pen devices of the display and the tablet driver they feed. The device
// list is read again whenever the server's device hierarchy changes (a tablet
// plugged in or out): the tablet is attached to the driver while at least one
// pen device exists and detached when the last one goes. Proximity comes from
// the drivers' serial-number property (0 when the pen leaves the tablet's
// range) and from the first event of a pen that was out of range.
#pragma once

#include <map>
#include <vector>

#include "x11/PkXiPenDecoder.h"

class PkWintabDriver;

class PkXiPens {
 public:
  // The device property that carries the serial numbers of the tool in range.
  static constexpr const char* kSerialProperty = "Wacom Serial IDs";

  explicit PkXiPens(PkWintabDriver& driver);

  // The devices as the server lists them now; returns the ids of the pens among them.
  std::vector<int> Update(const std::vector<PkXiDevice>& devices);
  bool IsPen(int deviceId) const { return m_pens.count(deviceId) > 0; }
  // A motion or button event of a device (ignored unless it is a pen).
  void Event(int deviceId, const XIDeviceEvent& event, int type);
  // The serial-number property of a device changed: its values (empty when gone).
  void SerialIds(int deviceId, const std::vector<long>& values);

  // In range (1), out of range (0) or unknown (-1) from the serial-number values.
  static int ProximityFromSerialIds(const std::vector<long>& values);

 private:
  PkWintabDriver& m_driver;
  std::map<int, PkXiPenDecoder> m_pens;
  PkTabletInfo m_attached;
  bool m_hasAttached = false;
};
