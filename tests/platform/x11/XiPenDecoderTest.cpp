// Pen samples from XInput2 device records and synthesized event values,
// including devices that report nonsense.
#include <gtest/gtest.h>

#include <cmath>

#include "x11/PkXiPenDecoder.h"

namespace {

PkXiDevice Pen(double pmin, double pmax, double tmin, double tmax, const char* name = "Wacom Intuos Pen stylus") {
  PkXiDevice d;
  d.id = 12;
  d.name = name;
  d.valuators = {{"Abs X", 0, 0, 44704}, {"Abs Y", 1, 0, 27940}, {"Abs Pressure", 2, pmin, pmax},
                 {"Abs Tilt X", 3, tmin, tmax}, {"Abs Tilt Y", 4, tmin, tmax}};
  return d;
}

}  // namespace

TEST(XiPenDecoder, PressureAndTiltFromLabelledValuators) {
  PkXiPenDecoder dec(Pen(0, 65535, -64, 63));
  PkPenSample s = dec.Decode(300.5, 200.25, {100, 100, 32767.5, 20.5, -10.5}, 1);
  EXPECT_DOUBLE_EQ(s.x, 300.5);
  EXPECT_DOUBLE_EQ(s.y, 200.25);
  EXPECT_DOUBLE_EQ(s.pressure, 0.5);
  EXPECT_DOUBLE_EQ(s.tiltX, 21);  // degrees from the middle of -64..63
  EXPECT_DOUBLE_EQ(s.tiltY, -10);
  EXPECT_EQ(s.cursor, 1);
  EXPECT_EQ(s.buttons, 1u);
  EXPECT_EQ(dec.Info().pressureMax, 65535u);
  EXPECT_TRUE(dec.Info().tilt);
  // A pressure range that does not start at 0.
  EXPECT_DOUBLE_EQ(PkXiPenDecoder(Pen(1000, 3000, -64, 63)).Decode(0, 0, {0, 0, 1500, 0, 0}, 1).pressure, 0.25);
  // A wide tilt range is scaled onto +-90 degrees.
  PkXiPenDecoder wide(Pen(0, 2047, -900, 900));
  EXPECT_DOUBLE_EQ(wide.Decode(0, 0, {0, 0, 2047, 450, -900}, 1).tiltX, 45);
  EXPECT_DOUBLE_EQ(wide.Decode(0, 0, {0, 0, 2047, 450, -900}, 1).tiltY, -90);
}

TEST(XiPenDecoder, BadDevicesGiveFullPressureAndUpright) {
  struct Case {
    const char* what;
    PkXiDevice device;
    std::vector<double> values;
  } cases[] = {
      {"zero pressure range", Pen(100, 100, -64, 63), {0, 0, 100, NAN, NAN}},
      {"inverted ranges", Pen(1000, 0, 63, -64), {0, 0, 500, 10, 10}},
      {"NaN range", Pen(NAN, 1000, NAN, 63), {0, 0, 500, 10, 10}},
      {"NaN values", Pen(0, 1000, -64, 63), {0, 0, NAN, NAN, INFINITY}},
      {"valuators absent from the event", Pen(0, 1000, -64, 63), {0, 0}},
  };
  for (const Case& c : cases) {
    PkXiPenDecoder dec(c.device);
    PkPenSample s = dec.Decode(10, 10, c.values, 1);
    EXPECT_EQ(s.pressure, 1.0) << c.what;
    EXPECT_EQ(s.tiltX, 0) << c.what;
    EXPECT_EQ(s.tiltY, 0) << c.what;
  }
  // A device record without pressure or tilt valuators is no pen.
  PkXiDevice mouse;
  mouse.valuators = {{"Rel X", 0, -1, -1}, {"Rel Y", 1, -1, -1}};
  EXPECT_FALSE(PkXiPenDecoder::IsPen(mouse));
  PkXiDevice pressureOnly = Pen(0, 0, 0, 0);
  pressureOnly.valuators.resize(3);
  ASSERT_TRUE(PkXiPenDecoder::IsPen(pressureOnly));
  PkXiPenDecoder dec(pressureOnly);
  EXPECT_FALSE(dec.Info().tilt);
  EXPECT_EQ(dec.Info().pressureMax, 1023u);  // no usable range: the driver's own axis
}

TEST(XiPenDecoder, EraserDeviceIsThePenTail) {
  PkXiPenDecoder dec(Pen(0, 1000, -64, 63, "Wacom Intuos Pen eraser"));
  EXPECT_EQ(dec.Decode(0, 0, {0, 0, 500, 0, 0}, 1).cursor, 2);
}

TEST(XiPenDecoder, SynthesizedDeviceEvents) {
  PkXiPenDecoder dec(Pen(0, 2048, -64, 63));
  // Valuators 2 (pressure) and 4 (tilt Y) only: values come packed in mask order.
  unsigned char vmask[1] = {0};
  XISetMask(vmask, 2);
  XISetMask(vmask, 4);
  double values[] = {1024, -30};
  unsigned char bmask[1] = {0};
  XIDeviceEvent e{};
  e.root_x = 640.5;
  e.root_y = 360;
  e.valuators = {(int)sizeof vmask, vmask, values};
  e.buttons = {(int)sizeof bmask, bmask};
  e.detail = 1;
  PkPenSample down = dec.DecodeEvent(e, XI_ButtonPress);
  EXPECT_DOUBLE_EQ(down.pressure, 0.5);
  EXPECT_EQ(down.buttons, 1u);
  EXPECT_DOUBLE_EQ(down.tiltX, 0);  // absent from the event: upright
  EXPECT_DOUBLE_EQ(down.tiltY, -29.5);
  EXPECT_DOUBLE_EQ(down.x, 640.5);
  // Moving with the tip held (button 1 in the mask).
  XISetMask(bmask, 1);
  e.detail = 0;
  EXPECT_DOUBLE_EQ(dec.DecodeEvent(e, XI_Motion).pressure, 0.5);
  // Lifting: the tip leaves the surface, so the packet has no pressure.
  e.detail = 1;
  PkPenSample up = dec.DecodeEvent(e, XI_ButtonRelease);
  EXPECT_EQ(up.buttons, 0u);
  EXPECT_EQ(up.pressure, 0);
  // Hovering with the barrel button held.
  bmask[0] = 0;
  XISetMask(bmask, 2);
  e.detail = 0;
  PkPenSample hover = dec.DecodeEvent(e, XI_Motion);
  EXPECT_EQ(hover.buttons, 2u);
  EXPECT_EQ(hover.pressure, 0);
}
