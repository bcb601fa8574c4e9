// TCP sockets over POSIX, IPv4 and IPv6, with TLS (OpenSSL) on request. Every
// connect, accept, receive and send has a time-out (PKiSetDefaultTimeouts, or
// per socket); running out of time records 0x81010006 and fails. Above the
// per-wait time-outs, a thread may set a deadline that every wait of its
// sockets ends at (PKiDeadlineScope: 0x81010009) and an abort signal that ends
// them at once from another thread (PKiAbortScope: 0x81010008). Sends never
// raise SIGPIPE.
#pragma once

#include <atomic>
#include <chrono>

#include "PKiStream.h"
#include "PKiString.h"

class PKiHostEntry;

// A socket address: its own copy of the system's bytes and their length.
class PKiSocketAddress : public PKiObject {
 public:
  PKiSocketAddress(const void* bytes, uint32_t length);
  virtual const uint8_t* Bytes() const { return m_bytes; }
  virtual uint32_t Length() const { return m_nLength; }
  int Family() const;

 private:
  uint8_t m_bytes[128] = {};
  uint32_t m_nLength = 0;
};

// Time-outs in milliseconds of the sockets made from now on; 0 waits without
// limit. ioMs bounds every single wait: it is the idle limit of a transfer.
// headMs is the deadline of a whole HTTP response head and of a whole FTP
// reply, however the server trickles it; the connect and the TLS handshake
// before a response head share its deadline (an FTP connection's connect,
// greeting, AUTH TLS and handshake share one), and no handshake lasts longer
// than headMs anywhere. The first values come from PK_NET_TIMEOUTS_MS ("connect,io,head") when
// the environment sets it, else from the defaults below.
struct PKiTimeouts {
  int connectMs = 30000;
  int ioMs = 60000;
  int headMs = 60000;
  // A response body ends by headMs after its head plus a second for every
  // minBodyRate bytes that came so far: a body that comes slower on average
  // than this many bytes a second is out of time (0x81010009), however the
  // server paces it; one that comes faster runs as long as it lasts.
  int minBodyRate = 1024;
};
void PKiSetDefaultTimeouts(const PKiTimeouts& timeouts);
PKiTimeouts PKiDefaultTimeouts();

// A one-shot signal that ends every socket wait of the threads that run under
// it (PKiAbortScope) at once, from any thread: the user's cancel.
class PKiAbortSignal : public PKiObject {
 public:
  PKiAbortSignal();
  ~PKiAbortSignal() override;
  void Fire();
  bool Fired() const { return m_bFired.load(); }
  // A descriptor that polls readable once fired; -1 when none could be made.
  int Descriptor() const { return m_fd; }

 private:
  std::atomic<bool> m_bFired{false};
  int m_fd = -1;
};

// The calling thread's socket waits end when signal fires, while the scope
// lives (retained; NULL lifts an outer scope's signal).
class PKiAbortScope {
 public:
  explicit PKiAbortScope(PKiAbortSignal* signal);
  ~PKiAbortScope();
  PKiAbortScope(const PKiAbortScope&) = delete;
  PKiAbortScope& operator=(const PKiAbortScope&) = delete;

 private:
  PKiAbortSignal* m_pPrevious;
  PKiAbortSignal* m_pSignal;
};
// The signal of the calling thread's innermost scope, or NULL.
PKiAbortSignal* PKiCurrentAbortSignal();
// True (0x81010008 recorded) when the calling thread's signal has fired.
bool PKiAbortRequested();

// The calling thread's socket waits end ms from now (0x81010009), while the
// scope lives; an outer deadline that comes sooner stays. ms <= 0 sets none.
class PKiDeadlineScope {
 public:
  explicit PKiDeadlineScope(int ms);
  // Ends the waits at until, also when that has passed already (they then
  // fail at once).
  explicit PKiDeadlineScope(std::chrono::steady_clock::time_point until);
  ~PKiDeadlineScope();
  PKiDeadlineScope(const PKiDeadlineScope&) = delete;
  PKiDeadlineScope& operator=(const PKiDeadlineScope&) = delete;

 private:
  bool m_bHadDeadline;
  std::chrono::steady_clock::time_point m_previous;
};

// TLS trust: the system's store, and the certificate authorities of one more
// PEM file when set here or by PK_NET_CA_FILE (for test servers and private
// services; the system store stays on). An empty path drops the extra file.
void PKiSetExtraCAFile(const PKiString& path);

class PKiSocketImpl;

class PKiSocket : public PKiObject {
 public:
  enum { kNormal = 0, kNone = 1 };
  // kNormal makes a platform implementation without a system socket yet; kNone
  // makes none: every operation then fails with -1.
  explicit PKiSocket(int mode = kNormal);
  // Over an accepted implementation (retained).
  explicit PKiSocket(PKiSocketImpl* impl);
  ~PKiSocket() override;

  virtual int Connect(const PKiString& host, int port);
  // Resolves and tries every address in turn; none connects: 0x81010001 (or
  // 0x81010006 when one ran out of time), -1.
  virtual int ConnectTo(const PKiString& host, const PKiString& port);
  // direction: 0 receiving, 1 sending, 2 both. A socket that is not connected is closed (0).
  virtual int Shutdown(int direction);
  virtual int Close();
  virtual int Receive(void* dst, uint32_t n, uint32_t* count, int flags);
  virtual int Send(const void* src, uint32_t n, uint32_t* count, int flags);
  // A socket stream in a 1024-byte buffered stream, both autoreleased.
  virtual PKiStream* OpenStream();
  virtual PKiSocketAddress* LocalAddress() const;
  // The connected peer's address, autoreleased; NULL when not connected.
  virtual PKiSocketAddress* PeerAddress() const;
  // A new autoreleased socket over an accepted implementation.
  virtual PKiSocket* Adopt(PKiSocketImpl* impl);

  // True when bytes are waiting to be received right now.
  bool HasPendingData() const;
  // Turns the connected socket into a TLS client of host: the certificate is
  // checked against the trust store and host (0x81020002 untrusted, 0x81020003
  // another name, 0x81020004 expired, 0x81020001 other failures; -1). With
  // reuse, the TLS session of that socket is offered again (FTP data channels).
  virtual int StartTLS(const PKiString& host, const PKiSocket* reuse = nullptr);
  bool IsTLS() const;

  void SetTimeouts(const PKiTimeouts& timeouts);
  PKiTimeouts Timeouts() const;
  bool IsOpen() const;

 protected:
  PKiSocketImpl* m_pImpl;  // owned; NULL in mode kNone or when it could not be made
};

class PKiServerSocket : public PKiSocket {
 public:
  PKiServerSocket() : PKiSocket(kNormal) {}
  // Binds to the first resolved address that takes it; an empty host is any address.
  virtual int Bind(const PKiString& host, const PKiString& port);
  // Port 0 lets the system choose.
  virtual int BindPort(const PKiString& host, int port);
  virtual int Listen(int backlog);
  // The next connection as an autoreleased socket; NULL on failure or time-out.
  virtual PKiSocket* Accept();
};

// The platform side of a socket: nine operations in the order connect, bind,
// listen, accept, shutdown, close, receive, send and local address, then the
// peer address, the readiness probe and the time-outs.
class PKiSocketImpl : public PKiObject {
 public:
  // A new system socket of the entry's family connected to its address; -1 on failure.
  virtual int Connect(const PKiHostEntry* entry) = 0;
  virtual int Bind(const PKiHostEntry* entry) = 0;
  virtual int Listen(int backlog) = 0;
  // A new implementation over the accepted connection in *out (the caller's reference).
  virtual int Accept(PKiSocketImpl** out) = 0;
  virtual int Shutdown(int direction) = 0;
  virtual int Close() = 0;
  virtual int Receive(void* dst, uint32_t n, uint32_t* count, int flags) = 0;
  virtual int Send(const void* src, uint32_t n, uint32_t* count, int flags) = 0;
  // The local address into area; *length in: its size, out: the address's. -1 without socket.
  virtual int LocalAddress(void* area, uint32_t* length) const = 0;
  virtual int PeerAddress(void* area, uint32_t* length) const = 0;
  virtual bool HasPendingData() const = 0;
  // True when the last failed Connect ran out of time.
  virtual bool ConnectTimedOut() const = 0;
  virtual void SetTimeouts(const PKiTimeouts& timeouts) = 0;
  virtual PKiTimeouts Timeouts() const = 0;
  virtual bool IsOpen() const = 0;
  // TLS over the connection (see PKiSocket::StartTLS); the platform's alone does it.
  virtual int StartTLS(const PKiString& host, const PKiSocketImpl* reuse);
  virtual bool IsTLS() const { return false; }
};

// What makes the implementation of every new socket in mode kNormal: the
// platform's by default. A test or fuzz target sets its own (NULL restores).
using PKiSocketImplFactory = PKiSocketImpl* (*)();
void PKiSetSocketImplFactory(PKiSocketImplFactory factory);

// A socket over a POSIX descriptor (none until a connect, bind or accept
// makes one). The descriptor is non-blocking: every wait is a poll bounded by
// the time-outs. Destroying it closes the socket.
class PKiSocketWinImpl : public PKiSocketImpl {
 public:
  PKiSocketWinImpl();
  // Over an accepted descriptor, with the listener's time-outs.
  PKiSocketWinImpl(int fd, const PKiTimeouts& timeouts);
  ~PKiSocketWinImpl() override;
  int Connect(const PKiHostEntry* entry) override;
  int Bind(const PKiHostEntry* entry) override;
  int Listen(int backlog) override;
  int Accept(PKiSocketImpl** out) override;
  int Shutdown(int direction) override;
  int Close() override;
  int Receive(void* dst, uint32_t n, uint32_t* count, int flags) override;
  int Send(const void* src, uint32_t n, uint32_t* count, int flags) override;
  int LocalAddress(void* area, uint32_t* length) const override;
  int PeerAddress(void* area, uint32_t* length) const override;
  bool HasPendingData() const override;
  bool ConnectTimedOut() const override { return m_bTimedOut; }
  void SetTimeouts(const PKiTimeouts& timeouts) override { m_timeouts = timeouts; }
  PKiTimeouts Timeouts() const override { return m_timeouts; }
  bool IsOpen() const override { return m_fd >= 0; }
  int StartTLS(const PKiString& host, const PKiSocketImpl* reuse) override;
  bool IsTLS() const override { return m_ssl != nullptr; }

 private:
  // Waits until the descriptor is ready for events, at most ms, the thread's
  // deadline and its abort signal; false (code recorded) when one ended it.
  bool WaitFor(short events, int ms) const;
  int ReceiveTLS(void* dst, uint32_t n, uint32_t* count);
  int SendTLS(const void* src, uint32_t n, uint32_t* count);
  void EndTLS(bool notify);
  bool HasPendingTLS() const;

  int m_fd = -1;
  struct ssl_st* m_ssl = nullptr;  // owned; the TLS connection over m_fd
  bool m_bTLSNotified = false;
  bool m_bShutRead = false;
  bool m_bTimedOut = false;
  PKiTimeouts m_timeouts;
};

class PKiSocketStream : public PKiStream {
 public:
  explicit PKiSocketStream(PKiSocket* socket) : m_socket(PKiRef<PKiSocket>::Share(socket)) {}
  int Read(void* dst, uint32_t n, uint32_t* count, int flags) override;
  int Write(const void* src, uint32_t n, uint32_t* count, int flags) override;
  // Shuts the sending direction: the peer sees the end of data.
  int Close() override;
  PKiSocket* Socket() const { return m_socket.Get(); }

 private:
  PKiRef<PKiSocket> m_socket;
};

// Before the first socket and after the last (the second drains the calling
// thread's pool). Both return 0.
int PKiStartup();
int PKiShutdown();
