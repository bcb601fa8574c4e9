// Pens through XInput2: the pen devices are found at start and whenever devices
// come and go, their events are taken from the devices themselves (the pointer's
// core events stay the mouse), and each goes to the digitizer's stand-in.
#pragma once

#include "PkX11Link.h"
#include "x11/PkXiPens.h"

class PkX11PenInput {
public:
  explicit PkX11PenInput(PkX11Link& link);

  // Called once the connection is set up: `opcode` is XInput2's (-1 without it),
  // `serialIds` the atom of the pens' serial-number property.
  void Connected(int opcode, Atom serialIds);
  // True when the event was XInput2's (and has been handled).
  bool Handle(XEvent& ev);

private:
  // Reads the device list again (at start and when devices come and go).
  void FindPens();
  void Property(const XIPropertyEvent* e);

  PkX11Link& m_link;
  PkXiPens m_pens;
  int m_opcode = -1;
  Atom m_serialIds = 0;
};
