/*
 * Finds pen devices through XInput2 and feeds their events to the Wintab driver. Connected stores
 * the extension's opcode and starts the first search; Handle then passes on motion, buttons and
 * property changes, and searches again whenever the device hierarchy changes. The driver decides
 * which devices are pens, and FindPens selects events for those.
 */
#include "PkX11PenInput.h"

#include <X11/extensions/XInput2.h>

#include <vector>

#include "wintab/PkWintabDriver.h"

PkX11PenInput::PkX11PenInput(PkX11Link& link) : m_link(link), m_pens(PkWintabDriver::Instance()) {}

void PkX11PenInput::Connected(int opcode, Atom serialIds) {
  m_opcode = opcode;
  m_serialIds = serialIds;
  // A negative opcode starts no search, so no XInput2 events are selected.
  if (m_opcode >= 0) FindPens();
}

bool PkX11PenInput::Handle(XEvent& ev) {
  if (ev.type != GenericEvent) return false;
  // The opcode is compared first, so only this extension's data is fetched. Data that was fetched
  // must be released below, whatever the event type.
  if (ev.xcookie.extension == m_opcode && XGetEventData(m_link.dpy, &ev.xcookie)) {
    const int type = ev.xcookie.evtype;
    if (type == XI_HierarchyChanged) {
      FindPens();
    } else if (type == XI_PropertyEvent) {
      Property((const XIPropertyEvent*)ev.xcookie.data);
    } else if (type == XI_Motion || type == XI_ButtonPress || type == XI_ButtonRelease) {
      const auto* e = (const XIDeviceEvent*)ev.xcookie.data;
      m_pens.Event(e->sourceid, *e, type);
    }
    XFreeEventData(m_link.dpy, &ev.xcookie);
  }
  // Generic events of other extensions also count as handled here.
  return true;
}

void PkX11PenInput::Property(const XIPropertyEvent* e) {
  if (e->property != m_serialIds || !m_pens.IsPen(e->deviceid)) return;
  std::vector<long> values;
  // A deleted property skips the read, so the driver receives an empty list, as it does when the
  // read fails.
  if (e->what != XIPropertyDeleted) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    // Asks for at most 16 values. Unlike XGetWindowProperty, XIGetProperty packs format 32 items
    // as 32-bit integers, hence the int32_t cast.
    if (XIGetProperty(m_link.dpy, e->deviceid, m_serialIds, 0, 16, False, AnyPropertyType, &type, &format, &count,
                      &after, &data) == Success &&
        data && format == 32)
      for (unsigned long i = 0; i < count; ++i) values.push_back(((int32_t*)data)[i]);
    if (data) XFree(data);
  }
  m_pens.SerialIds(e->deviceid, values);
}

void PkX11PenInput::FindPens() {
  Display* dpy = m_link.dpy;
  int n = 0;
  XIDeviceInfo* info = XIQueryDevice(dpy, XIAllDevices, &n);
  std::vector<PkXiDevice> devices;
  for (int i = 0; i < n; ++i) {
    // Master pointers are passed over, as they merge the input of several devices; disabled
    // devices are too.
    if (info[i].use != XISlavePointer || !info[i].enabled) continue;
    PkXiDevice d;
    d.id = info[i].deviceid;
    d.name = info[i].name ? info[i].name : "";
    for (int c = 0; c < info[i].num_classes; ++c) {
      if (info[i].classes[c]->type != XIValuatorClass) continue;
      auto* vc = (XIValuatorClassInfo*)info[i].classes[c];
      char* label = vc->label ? XGetAtomName(dpy, vc->label) : nullptr;
      d.valuators.push_back({label ? label : "", vc->number, vc->min, vc->max});
      if (label) XFree(label);
    }
    devices.push_back(d);
  }
  if (info) XIFreeDeviceInfo(info);
  // The driver gets the full current list on each search, not just what changed.
  std::vector<int> ids = m_pens.Update(devices);
  // Pen events are taken from the pen devices themselves, so the pointer's
  // core events (the mouse messages) are left as they are.
  for (int id : ids) {
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask, XI_Motion);
    XISetMask(mask, XI_ButtonPress);
    XISetMask(mask, XI_ButtonRelease);
    XISetMask(mask, XI_PropertyEvent);
    XIEventMask em{id, (int)sizeof mask, mask};
    // Selecting again replaces the earlier mask for that device and window, so repeated searches
    // do not pile up.
    XISelectEvents(dpy, m_link.root, &em, 1);
  }
  unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(mask, XI_HierarchyChanged);
  // The protocol accepts hierarchy events only for XIAllDevices, so they need a selection apart
  // from the pens' own.
  XIEventMask em{XIAllDevices, (int)sizeof mask, mask};
  XISelectEvents(dpy, m_link.root, &em, 1);
  XFlush(dpy);
}
