#include "x11/PkX11Receiver.h"

#include <X11/Xatom.h>

PkX11Receiver::PkX11Receiver(Display* dpy, Window requestor, Atom property, size_t limit)
    : m_dpy(dpy), m_window(requestor), m_property(property), m_incr(XInternAtom(dpy, "INCR", False)), m_limit(limit) {}

void PkX11Receiver::Request(Atom selection, Atom target, Time time) {
  m_selection = selection;
  m_target = target;
  m_type = 0;
  m_data.clear();
  m_error.clear();
  m_state = State::Waiting;
  XDeleteProperty(m_dpy, m_window, m_property);
  XConvertSelection(m_dpy, selection, target, m_property, m_window, time);
  XFlush(m_dpy);
}

void PkX11Receiver::Fail(const std::string& why) {
  m_state = State::Failed;
  m_error = why;
  m_data.clear();
  m_data.shrink_to_fit();
  XDeleteProperty(m_dpy, m_window, m_property);
}

bool PkX11Receiver::Take(bool* empty) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // The size first, so that an answer beyond the limit is never fetched.
  if (XGetWindowProperty(m_dpy, m_window, m_property, 0, 0, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success) {
    Fail("the property cannot be read");
    return false;
  }
  if (data) XFree(data);
  data = nullptr;
  if (type == None) {
    Fail("the owner gave no data");
    return false;
  }
  if (after > m_limit || m_data.size() + after > m_limit) {
    Fail("the data is larger than " + std::to_string(m_limit) + " bytes");
    return false;
  }
  if (XGetWindowProperty(m_dpy, m_window, m_property, 0, (long)((after + 3) / 4), True, AnyPropertyType, &type, &format,
                         &count, &after, &data) != Success) {
    Fail("the property cannot be read");
    return false;
  }
  size_t unit = format == 32 ? sizeof(long) : (size_t)format / 8;
  if (type != m_incr) m_type = type;
  if (data && unit && type != m_incr) {
    if (format == 32) {
      // 32-bit items arrive as longs; keep them as 32-bit values.
      for (unsigned long i = 0; i < count; ++i) {
        uint32_t v = (uint32_t)((long*)data)[i];
        m_data.append((const char*)&v, 4);
      }
    } else {
      m_data.append((const char*)data, count * unit);
    }
  }
  *empty = count == 0;
  if (data) XFree(data);
  return true;
}

bool PkX11Receiver::Handle(const XEvent& ev) {
  if (m_state == State::Waiting && ev.type == SelectionNotify && ev.xselection.requestor == m_window &&
      ev.xselection.selection == m_selection) {
    if (ev.xselection.property == None) {
      Fail("refused");
      return true;
    }
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(m_dpy, m_window, m_property, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data) XFree(data);
    if (type == m_incr) {
      // The announced size is only a lower bound: nothing is reserved for it.
      // Deleting the property asks for the first piece.
      m_state = State::Incremental;
      XDeleteProperty(m_dpy, m_window, m_property);
      XFlush(m_dpy);
      return true;
    }
    bool empty;
    if (Take(&empty)) m_state = State::Done;
    return true;
  }
  if (m_state == State::Incremental && ev.type == PropertyNotify && ev.xproperty.window == m_window &&
      ev.xproperty.atom == m_property && ev.xproperty.state == PropertyNewValue) {
    bool empty;
    if (Take(&empty) && empty) m_state = State::Done;  // a piece of length 0 ends the transfer
    XFlush(m_dpy);
    return true;
  }
  return false;
}
