/*
 * Takes files dropped from other X clients over the XDND protocol. Handle follows one drag through
 * its enter, position, leave and drop messages. Each position offering a file list is passed to
 * m_ask under a new serial, and the verdict comes back through Answer, possibly later. A drop
 * waits for the verdict on the newest position; then m_receiver fetches the list, whose selection
 * and property events return through Handle, which delivers the paths and tells the source how it
 * ended. m_lock guards this state, as Answer and Handle both change it.
 */
#include "x11/PkX11DragDrop.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "win32/codepage.h"
#include "x11/PkUriList.h"

namespace {
constexpr long kVersion = 5;
constexpr size_t kDefaultLimit = 16u << 20;
}  // namespace

PkX11DragDrop::PkX11DragDrop(Display* dpy, Window helper, Ask ask, Deliver deliver)
    : m_dpy(dpy),
      m_ask(std::move(ask)),
      m_deliver(std::move(deliver)),
      m_aware(XInternAtom(dpy, "XdndAware", False)),
      m_enter(XInternAtom(dpy, "XdndEnter", False)),
      m_position(XInternAtom(dpy, "XdndPosition", False)),
      m_status(XInternAtom(dpy, "XdndStatus", False)),
      m_leave(XInternAtom(dpy, "XdndLeave", False)),
      m_drop(XInternAtom(dpy, "XdndDrop", False)),
      m_finished(XInternAtom(dpy, "XdndFinished", False)),
      m_selection(XInternAtom(dpy, "XdndSelection", False)),
      m_typeList(XInternAtom(dpy, "XdndTypeList", False)),
      m_copy(XInternAtom(dpy, "XdndActionCopy", False)),
      m_uriList(XInternAtom(dpy, "text/uri-list", False)),
      m_receiver(dpy, helper, XInternAtom(dpy, "PK_XDND", False), kDefaultLimit) {
  // The last byte is kept out of the call, so the name stays terminated even when it is cut short.
  // If the call fails, m_host is left as it was.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) m_host = host;
}

void PkX11DragDrop::MakeAware(Window xw) {
  // Xlib reads format 32 data as an array of long, even where long has 64 bits, so the version
  // must be a long.
  long version = kVersion;
  XChangeProperty(m_dpy, xw, m_aware, XA_ATOM, 32, PropModeReplace, (unsigned char*)&version, 1);
}

// Leaves m_serial running on across drags, so an answer meant for an earlier drag stops matching
// once the next one has sent a position.
void PkX11DragDrop::Reset() {
  m_source = m_target = 0;
  m_offersUris = m_accepted = m_dropPending = false;
}

void PkX11DragDrop::Answer(unsigned serial, bool accept) {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_source || serial != m_serial) return;  // an older position, or the drag has ended
  m_answered = serial;
  m_accepted = accept;
  // The status goes out before the drop starts, since a refused drop ends in Finish, which clears
  // the source the status is sent to.
  SendStatus(accept);
  if (m_dropPending) StartDrop();
}

// Runs with m_lock held, from Answer or Handle. An accepted drop only starts the transfer here;
// Finish follows when Handle sees the receiver finished.
void PkX11DragDrop::StartDrop() {
  m_dropPending = false;
  if (!m_accepted) {
    Finish(false);
    return;
  }
  m_receiver.Request(m_selection, m_uriList, m_dropTime);
}

void PkX11DragDrop::SendStatus(bool accept) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = m_source;
  ev.xclient.message_type = m_status;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = (long)m_target;
  // Bit 1 asks for a position message on every move: acceptance depends on
  // the window under the pointer.
  ev.xclient.data.l[1] = (accept ? 1 : 0) | 2;
  ev.xclient.data.l[4] = accept ? (long)m_copy : None;
  XSendEvent(m_dpy, m_source, False, NoEventMask, &ev);
  XFlush(m_dpy);
}

void PkX11DragDrop::Finish(bool accepted) {
  if (m_version >= 2) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = m_source;
    ev.xclient.message_type = m_finished;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)m_target;
    ev.xclient.data.l[1] = accepted ? 1 : 0;
    ev.xclient.data.l[2] = accepted ? (long)m_copy : None;
    XSendEvent(m_dpy, m_source, False, NoEventMask, &ev);
    XFlush(m_dpy);
  }
  // Comes last, because the message above needs m_source and m_target.
  Reset();
}

bool PkX11DragDrop::Handle(const XEvent& ev) {
  std::unique_lock<std::mutex> g(m_lock);
  if (ev.type == SelectionNotify || ev.type == PropertyNotify) {
    if (!m_receiver.Handle(ev)) return false;
    // A transfer that ends after the drag was reset has no source left to inform, so its result is
    // dropped.
    if (!m_receiver.Finished() || !m_source) return true;
    bool delivered = false;
    if (m_receiver.GetState() == PkX11Receiver::State::Done) {
      std::vector<std::string> paths;
      for (const std::string& p : PkUriList::FilePaths(m_receiver.Data(), m_host)) {
        std::string ansi = pkUtf8ToAnsi(p);
        // A name the code page cannot hold would name another file.
        if (pkAnsiToUtf8(ansi) == p) paths.push_back(ansi);
        else fprintf(stderr, "XDND: left out a file whose name the code page cannot hold\n");
      }
      // With one of three names left out, the other two are delivered and the drop counts as
      // successful; with none left, the source is told it failed.
      if (!paths.empty()) {
        // Called with m_lock held, so the callback must not call Answer or Handle itself.
        m_deliver(m_x, m_y, std::move(paths));
        delivered = true;
      }
    } else {
      fprintf(stderr, "XDND: the dropped list could not be read: %s\n", m_receiver.Error().c_str());
    }
    Finish(delivered);
    return true;
  }
  if (ev.type != ClientMessage || ev.xclient.format != 32) return false;
  const XClientMessageEvent& c = ev.xclient;
  Atom type = c.message_type;
  if (type == m_enter) {
    Reset();
    // The top byte holds the version and bit 0 marks a longer type list: 0x05000001 means version
    // 5 with the types in a property.
    m_version = (int)((unsigned long)c.data.l[1] >> 24);
    if (m_version < 3) return true;  // too old a protocol: the drag is ignored
    m_source = (Window)c.data.l[0];
    m_target = c.window;
    if (c.data.l[1] & 1) {
      // More than three types: they are listed on the source window.
      Atom actual;
      int format;
      unsigned long count = 0, after;
      unsigned char* data = nullptr;
      // Reads at most 1024 atoms. Xlib hands format 32 items back as longs, which is why the data
      // is read as Atom.
      if (XGetWindowProperty(m_dpy, m_source, m_typeList, 0, 1024, False, XA_ATOM, &actual, &format, &count, &after,
                             &data) == Success &&
          data && actual == XA_ATOM && format == 32)
        for (unsigned long i = 0; i < count; ++i) m_offersUris |= ((Atom*)data)[i] == m_uriList;
      if (data) XFree(data);
    } else {
      for (int i = 2; i < 5; ++i) m_offersUris |= (Atom)c.data.l[i] == m_uriList;
    }
    return true;
  }
  if (type == m_position) {
    if (!m_source || (Window)c.data.l[0] != m_source) return true;
    m_target = c.window;
    m_x = (int)((unsigned long)c.data.l[2] >> 16 & 0xFFFF);
    m_y = (int)((unsigned long)c.data.l[2] & 0xFFFF);
    // Narrowing to 16 bits restores the sign: 0xFFF6 is first read as 65526 and becomes -10.
    m_x = (int16_t)m_x, m_y = (int16_t)m_y;  // root coordinates may be negative on some layouts
    unsigned serial = ++m_serial;
    if (!m_offersUris) {
      m_answered = serial;
      m_accepted = false;
      SendStatus(false);
      return true;
    }
    int x = m_x, y = m_y;
    // Released before asking, so m_ask may call Answer directly; the position was copied first
    // because the members may change from here on.
    g.unlock();
    m_ask(x, y, serial);
    return true;
  }
  if (type == m_leave) {
    if (m_source && (Window)c.data.l[0] == m_source) Reset();
    return true;
  }
  if (type == m_drop) {
    if (!m_source || (Window)c.data.l[0] != m_source) return true;
    m_dropTime = (Time)c.data.l[2];
    // If position 7 is the newest and only 6 has been answered, the drop is held until Answer(7)
    // starts it.
    if (m_answered != m_serial) m_dropPending = true;  // the last position is still being asked about
    else StartDrop();
    return true;
  }
  return false;
}
