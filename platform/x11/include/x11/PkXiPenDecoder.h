// Turns XInput2 events of a pen device into pen samples. A device is a pen
// when one of its valuators is labelled as pressure; its tilt valuators are
// found by label too. Missing valuators, empty or inverted ranges and values
// that are not numbers give full pressure and an upright pen.
#pragma once

#include <X11/extensions/XInput2.h>

#include <string>
#include <vector>

#include "wintab/PkPenSample.h"
#include "wintab/PkTabletInfo.h"

struct PkXiValuator {
  std::string label;  // "Abs Pressure", "Abs Tilt X", "Abs Tilt Y", ...
  int number = 0;
  double min = 0, max = 0;
};

struct PkXiDevice {
  int id = 0;
  std::string name;
  std::vector<PkXiValuator> valuators;
};

class PkXiPenDecoder {
 public:
  explicit PkXiPenDecoder(const PkXiDevice& device);

  static bool IsPen(const PkXiDevice& device);
  // The tablet as the driver describes it.
  PkTabletInfo Info() const;
  // 1 pen tip, 2 eraser.
  int Cursor() const { return m_cursor; }
  // One event: screen position, the valuators it carries (by number, NaN where
  // absent) and the buttons held.
  PkPenSample Decode(double rootX, double rootY, const std::vector<double>& values, unsigned buttons) const;
  // A motion or button event of the device (type XI_Motion, XI_ButtonPress or
  // XI_ButtonRelease): its valuator mask and values, and its buttons after the
  // event. Without the tip down the pen is in the air: pressure 0.
  PkPenSample DecodeEvent(const XIDeviceEvent& event, int type) const;

 private:
  struct Axis {
    int number = -1;
    double min = 0, max = 0;
    bool usable() const;
  };
  double Read(const Axis& a, const std::vector<double>& values, bool* ok) const;

  Axis m_pressure, m_tiltX, m_tiltY;
  int m_cursor;  // 1 pen tip, 2 eraser
  std::string m_name;
};
