/*
 * Moves bytes over TCP for PKiSocket and PKiServerSocket, which forward to a PKiSocketImpl made by
 * newImpl or handed in by Accept. The POSIX implementation keeps its descriptors non-blocking: a
 * call is tried first, and only when it would block does waitOn poll for it. waitOn also applies
 * the calling thread's deadline and abort signal, which the scope objects set and restore; scopes
 * must therefore end on their own thread, in reverse order. Results are 0, -1 or, when a transfer
 * meets the end, kPKiEnd.
 */
#include "PKiSocket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

#include "PKiError.h"
#include "PKiResolver.h"

namespace {

using Clock = std::chrono::steady_clock;

// "connect,io,head" in milliseconds; a missing or unreadable field keeps its default.
PKiTimeouts environmentTimeouts() {
  // Fields are read in order: 5000,,2000 sets connect to 5000, leaves io at its default and sets
  // head to 2000.
  PKiTimeouts t;
  const char* text = std::getenv("PK_NET_TIMEOUTS_MS");
  if (!text || !*text) return t;
  int* fields[] = {&t.connectMs, &t.ioMs, &t.headMs};
  for (int* field : fields) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end != text && value >= 0 && value <= 86400000L) *field = static_cast<int>(value);
    if (*end != ',') break;
    text = end + 1;
  }
  return t;
}

// The environment gives the first three values while the program loads. PKiSetDefaultTimeouts can
// replace them later, but a socket copies them when it is made, so existing sockets keep what they
// had.
std::atomic<int> g_connectMs{environmentTimeouts().connectMs};
std::atomic<int> g_ioMs{environmentTimeouts().ioMs};
std::atomic<int> g_headMs{environmentTimeouts().headMs};
std::atomic<int> g_minBodyRate{PKiTimeouts().minBodyRate};
std::atomic<PKiSocketImplFactory> g_factory{nullptr};

// The calling thread's limits on every wait.
thread_local PKiAbortSignal* t_abort = nullptr;
thread_local bool t_hasDeadline = false;
thread_local Clock::time_point t_deadline;

PKiSocketImpl* newImpl() {
  // The factory must return a new reference: PKiSocket keeps it without retaining and releases it
  // at the end.
  if (PKiSocketImplFactory factory = g_factory.load()) return factory();
  return new (std::nothrow) PKiSocketWinImpl;
}

// Waits for events on fd at most ms (<= 0: no limit of its own), the thread's
// deadline and its abort signal. 1 ready, 0 ms ran out, or -1 with the code
// of the deadline or the abort recorded.
int waitOn(int fd, short events, int ms) {
  const bool limited = ms > 0;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(limited ? ms : 0);
  PKiAbortSignal* abort = t_abort;
  pollfd p[2] = {{fd, events, 0}, {abort ? abort->Descriptor() : -1, POLLIN, 0}};
  for (;;) {
    // Cancel is looked at before the deadline and the deadline before ms, so this order picks the
    // result when several apply.
    if (abort && abort->Fired()) {
      PKiSetLastError(kPKiErrCancelled);
      return -1;
    }
    Clock::time_point now = Clock::now();
    if (t_hasDeadline && now >= t_deadline) {
      PKiSetLastError(kPKiErrDeadline);
      return -1;
    }
    if (limited && now >= until) return 0;
    long long left = -1;
    // The cast drops fractions, so 0.4 ms left would become 0 and the loop would spin; adding 1
    // makes poll sleep 1 ms.
    if (limited) left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
    if (t_hasDeadline) {
      long long toDeadline = std::chrono::duration_cast<std::chrono::milliseconds>(t_deadline - now).count() + 1;
      // The nearer limit wins: with ms 30000 and a deadline 5000 ms away, poll sleeps about 5001
      // ms and the next turn records the deadline.
      if (left < 0 || toDeadline < left) left = toDeadline;
    }
    // Without a descriptor of its own the signal is looked at every 50 ms.
    if (abort && abort->Descriptor() < 0 && (left < 0 || left > 50)) left = 50;
    int r = poll(p, abort && abort->Descriptor() >= 0 ? 2 : 1, static_cast<int>(left));
    // A wake by the signal alone leaves p[0].revents at 0 and goes round again to the check above.
    // POLLERR and POLLHUP count as ready, since the next call on fd brings out the failure.
    if (r > 0 && p[0].revents) return 1;
    if (r < 0 && errno != EINTR) return 1;  // the call that follows reports the failure
  }
}

}  // namespace

void PKiSetDefaultTimeouts(const PKiTimeouts& timeouts) {
  g_connectMs = timeouts.connectMs;
  g_ioMs = timeouts.ioMs;
  g_headMs = timeouts.headMs;
  g_minBodyRate = timeouts.minBodyRate;
}

PKiTimeouts PKiDefaultTimeouts() {
  PKiTimeouts t;
  t.connectMs = g_connectMs;
  t.ioMs = g_ioMs;
  t.headMs = g_headMs;
  t.minBodyRate = g_minBodyRate;
  return t;
}

void PKiSetSocketImplFactory(PKiSocketImplFactory factory) { g_factory = factory; }

int PKiSocketImpl::StartTLS(const PKiString&, const PKiSocketImpl*) {
  PKiSetLastError(kPKiErrNotSupported);
  return -1;
}

// ---- the user's cancel and the deadlines

PKiAbortSignal::PKiAbortSignal() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PKiAbortSignal::~PKiAbortSignal() {
  if (m_fd >= 0) ::close(m_fd);
}

void PKiAbortSignal::Fire() {
  // Only the first call writes. The flag is set before the write, so a thread woken by the
  // descriptor finds it set.
  if (m_bFired.exchange(true)) return;
  if (m_fd >= 0) {
    uint64_t one = 1;
    ssize_t put = ::write(m_fd, &one, sizeof one);
    (void)put;  // a full counter is readable already
  }
}

// An inner scope replaces the outer signal until it ends, and a NULL signal switches cancelling
// off for that time. The signal is retained so that it lives as long as the scope.
PKiAbortScope::PKiAbortScope(PKiAbortSignal* signal) : m_pPrevious(t_abort), m_pSignal(pkiRetain(signal)) {
  t_abort = m_pSignal;
}

PKiAbortScope::~PKiAbortScope() {
  // Restored before the release, so t_abort does not point to a destroyed signal.
  t_abort = m_pPrevious;
  pkiRelease(m_pSignal);
}

PKiAbortSignal* PKiCurrentAbortSignal() { return t_abort; }

bool PKiAbortRequested() {
  if (!t_abort || !t_abort->Fired()) return false;
  PKiSetLastError(kPKiErrCancelled);
  return true;
}

// A nested scope can shorten the deadline but not extend it: with 5000 ms left, 30000 changes
// nothing and 1000 leaves 1000 until the scope ends. 0 or less sets no new deadline.
PKiDeadlineScope::PKiDeadlineScope(int ms) : m_bHadDeadline(t_hasDeadline), m_previous(t_deadline) {
  if (ms <= 0) return;
  Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
  if (!t_hasDeadline || until < t_deadline) t_deadline = until;
  t_hasDeadline = true;
}

PKiDeadlineScope::PKiDeadlineScope(Clock::time_point until) : m_bHadDeadline(t_hasDeadline), m_previous(t_deadline) {
  if (!t_hasDeadline || until < t_deadline) t_deadline = until;
  t_hasDeadline = true;
}

PKiDeadlineScope::~PKiDeadlineScope() {
  t_hasDeadline = m_bHadDeadline;
  t_deadline = m_previous;
}

PKiSocketAddress::PKiSocketAddress(const void* bytes, uint32_t length)
    : m_nLength(length > sizeof(m_bytes) ? sizeof(m_bytes) : length) {
  if (bytes) std::memcpy(m_bytes, bytes, m_nLength);
}

int PKiSocketAddress::Family() const {
  return m_nLength >= sizeof(sa_family_t) ? reinterpret_cast<const sockaddr*>(m_bytes)->sa_family : AF_UNSPEC;
}

// ---- the socket over its implementation

PKiSocket::PKiSocket(int mode) : m_pImpl(mode == kNone ? nullptr : newImpl()) {}

PKiSocket::PKiSocket(PKiSocketImpl* impl) : m_pImpl(pkiRetain(impl)) {}

PKiSocket::~PKiSocket() {
  // Closed explicitly, because another holder of the implementation would otherwise keep the
  // connection open.
  Close();
  pkiRelease(m_pImpl);
}

int PKiSocket::Connect(const PKiString& host, int port) {
  return ConnectTo(host, PKiString::Formatted(u"%d", port));
}

// Addresses are tried in the resolver's order until one connects. If none does, a single timeout
// among them, say one refused and one timed out, gives kPKiErrTimeout; otherwise, and when the
// name was not resolved, the code is kPKiErrConnect.
int PKiSocket::ConnectTo(const PKiString& host, const PKiString& port) {
  if (!m_pImpl) return -1;
  Close();
  PKiRef<PKiResolver> resolver = PKiRef<PKiResolver>::Adopt(new (std::nothrow) PKiResolver);
  bool timedOut = false;
  if (resolver && resolver->Resolve(host, port) == 0) {
    while (PKiHostEntry* entry = resolver->Next()) {
      if (m_pImpl->Connect(entry) == 0) return 0;
      timedOut = timedOut || m_pImpl->ConnectTimedOut();
    }
  }
  PKiSetLastError(timedOut ? kPKiErrTimeout : kPKiErrConnect);
  return -1;
}

int PKiSocket::Shutdown(int direction) { return m_pImpl ? m_pImpl->Shutdown(direction) : -1; }

int PKiSocket::Close() { return m_pImpl ? m_pImpl->Close() : -1; }

int PKiSocket::Receive(void* dst, uint32_t n, uint32_t* count, int flags) {
  if (count) *count = 0;
  return m_pImpl ? m_pImpl->Receive(dst, n, count, flags) : -1;
}

int PKiSocket::Send(const void* src, uint32_t n, uint32_t* count, int flags) {
  if (count) *count = 0;
  return m_pImpl ? m_pImpl->Send(src, n, count, flags) : -1;
}

bool PKiSocket::HasPendingData() const { return m_pImpl && m_pImpl->HasPendingData(); }

int PKiSocket::StartTLS(const PKiString& host, const PKiSocket* reuse) {
  if (!m_pImpl) return -1;
  return m_pImpl->StartTLS(host, reuse ? reuse->m_pImpl : nullptr);
}

bool PKiSocket::IsTLS() const { return m_pImpl && m_pImpl->IsTLS(); }

void PKiSocket::SetTimeouts(const PKiTimeouts& timeouts) {
  if (m_pImpl) m_pImpl->SetTimeouts(timeouts);
}

PKiTimeouts PKiSocket::Timeouts() const { return m_pImpl ? m_pImpl->Timeouts() : PKiDefaultTimeouts(); }

bool PKiSocket::IsOpen() const { return m_pImpl && m_pImpl->IsOpen(); }

// The buffered stream and the socket stream under it go to the thread's pool; a caller that keeps
// the result beyond the next drain must retain it.
PKiStream* PKiSocket::OpenStream() {
  if (!m_pImpl) return nullptr;
  auto* socketStream = new (std::nothrow) PKiSocketStream(this);
  if (!socketStream) return nullptr;
  PKiBufferedStream* buffered = PKiCreateBufferedStream(socketStream, kPKiStreamBufferSize);
  pkiAutorelease(socketStream);
  return pkiAutorelease(buffered);
}

PKiSocketAddress* PKiSocket::LocalAddress() const {
  if (!m_pImpl) return nullptr;
  uint8_t area[128] = {};
  // Goes in as the room in area and comes back as the bytes used, 16 for an IPv4 address.
  uint32_t length = sizeof area;
  if (m_pImpl->LocalAddress(area, &length) != 0) return nullptr;
  auto* address = new (std::nothrow) PKiSocketAddress(area, length);
  if (!address) PKiSetLastError(kPKiErrNoMemory);
  return pkiAutorelease(address);
}

PKiSocketAddress* PKiSocket::PeerAddress() const {
  if (!m_pImpl) return nullptr;
  uint8_t area[128] = {};
  uint32_t length = sizeof area;
  if (m_pImpl->PeerAddress(area, &length) != 0) return nullptr;
  return pkiAutorelease(new (std::nothrow) PKiSocketAddress(area, length));
}

// Unlike PKiRef::Adopt, this takes no reference over: the constructor retains impl, so the caller
// still owns its own and must release it, as Accept does.
PKiSocket* PKiSocket::Adopt(PKiSocketImpl* impl) {
  if (!impl) return nullptr;
  return pkiAutorelease(new (std::nothrow) PKiSocket(impl));
}

int PKiServerSocket::Bind(const PKiString& host, const PKiString& port) {
  if (!m_pImpl) return -1;
  Close();
  PKiRef<PKiResolver> resolver = PKiRef<PKiResolver>::Adopt(new (std::nothrow) PKiResolver);
  if (!resolver || resolver->Resolve(host, port) != 0) return -1;
  int result = -1;
  while (PKiHostEntry* entry = resolver->Next()) {
    result = m_pImpl->Bind(entry);
    if (result == 0) break;
  }
  return result;
}

int PKiServerSocket::BindPort(const PKiString& host, int port) {
  return Bind(host, port == 0 ? PKiString() : PKiString::Formatted(u"%d", port));
}

int PKiServerSocket::Listen(int backlog) { return m_pImpl ? m_pImpl->Listen(backlog) : -1; }

PKiSocket* PKiServerSocket::Accept() {
  PKiSocketImpl* accepted = nullptr;
  if (!m_pImpl || m_pImpl->Accept(&accepted) != 0) return nullptr;
  PKiSocket* socket = Adopt(accepted);
  pkiRelease(accepted);  // the new socket holds it; without one the connection closes here
  return socket;
}

// ---- POSIX

PKiSocketWinImpl::PKiSocketWinImpl() : m_timeouts(PKiDefaultTimeouts()) {}

PKiSocketWinImpl::PKiSocketWinImpl(int fd, const PKiTimeouts& timeouts) : m_fd(fd), m_timeouts(timeouts) {}

PKiSocketWinImpl::~PKiSocketWinImpl() { Close(); }

bool PKiSocketWinImpl::WaitFor(short events, int ms) const {
  int r = waitOn(m_fd, events, ms);
  // waitOn has already recorded the code for a cancel or a deadline; only the plain timeout is
  // left to record.
  if (r == 0) PKiSetLastError(kPKiErrTimeout);
  return r > 0;
}

int PKiSocketWinImpl::Connect(const PKiHostEntry* entry) {
  m_bTimedOut = false;
  if (!entry) return -1;
  Close();
  // Non-blocking, so connect returns at once with EINPROGRESS and the wait obeys connectMs, the
  // deadline and the abort signal. With connectMs 0 only the latter two limit it.
  int fd = socket(entry->Family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (PKiAbortRequested()) {
    ::close(fd);
    m_bTimedOut = true;
    return -1;
  }
  int r = connect(fd, reinterpret_cast<const sockaddr*>(entry->Bytes()), entry->Length());
  if (r != 0 && errno == EINPROGRESS) {
    r = waitOn(fd, POLLOUT, m_timeouts.connectMs);
    if (r <= 0) {
      // Out of time, past the deadline or cancelled: the next address would fare no better.
      m_bTimedOut = true;
      r = -1;
    } else {
      // Writable only means that the attempt has ended. SO_ERROR tells how: a refused connection
      // gives -1 here with m_bTimedOut still false.
      int error = 0;
      socklen_t len = sizeof error;
      getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
      r = error == 0 ? 0 : -1;
    }
  }
  if (r != 0) {
    ::close(fd);
    return -1;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Stored only after success, so a failed attempt leaves the object closed.
  m_fd = fd;
  m_bShutRead = false;
  return 0;
}

int PKiSocketWinImpl::Bind(const PKiHostEntry* entry) {
  if (!entry) return -1;
  Close();
  int fd = socket(entry->Family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(entry->Bytes()), entry->Length()) != 0) {
    ::close(fd);
    return -1;
  }
  m_fd = fd;
  m_bShutRead = false;
  return 0;
}

int PKiSocketWinImpl::Listen(int backlog) {
  if (m_fd < 0) return -1;
  return ::listen(m_fd, backlog) == 0 ? 0 : -1;
}

int PKiSocketWinImpl::Accept(PKiSocketImpl** out) {
  if (m_fd < 0 || !out) return -1;
  *out = nullptr;
  for (;;) {
    // The flags are asked for here because on Linux an accepted descriptor does not inherit them
    // from the listener.
    int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      auto* accepted = new (std::nothrow) PKiSocketWinImpl(fd, m_timeouts);
      if (!accepted) {
        ::close(fd);
        return -1;
      }
      int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      *out = accepted;
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Another thread may take the connection between the poll and accept4; EAGAIN then leads to
      // a new wait with the full ioMs.
      if (!WaitFor(POLLIN, m_timeouts.ioMs)) return -1;
      continue;
    }
    return -1;
  }
}

int PKiSocketWinImpl::Shutdown(int direction) {
  if (m_fd < 0) return -1;
  int how = direction == 0 ? SHUT_RD : direction == 1 ? SHUT_WR : SHUT_RDWR;
  // The peer of a TLS connection learns of the end from the close notice first.
  if (how != SHUT_RD) EndTLS(true);
  if (::shutdown(m_fd, how) != 0) {
    // A connection that is already gone needs no shutdown: the descriptor is closed and the call
    // succeeds.
    if (errno == ENOTCONN) {
      Close();
      return 0;
    }
    return -1;
  }
  if (how != SHUT_WR) m_bShutRead = true;
  return 0;
}

// May be called repeatedly: with no descriptor left it returns 0. Connect, Bind and the destructor
// rely on that.
int PKiSocketWinImpl::Close() {
  EndTLS(false);
  if (m_fd < 0) return 0;
  // Linux frees the descriptor even when close reports a failure: never close it twice.
  ::close(m_fd);
  m_fd = -1;
  return 0;
}

// Returns as soon as some bytes are there: with 100 waiting, a request for 4096 gives 0 and count
// 100. Each wait gets the full ioMs again.
int PKiSocketWinImpl::Receive(void* dst, uint32_t n, uint32_t* count, int) {
  if (count) *count = 0;
  if (m_fd < 0 || !dst || n == 0) return -1;
  if (PKiAbortRequested()) return -1;
  if (m_ssl) return ReceiveTLS(dst, n, count);
  for (;;) {
    ssize_t got = ::recv(m_fd, dst, n, MSG_DONTWAIT);
    if (got >= 0) {
      if (count) *count = static_cast<uint32_t>(got);
      return got == 0 ? kPKiEnd : 0;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(POLLIN, m_timeouts.ioMs)) return -1;
      continue;
    }
    PKiSetLastError(m_bShutRead ? kPKiErrShutDown : kPKiErrSocket);
    return -1;
  }
}

// May take only part of the data: if 20000 of 65536 bytes fit, the result is 0 with count 20000,
// and the caller has to send the rest.
int PKiSocketWinImpl::Send(const void* src, uint32_t n, uint32_t* count, int) {
  if (count) *count = 0;
  if (m_fd < 0 || !src || n == 0) return -1;
  if (PKiAbortRequested()) return -1;
  if (m_ssl) return SendTLS(src, n, count);
  for (;;) {
    // MSG_NOSIGNAL: a peer that went away is an error here, never a signal.
    ssize_t put = ::send(m_fd, src, n, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (put >= 0) {
      if (count) *count = static_cast<uint32_t>(put);
      return put == 0 ? kPKiEnd : 0;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(POLLOUT, m_timeouts.ioMs)) return -1;
      continue;
    }
    PKiSetLastError(kPKiErrSocket);
    return -1;
  }
}

int PKiSocketWinImpl::LocalAddress(void* area, uint32_t* length) const {
  if (m_fd < 0 || !area || !length) return -1;
  socklen_t size = *length;
  getsockname(m_fd, static_cast<sockaddr*>(area), &size);
  *length = size < *length ? size : *length;
  return 0;
}

int PKiSocketWinImpl::PeerAddress(void* area, uint32_t* length) const {
  if (m_fd < 0 || !area || !length) return -1;
  socklen_t size = *length;
  if (getpeername(m_fd, static_cast<sockaddr*>(area), &size) != 0) return -1;
  *length = size < *length ? size : *length;
  return 0;
}

bool PKiSocketWinImpl::HasPendingData() const {
  if (m_fd < 0) return false;
  if (m_ssl) return HasPendingTLS();
  char byte;
  // MSG_PEEK leaves the byte for the next Receive. A peer that closed gives 0 and so counts as
  // nothing pending.
  return ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

int PKiSocketStream::Read(void* dst, uint32_t n, uint32_t* count, int flags) {
  return m_socket ? m_socket->Receive(dst, n, count, flags) : -1;
}
int PKiSocketStream::Write(const void* src, uint32_t n, uint32_t* count, int flags) {
  return m_socket ? m_socket->Send(src, n, count, flags) : -1;
}
// Ends only the sending side; reading can go on until the socket itself is closed.
int PKiSocketStream::Close() { return m_socket ? m_socket->Shutdown(1) : 0; }

int PKiStartup() { return 0; }

int PKiShutdown() {
  // Reaches only the calling thread's pool; other threads release theirs when they end.
  PKiDrainAutoreleasePool();
  return 0;
}
