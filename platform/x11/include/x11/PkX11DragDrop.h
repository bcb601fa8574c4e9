// Files dragged in from other clients (the XDND protocol, as target): our
// top-level windows are marked drop-aware; a drag that offers text/uri-list is
// accepted where a window accepts files, and a drop fetches the list and hands
// its local files, in the ANSI code page, to `deliver`. Events come on the
// display's event thread. Whether a point takes files is a question for the
// user-interface thread, so `ask` only starts it and Answer replies later
// (a drop that comes before the answer waits for it).
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "x11/PkX11Receiver.h"

class PkX11DragDrop {
 public:
  // ask(x, y, serial): find out whether a drop at the root position would be
  // taken and call Answer(serial, ...) (from any thread).
  // deliver(x, y, paths): the dropped files (called on the event thread).
  using Ask = std::function<void(int x, int y, unsigned serial)>;
  using Deliver = std::function<void(int x, int y, std::vector<std::string> paths)>;

  PkX11DragDrop(Display* dpy, Window helper, Ask ask, Deliver deliver);
  void Answer(unsigned serial, bool accept);

  void MakeAware(Window xw);
  // A client message or selection event: true when it was the drag's.
  bool Handle(const XEvent& ev);
  void SetLimit(size_t bytes) { m_receiver.SetLimit(bytes); }

 private:
  void SendStatus(bool accept);
  void Finish(bool accepted);
  void Reset();
  void StartDrop();

  Display* m_dpy;
  Ask m_ask;
  Deliver m_deliver;
  Atom m_aware, m_enter, m_position, m_status, m_leave, m_drop, m_finished, m_selection, m_typeList, m_copy,
      m_uriList;
  PkX11Receiver m_receiver;
  std::string m_host;

  Window m_source = 0;    // the drag in progress, 0 for none
  Window m_target = 0;    // our window it is over
  int m_version = 0;
  bool m_offersUris = false;
  bool m_accepted = false;
  int m_x = 0, m_y = 0;   // the last position, root coordinates
  unsigned m_serial = 0, m_answered = 0;  // positions asked about and answered
  bool m_dropPending = false;
  Time m_dropTime = CurrentTime;
  std::mutex m_lock;
};
