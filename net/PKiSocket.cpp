#include "PKiSocket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include "PKiError.h"
#include "PKiResolver.h"

namespace {

std::atomic<int> g_connectMs{PKiTimeouts().connectMs};
std::atomic<int> g_ioMs{PKiTimeouts().ioMs};

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

void PKiSetDefaultTimeouts(const PKiTimeouts& timeouts) {
  g_connectMs = timeouts.connectMs;
  g_ioMs = timeouts.ioMs;
}

PKiTimeouts PKiDefaultTimeouts() {
  PKiTimeouts t;
  t.connectMs = g_connectMs;
  t.ioMs = g_ioMs;
  return t;
}

PKiSocketAddress::PKiSocketAddress(const void* bytes, uint32_t length)
    : m_nLength(length > sizeof(m_bytes) ? sizeof(m_bytes) : length) {
  if (bytes) std::memcpy(m_bytes, bytes, m_nLength);
}

int PKiSocketAddress::Family() const {
  return m_nLength >= sizeof(sa_family_t) ? reinterpret_cast<const sockaddr*>(m_bytes)->sa_family : AF_UNSPEC;
}

PKiSocket::PKiSocket(int mode) : m_nMode(mode), m_timeouts(PKiDefaultTimeouts()) {}

PKiSocket::~PKiSocket() { Close(); }

bool PKiSocket::WaitFor(short events, int ms) const {
  pollfd p{m_fd, events, 0};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int left = -1;
    if (ms > 0) {
      left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      if (left < 0) left = 0;
    }
    int r = poll(&p, 1, left);
    if (r > 0) return true;
    if (r == 0) {
      PKiSetLastError(kPKiErrTimeout);
      return false;
    }
    if (errno != EINTR) return true;  // the call that follows reports the failure
  }
}

int PKiSocket::ConnectEntry(const PKiHostEntry* entry, bool* timedOut) {
  int fd = socket(entry->Family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  int r = connect(fd, reinterpret_cast<const sockaddr*>(entry->Bytes()), entry->Length());
  if (r != 0 && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int ms = m_timeouts.connectMs > 0 ? m_timeouts.connectMs : -1;
    do r = poll(&p, 1, ms); while (r < 0 && errno == EINTR);
    if (r == 0) {
      *timedOut = true;
      r = -1;
    } else {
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
  m_fd = fd;
  m_bShutRead = false;
  return 0;
}

int PKiSocket::Connect(const PKiString& host, int port) {
  return ConnectTo(host, PKiString::Formatted(u"%d", port));
}

int PKiSocket::ConnectTo(const PKiString& host, const PKiString& port) {
  if (m_nMode == kNone) return -1;
  Close();
  PKiRef<PKiResolver> resolver = PKiRef<PKiResolver>::Adopt(new (std::nothrow) PKiResolver);
  bool timedOut = false;
  if (resolver && resolver->Resolve(host, port) == 0) {
    while (PKiHostEntry* entry = resolver->Next())
      if (ConnectEntry(entry, &timedOut) == 0) return 0;
  }
  PKiSetLastError(timedOut ? kPKiErrTimeout : kPKiErrConnect);
  return -1;
}

int PKiSocket::Shutdown(int direction) {
  if (m_fd < 0) return -1;
  int how = direction == 0 ? SHUT_RD : direction == 1 ? SHUT_WR : SHUT_RDWR;
  if (::shutdown(m_fd, how) != 0) {
    if (errno == ENOTCONN) {
      Close();
      return 0;
    }
    return -1;
  }
  if (how != SHUT_WR) m_bShutRead = true;
  return 0;
}

int PKiSocket::Close() {
  if (m_fd < 0) return 0;
  ::close(m_fd);
  m_fd = -1;
  return 0;
}

int PKiSocket::Receive(void* dst, uint32_t n, uint32_t* count, int) {
  if (count) *count = 0;
  if (m_fd < 0 || !dst || n == 0) return -1;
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

int PKiSocket::Send(const void* src, uint32_t n, uint32_t* count, int) {
  if (count) *count = 0;
  if (m_fd < 0 || !src || n == 0) return -1;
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

bool PKiSocket::HasPendingData() const {
  if (m_fd < 0) return false;
  char byte;
  return ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

PKiStream* PKiSocket::OpenStream() {
  if (m_nMode == kNone) return nullptr;
  auto* socketStream = new (std::nothrow) PKiSocketStream(this);
  if (!socketStream) return nullptr;
  PKiBufferedStream* buffered = PKiCreateBufferedStream(socketStream, kPKiStreamBufferSize);
  pkiAutorelease(socketStream);
  return pkiAutorelease(buffered);
}

PKiSocketAddress* PKiSocket::LocalAddress() const {
  if (m_fd < 0) return nullptr;
  sockaddr_storage area{};
  socklen_t length = sizeof area;
  getsockname(m_fd, reinterpret_cast<sockaddr*>(&area), &length);
  auto* address = new (std::nothrow) PKiSocketAddress(&area, length);
  if (!address) PKiSetLastError(kPKiErrNoMemory);
  return pkiAutorelease(address);
}

PKiSocketAddress* PKiSocket::PeerAddress() const {
  if (m_fd < 0) return nullptr;
  sockaddr_storage area{};
  socklen_t length = sizeof area;
  if (getpeername(m_fd, reinterpret_cast<sockaddr*>(&area), &length) != 0) return nullptr;
  return pkiAutorelease(new (std::nothrow) PKiSocketAddress(&area, length));
}

PKiSocket* PKiSocket::Adopt(int fd) {
  auto* socket = new (std::nothrow) PKiSocket(kNormal);
  if (!socket) {
    ::close(fd);
    return nullptr;
  }
  setNonBlocking(fd);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  socket->m_fd = fd;
  socket->m_timeouts = m_timeouts;
  return pkiAutorelease(socket);
}

int PKiServerSocket::Bind(const PKiString& host, const PKiString& port) {
  Close();
  PKiRef<PKiResolver> resolver = PKiRef<PKiResolver>::Adopt(new (std::nothrow) PKiResolver);
  if (!resolver || resolver->Resolve(host, port) != 0) return -1;
  int result = -1;
  while (PKiHostEntry* entry = resolver->Next()) {
    int fd = socket(entry->Family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) continue;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(entry->Bytes()), entry->Length()) == 0) {
      m_fd = fd;
      return 0;
    }
    ::close(fd);
  }
  return result;
}

int PKiServerSocket::BindPort(const PKiString& host, int port) {
  return Bind(host, port == 0 ? PKiString() : PKiString::Formatted(u"%d", port));
}

int PKiServerSocket::Listen(int backlog) {
  if (m_fd < 0) return -1;
  return ::listen(m_fd, backlog) == 0 ? 0 : -1;
}

PKiSocket* PKiServerSocket::Accept() {
  if (m_fd < 0) return nullptr;
  for (;;) {
    int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) return Adopt(fd);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(POLLIN, m_timeouts.ioMs)) return nullptr;
      continue;
    }
    return nullptr;
  }
}

int PKiSocketStream::Read(void* dst, uint32_t n, uint32_t* count, int flags) {
  return m_socket ? m_socket->Receive(dst, n, count, flags) : -1;
}
int PKiSocketStream::Write(const void* src, uint32_t n, uint32_t* count, int flags) {
  return m_socket ? m_socket->Send(src, n, count, flags) : -1;
}
int PKiSocketStream::Close() { return m_socket ? m_socket->Shutdown(1) : 0; }

int PKiStartup() { return 0; }

int PKiShutdown() {
  PKiDrainAutoreleasePool();
  return 0;
}
