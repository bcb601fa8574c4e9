// One conversion of a selection asked of another client, as the requestor:
// the answer in a property of our window, either at once or in pieces
// (incremental transfers), never more than a limit. Events are fed on the
// display's event thread; the caller serialises access.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <string>

class PkX11Receiver {
 public:
  enum class State { Idle, Waiting, Incremental, Done, Failed };

  PkX11Receiver(Display* dpy, Window requestor, Atom property, size_t limit);

  // Asks the selection's owner to convert it to `target` (forgetting any earlier transfer).
  void Request(Atom selection, Atom target, Time time);
  // An event for our window: true when it belongs to this transfer.
  bool Handle(const XEvent& ev);
  void SetLimit(size_t limit) { m_limit = limit; }

  State GetState() const { return m_state; }
  bool Finished() const { return m_state == State::Done || m_state == State::Failed; }
  const std::string& Data() const { return m_data; }
  Atom Type() const { return m_type; }
  Atom Target() const { return m_target; }
  // Why the transfer failed ("refused" when the owner could not convert).
  const std::string& Error() const { return m_error; }

 private:
  // Reads and deletes the property; false when it is missing or too large.
  bool Take(bool* empty);
  void Fail(const std::string& why);

  Display* m_dpy;
  Window m_window;
  Atom m_property, m_incr;
  size_t m_limit;
  State m_state = State::Idle;
  Atom m_selection = 0, m_target = 0, m_type = 0;
  std::string m_data, m_error;
};
