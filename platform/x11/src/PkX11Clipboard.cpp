#include "x11/PkX11Clipboard.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "win32/codepage.h"

namespace {

// The program's text ends lines with CR LF, X clients with LF.
std::string ToUnixLines(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
  return out;
}

std::string ToProgramLines(const std::string& s) {
  std::string out;
  out.reserve(s.size() + s.size() / 16);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
    out += s[i];
  }
  return out;
}

}  // namespace

PkX11Clipboard::PkX11Clipboard(Display* dpy, Window window)
    : m_dpy(dpy),
      m_window(window),
      m_clipboard(XInternAtom(dpy, "CLIPBOARD", False)),
      m_targets(XInternAtom(dpy, "TARGETS", False)),
      m_utf8(XInternAtom(dpy, "UTF8_STRING", False)),
      m_incr(XInternAtom(dpy, "INCR", False)),
      m_multiple(XInternAtom(dpy, "MULTIPLE", False)),
      m_timestamp(XInternAtom(dpy, "TIMESTAMP", False)),
      m_receiver(dpy, window, XInternAtom(dpy, "PK_CLIPBOARD", False), kDefaultLimit) {
  // One piece stays well inside the largest request the server takes.
  m_chunk = std::clamp<size_t>((size_t)XMaxRequestSize(dpy) * 4 - 1024, 4096, 256 * 1024);
}

void PkX11Clipboard::SetLimit(size_t bytes) {
  std::lock_guard<std::mutex> g(m_lock);
  m_receiver.SetLimit(bytes);
}

std::string PkX11Clipboard::Utf8ToLatin1(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    uint32_t cp = c;
    if (len == 2 && i + 1 < s.size()) cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
    else if (len > 2) cp = 0x100;  // beyond Latin-1 either way
    if (len > 1 && i + len > s.size()) cp = '?', len = 1;
    out += cp < 0x100 ? (char)cp : '?';
    i += len;
  }
  return out;
}

std::string PkX11Clipboard::Latin1ToUtf8(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += (char)c;
    } else {
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void PkX11Clipboard::SetText(const char* ansi) {
  std::lock_guard<std::mutex> g(m_lock);
  m_hasText = ansi != nullptr;
  m_utf8Text = ansi ? ToUnixLines(pkAnsiToUtf8(ansi)) : std::string();
  m_owned = true;
  XSetSelectionOwner(m_dpy, m_clipboard, m_window, CurrentTime);
  if (XGetSelectionOwner(m_dpy, m_clipboard) != m_window) {
    m_owned = false;
    fprintf(stderr, "X clipboard: could not take the CLIPBOARD selection\n");
  }
  XFlush(m_dpy);
}

int PkX11Clipboard::ForeignText(std::string* ansi) {
  Window owner = XGetSelectionOwner(m_dpy, m_clipboard);
  if (owner == None || owner == m_window) return -1;
  for (Atom target : {m_utf8, (Atom)XA_STRING}) {
    std::unique_lock<std::mutex> g(m_lock);
    m_receiver.Request(m_clipboard, target, CurrentTime);
    if (!m_cv.wait_for(g, std::chrono::seconds(3), [&] { return m_receiver.Finished(); })) {
      fprintf(stderr, "X clipboard: the owner did not answer in time\n");
      return 0;
    }
    if (m_receiver.GetState() == PkX11Receiver::State::Failed) {
      if (m_receiver.Error() == "refused") continue;  // try the next target
      fprintf(stderr, "X clipboard: %s\n", m_receiver.Error().c_str());
      return 0;
    }
    std::string text = m_receiver.Data();
    text.resize(strnlen(text.c_str(), text.size()));  // the program's text ends at a zero byte
    if (target == XA_STRING) text = Latin1ToUtf8(text);
    *ansi = ToProgramLines(pkUtf8ToAnsi(text));
    return 1;
  }
  fprintf(stderr, "X clipboard: the owner offers no text\n");
  return 0;
}

bool PkX11Clipboard::Put(Window requestor, Atom property, Atom type, const std::string& data) {
  if (data.size() <= m_chunk) {
    XChangeProperty(m_dpy, requestor, property, type, 8, PropModeReplace, (const unsigned char*)data.data(),
                    (int)data.size());
    return true;
  }
  // In pieces: the requestor deletes the property to ask for each next one.
  XSelectInput(m_dpy, requestor, PropertyChangeMask);
  long size = (long)std::min<size_t>(data.size(), 0x7FFFFFFF);
  XChangeProperty(m_dpy, requestor, property, m_incr, 32, PropModeReplace, (const unsigned char*)&size, 1);
  // A requestor that stops asking leaves its transfer behind: only the
  // latest few are kept.
  if (m_outgoing.size() >= 8 && !m_outgoing.count({requestor, property})) m_outgoing.erase(m_outgoing.begin());
  Outgoing& o = m_outgoing[{requestor, property}];
  o = Outgoing{type, data, 0, false};
  return true;
}

void PkX11Clipboard::SendNextPiece(Window requestor, Atom property) {
  auto it = m_outgoing.find({requestor, property});
  if (it == m_outgoing.end()) return;
  Outgoing& o = it->second;
  size_t n = std::min(m_chunk, o.data.size() - o.offset);
  XChangeProperty(m_dpy, requestor, property, o.type, 8, PropModeReplace,
                  (const unsigned char*)o.data.data() + o.offset, (int)n);
  o.offset += n;
  if (n == 0) {
    // The empty piece ends the transfer.
    XSelectInput(m_dpy, requestor, NoEventMask);
    m_outgoing.erase(it);
  }
  XFlush(m_dpy);
}

void PkX11Clipboard::Answer(const XSelectionRequestEvent& req) {
  XSelectionEvent ne{};
  ne.type = SelectionNotify;
  ne.display = m_dpy;
  ne.requestor = req.requestor;
  ne.selection = req.selection;
  ne.target = req.target;
  ne.time = req.time;
  Atom property = req.property == None ? req.target : req.property;  // obsolete requestors
  bool ok = false;
  if (m_owned) {
    if (req.target == m_targets) {
      std::vector<Atom> targets{m_targets, m_timestamp};
      if (m_hasText) targets.insert(targets.end(), {m_utf8, (Atom)XA_STRING});
      XChangeProperty(m_dpy, req.requestor, property, XA_ATOM, 32, PropModeReplace, (unsigned char*)targets.data(),
                      (int)targets.size());
      ok = true;
    } else if (req.target == m_timestamp) {
      long t = (long)m_ownedSince;
      XChangeProperty(m_dpy, req.requestor, property, XA_INTEGER, 32, PropModeReplace, (unsigned char*)&t, 1);
      ok = true;
    } else if (m_hasText && req.target == m_utf8) {
      ok = Put(req.requestor, property, m_utf8, m_utf8Text);
    } else if (m_hasText && req.target == XA_STRING) {
      ok = Put(req.requestor, property, XA_STRING, Utf8ToLatin1(m_utf8Text));
    }
  }
  ne.property = ok ? property : None;
  XSendEvent(m_dpy, req.requestor, False, NoEventMask, (XEvent*)&ne);
  XFlush(m_dpy);
}

bool PkX11Clipboard::Handle(const XEvent& ev) {
  std::lock_guard<std::mutex> g(m_lock);
  switch (ev.type) {
    case SelectionRequest:
      if (ev.xselectionrequest.owner != m_window || ev.xselectionrequest.selection != m_clipboard) return false;
      Answer(ev.xselectionrequest);
      return true;
    case SelectionClear:
      if (ev.xselectionclear.window != m_window || ev.xselectionclear.selection != m_clipboard) return false;
      m_owned = false;
      return true;
    case PropertyNotify:
      if (ev.xproperty.window != m_window) {
        if (ev.xproperty.state == PropertyDelete) SendNextPiece(ev.xproperty.window, ev.xproperty.atom);
        return m_outgoing.count({ev.xproperty.window, ev.xproperty.atom}) > 0;
      }
      [[fallthrough]];
    case SelectionNotify:
      if (m_receiver.Handle(ev)) {
        if (m_receiver.Finished()) m_cv.notify_all();
        return true;
      }
      return false;
  }
  return false;
}
