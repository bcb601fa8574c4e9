// The CLIPBOARD selection for the window system's CF_TEXT clipboard. As owner
// it offers the program's text as UTF8_STRING and STRING (and TARGETS), in
// pieces (INCR) when it is larger than one request may carry; as requestor it
// takes another client's text, preferring UTF8_STRING, incremental transfers
// included, up to a limit. Events come on the display's event thread; the
// window system calls SetText and ForeignText on its own thread.
#pragma once

#include <X11/Xlib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "x11/PkX11Receiver.h"

class PkX11Clipboard {
 public:
  static constexpr size_t kDefaultLimit = 64u << 20;

  // `window` is the display's own hidden window, selecting PropertyChangeMask.
  PkX11Clipboard(Display* dpy, Window window);

  // The program took the clipboard: its text in the ANSI code page, null for none.
  void SetText(const char* ansi);
  // Another client's text as ANSI: 1 with the text; 0 when its owner offers
  // none or the transfer failed (the reason goes to standard error); -1 when
  // we own the clipboard or nobody does.
  int ForeignText(std::string* ansi);
  void SetLimit(size_t bytes);
  // An event for the clipboard: true when it was handled.
  bool Handle(const XEvent& ev);

  // Text conversions of the STRING target (Latin-1).
  static std::string Utf8ToLatin1(const std::string& utf8);
  static std::string Latin1ToUtf8(const std::string& latin1);

 private:
  void Answer(const XSelectionRequestEvent& req);
  // Puts `data` of `type` on the requestor's property, in pieces when large.
  bool Put(Window requestor, Atom property, Atom type, const std::string& data);
  void SendNextPiece(Window requestor, Atom property);

  Display* m_dpy;
  Window m_window;
  Atom m_clipboard, m_targets, m_utf8, m_incr, m_multiple, m_timestamp;
  size_t m_chunk;  // the largest piece one property change carries

  std::mutex m_lock;
  std::condition_variable m_cv;
  bool m_owned = false;
  bool m_hasText = false;
  std::string m_utf8Text;
  Time m_ownedSince = CurrentTime;
  PkX11Receiver m_receiver;

  struct Outgoing {
    Atom type;
    std::string data;
    size_t offset = 0;
    bool finished = false;  // the last (empty) piece has been written
  };
  std::map<std::pair<Window, Atom>, Outgoing> m_outgoing;
};
