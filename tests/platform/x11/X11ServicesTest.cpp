// The X11 back end's system services under a private Xvfb, against a second
// X client played by the test: the clipboard both ways (large texts in
// pieces), files dropped through XDND, monitors, work areas and resolution,
// and cursors from the program's resources.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PkXvfb.h"
#include "win32/codepage.h"
#include "win32/windows.h"
#include "x11/PkX11Cursors.h"
#include "x11/PkX11Display.h"

namespace {

// What DropProc took out of one WM_DROPFILES message. The names are bytes in the program's code
// page, the point is in client coordinates, and client holds DragQueryPoint's answer to whether
// the drop hit the client area.
struct Dropped {
  std::vector<std::string> files;
  POINT point{};
  BOOL client = FALSE;
};
// Filled while messages are dispatched on the test's thread. SetUp empties it, because the window
// procedure and this list are shared by the tests of the whole process.
std::vector<Dropped> g_drops;

LRESULT CALLBACK DropProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DROPFILES) {
    HDROP drop = (HDROP)wp;
    Dropped d;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      char name[1024];
      DragQueryFileA(drop, i, name, sizeof name);
      d.files.push_back(name);
    }
    d.client = DragQueryPoint(drop, &d.point);
    // Frees the drop handle, so the names and the point have to be copied out before this call.
    DragFinish(drop);
    g_drops.push_back(d);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// The other X client: a window of its own and a wait for the events it wants.
class Peer {
 public:
  // On failure dpy stays null and the constructor just returns; SetUp checks for that, while the
  // other methods use dpy unchecked. The closing XSync makes sure the window and its event
  // selection exist on the server before another client deals with them.
  explicit Peer(const std::string& display) {
    dpy = XOpenDisplay(display.c_str());
    if (!dpy) return;
    win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
    // Without this mask the peer would get no PropertyNotify events, and ReadClipboard could not
    // follow a transfer in pieces.
    XSelectInput(dpy, win, PropertyChangeMask);
    XSync(dpy, False);
  }
  // Closing the connection also destroys the window and gives up the selections it owned. A
  // running server thread still uses the connection, so StopOffering has to come first.
  ~Peer() {
    if (dpy) XCloseDisplay(dpy);
  }
  Atom A(const char* name) { return XInternAtom(dpy, name, False); }
  // Takes events off the queue until one satisfies want, and leaves that one in ev. Events that
  // want turns down are lost, so a caller that could meet two kinds must accept both in one call,
  // as DragSource::Drop does. Returns false once ms have passed with no match.
  bool Wait(XEvent* ev, const std::function<bool(const XEvent&)>& want, int ms = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      // XPending also flushes the output buffer, so requests made just before the wait do reach
      // the server.
      while (XPending(dpy)) {
        XNextEvent(dpy, ev);
        if (want(*ev)) return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      // In the fixture the program under test runs on this same thread; it could not answer the
      // peer if its messages were not dispatched here.
      if (idle) idle();
      pollfd p{ConnectionNumber(dpy), POLLIN, 0};
      // With idle set the sleep is at most 2 ms, so that the program's message loop keeps turning
      // even when nothing arrives for the peer.
      poll(&p, 1, (int)std::min<long>(left, idle ? 2 : 20));
    }
  }
  // Reads a property (8-bit data), deleting it.
  std::string Take(Window w, Atom prop, Atom* type) {
    std::string out;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 64 MiB are read at once. The server deletes the
    // property when it was read to its end, and in a transfer by pieces that deletion is the
    // signal for the owner to send more. A missing property gives null data and so an empty
    // string.
    XGetWindowProperty(dpy, w, prop, 0, 1 << 24, True, AnyPropertyType, type, &format, &n, &after, &data);
    if (data) {
      // Xlib hands over format 32 items as longs, whatever their size on the wire: three atoms
      // make 24 bytes where a long has 8. Callers therefore read such data back through a const
      // long pointer.
      out.assign((char*)data, n * (format == 32 ? sizeof(long) : format / 8));
      XFree(data);
    }
    return out;
  }
  // Converts CLIPBOARD to `target` as a requestor, following pieces (INCR).
  bool ReadClipboard(Atom target, std::string* out, bool* incremental) {
    Atom prop = A("PEER_DATA"), type;
    XConvertSelection(dpy, A("CLIPBOARD"), target, prop, win, CurrentTime);
    XEvent ev;
    if (!Wait(&ev, [](const XEvent& e) { return e.type == SelectionNotify; })) return false;
    // The owner refused the target, or the selection has no owner.
    if (ev.xselection.property == None) return false;
    *out = Take(win, prop, &type);
    *incremental = type == A("INCR");
    // For INCR the value read so far was a size hint and not text. Taking it has deleted the
    // property, which tells the owner to begin.
    if (!*incremental) return true;
    out->clear();
    for (;;) {
      // Taking a piece raises a PropertyNotify too, with the state PropertyDelete; the test for
      // PropertyNewValue skips those.
      if (!Wait(&ev, [&](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.atom == prop && e.xproperty.state == PropertyNewValue;
          }))
        return false;
      std::string piece = Take(win, prop, &type);
      // An empty piece marks the end of the transfer.
      if (piece.empty()) return true;
      *out += piece;
    }
  }
  // Owns CLIPBOARD on a thread and answers with `text` as `type` (in pieces
  // of `piece` bytes when `piece` is not 0); every other target is refused.
  void OfferClipboard(std::string text, Atom type, size_t piece) {
    // Ownership is settled before the thread starts, so a read made right after this method
    // returns finds this peer as the owner.
    XSetSelectionOwner(dpy, A("CLIPBOARD"), win, CurrentTime);
    XSync(dpy, False);
    // From here the thread works with dpy and asked without a lock, so the caller must leave both
    // alone until StopOffering has joined it.
    server = std::thread([this, text, type, piece] {
      XEvent ev;
      while (!stop) {
        // The short wait bounds how long it takes to notice stop while no request comes.
        if (!Wait(&ev, [](const XEvent& e) { return e.type == SelectionRequest; }, 50)) continue;
        XSelectionRequestEvent r = ev.xselectionrequest;
        asked.push_back(r.target);
        // The property starts as None, which means a refusal, and is filled in for the offered
        // target alone. A request for TARGETS is refused as well.
        XSelectionEvent n{SelectionNotify, 0, True, dpy, r.requestor, r.selection, r.target, None, r.time};
        if (r.target == type) {
          n.property = r.property;
          if (!piece) {
            XChangeProperty(dpy, r.requestor, r.property, type, 8, PropModeReplace, (const unsigned char*)text.data(),
                            (int)text.size());
          } else {
            // The requestor's deletions drive the pieces, so they are selected before the property
            // is written; otherwise the first one could be missed. Event masks are kept per
            // client, so the requestor's own mask is unaffected.
            XSelectInput(dpy, r.requestor, PropertyChangeMask);
            long size = (long)text.size();
            XChangeProperty(dpy, r.requestor, r.property, A("INCR"), 32, PropModeReplace, (unsigned char*)&size, 1);
          }
        }
        // Sent after the property is written, because the requestor reads it as soon as it gets
        // this event.
        XSendEvent(dpy, r.requestor, False, NoEventMask, (XEvent*)&n);
        XFlush(dpy);
        if (!piece || n.property == None) continue;
        // A round waits for the requestor to delete the last value, the first being the INCR hint,
        // and then writes the next piece. 700003 bytes in pieces of 65536 make ten full pieces,
        // one of 44643, and an empty one that ends the transfer.
        for (size_t at = 0;; at += piece) {
          // A requestor that stops deleting lets this wait run out after 3 seconds; the thread
          // then drops the transfer and goes back to serving requests.
          if (!Wait(&ev, [&](const XEvent& e) {
                return e.type == PropertyNotify && e.xproperty.window == r.requestor && e.xproperty.atom == r.property &&
                       e.xproperty.state == PropertyDelete;
              }))
            break;
          size_t n8 = at < text.size() ? std::min(piece, text.size() - at) : 0;
          // On the closing round at may lie past the end, 720896 in the example of 700003 bytes,
          // so the pointer is held to the end of the text.
          XChangeProperty(dpy, r.requestor, r.property, type, 8, PropModeReplace,
                          (const unsigned char*)text.data() + std::min(at, text.size()), (int)n8);
          XFlush(dpy);
          if (n8 == 0) break;
        }
      }
    });
  }
  // Does no harm when nothing was offered, as in TearDown. The flag is not reset, so a Peer can
  // offer once; the tests make a new one for another offer.
  void StopOffering() {
    stop = true;
    if (server.joinable()) server.join();
  }

  Display* dpy = nullptr;
  // Serves as requestor window, as selection owner and as the source of a drag.
  Window win = 0;
  // Run while waiting on the thread that waits (the program's message loop).
  std::function<void()> idle;
  std::thread server;
  std::atomic<bool> stop{false};
  // Targets in the order they were requested, refused ones included. Read it after StopOffering.
  std::vector<Atom> asked;
};

// Gives a test its own server, with the program's display and the peer as two separate connections
// to it. Both are driven from the test's thread, so whoever waits must also dispatch the program's
// messages, through Pump or the peer's idle.
class X11Services : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb.Started()) GTEST_SKIP() << "needs Xvfb: " << xvfb.Error();
    display = PkX11Display::Open(xvfb.Display().c_str());
    ASSERT_TRUE(display);
    // Has to come before the window is created, so that the window is made on this display.
    pkSetDisplay(display.get());
    // A class name can be registered once per process, while SetUp runs for each test; the static
    // keeps the first result.
    static bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DropProc;
      wc.lpszClassName = "X11ServicesTest";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    hwnd = CreateWindowExA(0, "X11ServicesTest", "services", WS_OVERLAPPEDWINDOW, 200, 100, 400, 300, nullptr,
                           nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    g_drops.clear();
    peer = std::make_unique<Peer>(xvfb.Display());
    ASSERT_TRUE(peer->dpy);
    peer->idle = [] {
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    };
    Pump();
  }
  // Runs after a skipped or failed SetUp too, hence the null checks. The peer goes first, its
  // thread before its connection, and the window is destroyed before the display is closed.
  void TearDown() override {
    if (peer) peer->StopOffering();
    peer.reset();
    if (hwnd) DestroyWindow(hwnd);
    display.reset();
  }
  // Keeps going for the whole time instead of stopping at an empty queue, since what another
  // client sends arrives through the server with a delay.
  void Pump(int ms = 50) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      if (display) display->Sync();
      MSG m;
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
  }
  // Takes text in the program's code page. An assertion that fails here leaves this helper but not
  // the test that called it.
  void SetText(const std::string& ansi) {
    ASSERT_TRUE(OpenClipboard(hwnd));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, ansi.size() + 1);
    memcpy(GlobalLock(h), ansi.c_str(), ansi.size() + 1);
    GlobalUnlock(h);
    // Once this succeeds the clipboard owns the memory, so it is not freed here.
    ASSERT_TRUE(SetClipboardData(CF_TEXT, h));
    CloseClipboard();
    display->Sync();
  }
  // CF_TEXT as the program reads it; "(none)" when there is none.
  std::string GetText() {
    EXPECT_TRUE(OpenClipboard(hwnd));
    HANDLE h = GetClipboardData(CF_TEXT);
    std::string out = "(none)";
    // The text is copied while the clipboard is open, because the handle belongs to the clipboard.
    if (h) out = (const char*)GlobalLock(h), GlobalUnlock(h);
    CloseClipboard();
    return out;
  }

  // Declared first and so destroyed last: the server outlives both connections to it.
  PkXvfb xvfb;
  std::unique_ptr<PkX11Display> display;
  std::unique_ptr<Peer> peer;
  HWND hwnd = nullptr;
};

TEST_F(X11Services, ProgramTextReachesOtherClients) {
  SetText("\xd6\xd0\xce\xc4 caf\xa8\xa6\r\nline two");  // GBK: Chinese, e with acute, a CR LF line end
  std::string got;
  bool incremental;
  ASSERT_TRUE(peer->ReadClipboard(peer->A("UTF8_STRING"), &got, &incremental));
  EXPECT_EQ(got, "\xe4\xb8\xad\xe6\x96\x87 caf\xc3\xa9\nline two");
  EXPECT_FALSE(incremental);
  ASSERT_TRUE(peer->ReadClipboard(XA_STRING, &got, &incremental));
  // Latin-1 has no Chinese, so two characters become two question marks, while the e with acute
  // becomes the single byte E9.
  EXPECT_EQ(got, "?? caf\xe9\nline two");
  ASSERT_TRUE(peer->ReadClipboard(peer->A("TARGETS"), &got, &incremental));
  // TARGETS is a list of atoms in format 32, which Take returned as longs.
  std::vector<Atom> targets((const long*)got.data(), (const long*)(got.data() + got.size()));
  EXPECT_NE(std::find(targets.begin(), targets.end(), peer->A("UTF8_STRING")), targets.end());
  EXPECT_NE(std::find(targets.begin(), targets.end(), (Atom)XA_STRING), targets.end());
  EXPECT_FALSE(peer->ReadClipboard(peer->A("image/png"), &got, &incremental)) << "no such target";

  // Three megabytes go in pieces.
  std::string big;
  for (int i = 0; big.size() < (3u << 20); ++i) big += "line " + std::to_string(i) + "\r\n";
  SetText(big);
  ASSERT_TRUE(peer->ReadClipboard(peer->A("UTF8_STRING"), &got, &incremental));
  EXPECT_TRUE(incremental);
  std::string unix;
  for (char c : big)
    if (c != '\r') unix += c;
  // The sizes are compared first and the texts as a plain truth value, so a failure does not print
  // megabytes.
  EXPECT_EQ(got.size(), unix.size());
  EXPECT_TRUE(got == unix);
  // The program's own reading still comes from its own clipboard.
  EXPECT_EQ(GetText(), big);
}

TEST_F(X11Services, OtherClientsTextReachesTheProgram) {
  // Gives the program text of its own first; a read that wrongly fell back on it would return
  // "old" instead of the expected text or "(none)".
  SetText("old");
  struct Case {
    const char* what;
    std::string text;
    const char* type;
    size_t piece;
    std::string expect;
  } cases[] = {
      {"UTF-8", "\xe4\xb8\xad\xe6\x96\x87\nnext", "UTF8_STRING", 0, "\xd6\xd0\xce\xc4\r\nnext"},
      {"Latin-1 only", "plain text", "STRING", 0, "plain text"},
      {"in pieces", std::string(700000, 'x') + "\xe4\xb8\xad", "UTF8_STRING", 65536, std::string(700000, 'x') + "\xd6\xd0"},
      {"offering no text", "", "image/png", 0, "(none)"},
  };
  for (const Case& c : cases) {
    auto other = std::make_unique<Peer>(xvfb.Display());
    other->OfferClipboard(c.text, c.type == std::string("STRING") ? XA_STRING : other->A(c.type), c.piece);
    // This call does not return to the test until the program has its answer, which is why the
    // other client serves from a thread.
    std::string got = GetText();
    other->StopOffering();
    EXPECT_EQ(got.size(), c.expect.size()) << c.what;
    EXPECT_TRUE(got == c.expect) << c.what;
    EXPECT_FALSE(other->asked.empty()) << c.what;
    // Holds for the Latin-1 case too: there UTF8_STRING is refused before STRING is asked for.
    EXPECT_EQ(other->asked[0], other->A("UTF8_STRING")) << c.what << ": UTF-8 is asked first";
  }
  // Taking the clipboard back makes it the program's again.
  SetText("mine");
  EXPECT_EQ(GetText(), "mine");
}

TEST_F(X11Services, OversizedForeignTextFailsClearly) {
  display->SetTransferLimit(100000);
  // The first case breaks the limit with a single property. In the second no piece does: three
  // make 98304 bytes and the fourth brings the sum to 131072, so the transfer as a whole has to be
  // measured.
  struct Case {
    size_t size, piece;
  } cases[] = {{200000, 0}, {200000, 32768}};
  for (const Case& c : cases) {
    auto other = std::make_unique<Peer>(xvfb.Display());
    other->OfferClipboard(std::string(c.size, 'y'), other->A("UTF8_STRING"), c.piece);
    ASSERT_TRUE(OpenClipboard(hwnd));
    // Text over the limit counts as no text; it is not cut to fit.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << c.piece;
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << c.piece;
    CloseClipboard();
    other->StopOffering();
  }
}

// The test plays a file manager dragging onto the program's window.
class DragSource {
 public:
  // Owns XdndSelection from the start, because the target fetches the dropped list by converting
  // that selection. The Peer is held by reference and must outlive this object.
  DragSource(Peer& p, Window target) : peer(p), target(target) {
    XSetSelectionOwner(peer.dpy, peer.A("XdndSelection"), peer.win, CurrentTime);
  }
  void Send(const char* type, long l1, long l2, long l3, long l4) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = target;
    ev.xclient.message_type = peer.A(type);
    ev.xclient.format = 32;
    // The XDND messages sent here carry the source window in the first word, which is where the
    // target sends its answers.
    ev.xclient.data.l[0] = (long)peer.win;
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    ev.xclient.data.l[3] = l3;
    ev.xclient.data.l[4] = l4;
    XSendEvent(peer.dpy, target, False, NoEventMask, &ev);
    XFlush(peer.dpy);
  }
  // Up to three types travel in the message itself. With more, the whole list goes into a property
  // on the source window, written before the message that refers to it, and the three words stay
  // zero.
  void Enter(const std::vector<const char*>& types) {
    long words[3] = {0, 0, 0};
    if (types.size() > 3) {
      std::vector<Atom> list;
      for (const char* t : types) list.push_back(peer.A(t));
      XChangeProperty(peer.dpy, peer.win, peer.A("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                      (unsigned char*)list.data(), (int)list.size());
    } else {
      for (size_t i = 0; i < types.size(); ++i) words[i] = (long)peer.A(types[i]);
    }
    // The top byte is the XDND version, 5, and bit 0 says that the list is in the property: four
    // types give 0x05000001, two give 0x05000000.
    Send("XdndEnter", (5L << 24) | (types.size() > 3 ? 1 : 0), words[0], words[1], words[2]);
  }
  // The target's answer to a position: -1 when none came.
  int Position(int x, int y) {
    // Root coordinates, x in the high 16 bits and y in the low ones: 300, 200 becomes 0x012C00C8.
    Send("XdndPosition", 0, ((long)x << 16) | y, CurrentTime, (long)peer.A("XdndActionCopy"));
    XEvent ev;
    if (!peer.Wait(&ev, [&](const XEvent& e) {
          return e.type == ClientMessage && e.xclient.message_type == peer.A("XdndStatus");
        }))
      return -1;
    return (int)(ev.xclient.data.l[1] & 1);
  }
  // Drops, serves the list and returns XdndFinished's "accepted" (-1: no answer).
  int Drop(const std::string& uriList) {
    Send("XdndDrop", 0, CurrentTime, 0, 0);
    XEvent ev;
    auto finished = [&](const XEvent& e) {
      return e.type == ClientMessage && e.xclient.message_type == peer.A("XdndFinished");
    };
    // A target that refuses may answer XdndFinished without asking for the data. Both events are
    // accepted here, since Wait would otherwise throw that answer away.
    if (!peer.Wait(&ev, [&](const XEvent& e) { return e.type == SelectionRequest || finished(e); })) return -1;
    if (ev.type == SelectionRequest) {
      XSelectionRequestEvent r = ev.xselectionrequest;
      XSelectionEvent n{SelectionNotify, 0, True, peer.dpy, r.requestor, r.selection, r.target, r.property, r.time};
      if (r.target == peer.A("text/uri-list"))
        XChangeProperty(peer.dpy, r.requestor, r.property, r.target, 8, PropModeReplace,
                        (const unsigned char*)uriList.data(), (int)uriList.size());
      else
        n.property = None;
      XSendEvent(peer.dpy, r.requestor, False, NoEventMask, (XEvent*)&n);
      XFlush(peer.dpy);
      if (!peer.Wait(&ev, finished)) return -1;
    }
    return (int)(ev.xclient.data.l[1] & 1);
  }

 private:
  Peer& peer;
  Window target;
};

TEST_F(X11Services, FilesDroppedFromAFileManagerArriveAsDropFiles) {
  Window xw = display->XWindowOf(hwnd);
  Atom type;
  // Take deletes what it reads, so the mark is gone afterwards. The drags below still work,
  // because DragSource sends to the window without looking for it.
  std::string aware = peer->Take(xw, peer->A("XdndAware"), &type);
  ASSERT_FALSE(aware.empty()) << "the window is marked drop-aware";
  EXPECT_EQ(*(const long*)aware.data(), 5);

  POINT at{60, 40};
  // XDND positions are in root coordinates. The drop below must come back as 60, 40, converted to
  // the client area again.
  ClientToScreen(hwnd, &at);
  // A window that has not asked for files refuses the drag.
  {
    DragSource src(*peer, xw);
    src.Enter({"text/uri-list"});
    EXPECT_EQ(src.Position(at.x, at.y), 0);
    // Dropping in spite of the refusal must still be answered, with "not accepted", and must not
    // reach DropProc.
    EXPECT_EQ(src.Drop("file:///tmp/a.png\r\n"), 0);
    Pump();
    EXPECT_TRUE(g_drops.empty());
  }
  DragAcceptFiles(hwnd, TRUE);
  {
    DragSource src(*peer, xw);
    src.Enter({"text/uri-list", "text/plain"});
    EXPECT_EQ(src.Position(at.x, at.y), 1);
    // A name the code page cannot hold (an emoji) is left out rather than
    // handed on as a different name.
    EXPECT_EQ(src.Drop("file:///home/u/page%201.png\r\nhttp://example.com/x.png\r\n"
                       "file:///home/u/%F0%9F%98%80.png\r\nfile:///home/u/%E4%B8%AD%E6%96%87.cpt\r\n"),
              1);
    Pump();
    ASSERT_EQ(g_drops.size(), 1u);
    EXPECT_EQ(g_drops[0].files, (std::vector<std::string>{"/home/u/page 1.png", "/home/u/\xd6\xd0\xce\xc4.cpt"}));
    EXPECT_EQ(g_drops[0].point.x, 60);
    EXPECT_EQ(g_drops[0].point.y, 40);
    EXPECT_TRUE(g_drops[0].client);
  }
  // Bad offers: no list of files among the types (four types, listed on the
  // source window), or a list holding no local file.
  g_drops.clear();
  {
    DragSource src(*peer, xw);
    src.Enter({"text/plain", "UTF8_STRING", "STRING", "TEXT"});
    EXPECT_EQ(src.Position(at.x, at.y), 0);
    EXPECT_EQ(src.Drop("file:///tmp/a.png"), 0);
  }
  {
    DragSource src(*peer, xw);
    src.Enter({"text/plain", "UTF8_STRING", "STRING", "text/uri-list"});
    EXPECT_EQ(src.Position(at.x, at.y), 1);
    // The explicit length keeps the zero byte inside the list; built from the literal alone, the
    // string would end after the first line.
    EXPECT_EQ(src.Drop(std::string("file:///bad%zz\r\n\0\xff\xfe garbage\nftp://x/y\n", 30)), 0);
  }
  Pump();
  EXPECT_TRUE(g_drops.empty());
}

TEST_F(X11Services, MonitorsWorkAreaAndResolutionFollowTheServer) {
  // One screen at first: the whole of it, work area included.
  MONITORINFO mi{sizeof mi};
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint({5, 5}, MONITOR_DEFAULTTONULL), &mi));
  RECT screen{0, 0, 1920, 1080};
  EXPECT_TRUE(EqualRect(&mi.rcMonitor, &screen));
  EXPECT_TRUE(EqualRect(&mi.rcWork, &screen));
  EXPECT_EQ(GetDeviceCaps(GetDC(nullptr), LOGPIXELSX), 96);

  // Two monitors side by side, the right one primary; a panel along the top.
  Window root = DefaultRootWindow(peer->dpy);
  // The right one takes over the screen's output (made primary), so the
  // server's own monitor goes; the left one has no output of its own.
  int n = 0;
  XRRMonitorInfo* existing = XRRGetMonitors(peer->dpy, root, False, &n);
  ASSERT_EQ(n, 1);
  ASSERT_GE(existing[0].noutput, 1);
  RROutput output = existing[0].outputs[0];
  XRRFreeMonitors(existing);
  XRRSetOutputPrimary(peer->dpy, root, output);
  XRRMonitorInfo* left = XRRAllocateMonitor(peer->dpy, 0);
  left->name = peer->A("LEFT");
  left->x = 0, left->y = 0, left->width = 960, left->height = 1080, left->mwidth = 250, left->mheight = 280;
  XRRMonitorInfo* right = XRRAllocateMonitor(peer->dpy, 1);
  right->outputs[0] = output;
  right->name = peer->A("RIGHT");
  right->primary = True;
  right->x = 960, right->y = 0, right->width = 960, right->height = 1080, right->mwidth = 250, right->mheight = 280;
  XRRSetMonitor(peer->dpy, root, left);
  XRRSetMonitor(peer->dpy, root, right);
  XFree(left);
  XFree(right);
  // Position and size, not edges: 30 plus 1050 puts the bottom at 1080. Cut to the two monitors
  // this gives the work areas expected below.
  long area[4] = {0, 30, 1920, 1050};
  XChangeProperty(peer->dpy, root, peer->A("_NET_WORKAREA"), XA_CARDINAL, 32, PropModeReplace, (unsigned char*)area,
                  4);
  const char* resources = "Xft.antialias:\t1\nXft.dpi:\t144\n";
  XChangeProperty(peer->dpy, root, peer->A("RESOURCE_MANAGER"), XA_STRING, 8, PropModeReplace,
                  (const unsigned char*)resources, (int)strlen(resources));
  XSync(peer->dpy, False);
  Pump(200);

  RECT leftRect{0, 0, 960, 1080}, rightRect{960, 0, 1920, 1080};
  RECT leftWork{0, 30, 960, 1080}, rightWork{960, 30, 1920, 1080};
  HMONITOR primary = MonitorFromPoint({5000, 5000}, MONITOR_DEFAULTTOPRIMARY);  // off every monitor
  HMONITOR l = MonitorFromPoint({100, 500}, MONITOR_DEFAULTTONULL);
  ASSERT_TRUE(GetMonitorInfoA(l, &mi));
  EXPECT_TRUE(EqualRect(&mi.rcMonitor, &leftRect));
  EXPECT_TRUE(EqualRect(&mi.rcWork, &leftWork));
  EXPECT_FALSE(mi.dwFlags & MONITORINFOF_PRIMARY);
  ASSERT_TRUE(GetMonitorInfoA(primary, &mi));
  EXPECT_TRUE(EqualRect(&mi.rcMonitor, &rightRect));
  EXPECT_TRUE(mi.dwFlags & MONITORINFOF_PRIMARY);
  EXPECT_TRUE(EqualRect(&mi.rcWork, &rightWork));
  // The program's window (x 200..600) lies on the left monitor.
  EXPECT_EQ(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONULL), l);
  RECT work;
  // SPI_GETWORKAREA reports the primary monitor, here the right one, although the window lies on
  // the left.
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_TRUE(EqualRect(&work, &rightWork));
  int count = 0;
  // The comma expression counts the monitor and then returns TRUE, without which the enumeration
  // would stop at the first.
  EnumDisplayMonitors(nullptr, nullptr, [](HMONITOR, HDC, LPRECT, LPARAM c) { return ++*(int*)c, TRUE; }, (LPARAM)&count);
  EXPECT_EQ(count, 2);
  HDC dc = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
  ReleaseDC(nullptr, dc);

  // Closing the display makes the screen the headless one again.
  display.reset();
  dc = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  ReleaseDC(nullptr, dc);
}

TEST_F(X11Services, ResourceCursorsKeepTheirImageAndHotSpot) {
  HCURSOR res = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(301));
  ASSERT_TRUE(res);
  ICONINFO ii{};
  ASSERT_TRUE(GetIconInfo(res, &ii));
  PkX11Cursors::Image img;
  ASSERT_TRUE(PkX11Cursors::ImageOf(res, &img));
  EXPECT_EQ(img.hotX, (int)ii.xHotspot);
  EXPECT_EQ(img.hotY, (int)ii.yHotspot);
  // GetIconInfo made copies of both bitmaps, and the caller has to delete them.
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);

  int fixesEvent, fixesError;
  ASSERT_TRUE(XFixesQueryExtension(peer->dpy, &fixesEvent, &fixesError));
  POINT in{100, 100};
  ClientToScreen(hwnd, &in);
  // The server shows the cursor of the window under the pointer, so the pointer is moved over the
  // program's window before its cursor is looked at.
  XWarpPointer(peer->dpy, None, DefaultRootWindow(peer->dpy), 0, 0, 0, 0, in.x, in.y);
  XSync(peer->dpy, False);
  SetCursor(res);
  Pump();
  XFixesCursorImage* shown = XFixesGetCursorImage(peer->dpy);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width, img.width);
  EXPECT_EQ(shown->height, img.height);
  EXPECT_EQ(shown->xhot, img.hotX);
  EXPECT_EQ(shown->yhot, img.hotY);
  int differ = 0, opaque = 0;
  for (int i = 0; i < img.width * img.height; ++i) {
    // The pixels come as longs with the 32-bit ARGB value in the low half where a long has 64
    // bits, hence the cast before comparing.
    differ += (uint32_t)shown->pixels[i] != img.argb[i];
    opaque += (img.argb[i] >> 24) != 0;
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(opaque, 0);
  EXPECT_LT(opaque, img.width * img.height) << "the mask leaves part of it clear";
  XFree(shown);
  // No cursor: an invisible one.
  SetCursor(nullptr);
  Pump();
  shown = XFixesGetCursorImage(peer->dpy);
  ASSERT_TRUE(shown);
  int visible = 0;
  // The top byte is alpha; a cursor of whatever size is invisible when it is zero throughout.
  for (int i = 0; i < shown->width * shown->height; ++i) visible += (shown->pixels[i] >> 24) != 0;
  EXPECT_EQ(visible, 0);
  XFree(shown);
}

TEST(X11Start, OpensTheDisplayNamedByTheEnvironmentElseRunsHeadless) {
  PkXvfb xvfb;
  if (!xvfb.Started()) GTEST_SKIP() << "needs Xvfb: " << xvfb.Error();
  const char* before = getenv("DISPLAY");
  // Copied because changing the environment may invalidate the pointer; later on, before serves
  // just to tell whether the variable was set.
  std::string saved = before ? before : "";
  unsetenv("DISPLAY");
  EXPECT_EQ(PkX11Display::StartIfPresent(), nullptr);
  EXPECT_EQ(pkGetDisplay(), nullptr);
  // The tablet driver's module is there either way.
  HMODULE wintab = LoadLibraryA("WINTAB32");
  ASSERT_TRUE(wintab);
  EXPECT_TRUE(GetProcAddress(wintab, "WTInfoA"));
  FreeLibrary(wintab);
  setenv("DISPLAY", xvfb.Display().c_str(), 1);
  {
    // Owned by this block, so that leaving it closes the display and the check after it sees none.
    std::unique_ptr<PkX11Display> d = PkX11Display::StartIfPresent();
    ASSERT_TRUE(d);
    EXPECT_EQ(pkGetDisplay(), d.get());
  }
  EXPECT_EQ(pkGetDisplay(), nullptr) << "closing it leaves the window system headless";
  setenv("DISPLAY", ":999999", 1);  // no such server
  // A display that is named but cannot be reached ends like an unset variable: a null result, with
  // no display opened.
  EXPECT_EQ(PkX11Display::StartIfPresent(), nullptr);
  if (before) setenv("DISPLAY", saved.c_str(), 1);
  else unsetenv("DISPLAY");
}

}  // namespace
