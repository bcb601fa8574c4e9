// TLS under the platform socket: OpenSSL over the socket's non-blocking
// descriptor, every wait of the handshake and of the records through the
// socket's own waits (time-outs, the thread's deadline and abort signal). The
// client checks the server's certificate against the system's trust store
// (and one extra file of authorities when set) and the host it asked for.
#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <string>

#include "PKiError.h"
#include "PKiSocket.h"

namespace {

std::mutex g_tlsLock;
SSL_CTX* g_context = nullptr;  // guarded by g_tlsLock; each connection holds its own reference
std::string g_extraCA;
bool g_extraSet = false;

SSL_CTX* makeContext(const std::string& extra) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  if (!ctx) return nullptr;
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_default_verify_paths(ctx);
  // A file that cannot be read adds nothing: the system store alone decides.
  if (!extra.empty() && SSL_CTX_load_verify_locations(ctx, extra.c_str(), nullptr) != 1) ERR_clear_error();
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  // A server that closes without the close notice ends the data as a plain
  // end would: the lengths HTTP announces and FTP's final reply tell a cut.
  SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
  SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  return ctx;
}

// The client context with a reference for the caller, or NULL.
SSL_CTX* clientContext() {
  std::lock_guard<std::mutex> hold(g_tlsLock);
  if (!g_context) {
    std::string extra = g_extraCA;
    if (!g_extraSet)
      if (const char* file = std::getenv("PK_NET_CA_FILE")) extra = file;
    g_context = makeContext(extra);
  }
  if (g_context) SSL_CTX_up_ref(g_context);
  return g_context;
}

// The records go out through send() with MSG_NOSIGNAL: OpenSSL's own socket
// BIO writes with write(), and a write to a connection the peer has reset
// raises SIGPIPE, whose default ends the whole program with the user's
// unsaved pages. Reading, the descriptor and the end of data stay the socket
// BIO's.
int sendRecord(BIO* bio, const char* data, int length) {
  int fd = -1;
  BIO_get_fd(bio, &fd);
  BIO_clear_retry_flags(bio);
  errno = 0;
  ssize_t put = ::send(fd, data, static_cast<size_t>(length < 0 ? 0 : length), MSG_NOSIGNAL);
  int r = put < 0 ? -1 : static_cast<int>(put);
  if (r <= 0 && BIO_sock_should_retry(r)) BIO_set_retry_write(bio);
  return r;
}

BIO_METHOD* makeRecordMethod() {
  const BIO_METHOD* socket = BIO_s_socket();
  BIO_METHOD* method = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR, "pk socket");
  if (!method) return nullptr;
  BIO_meth_set_write(method, sendRecord);
  BIO_meth_set_read(method, BIO_meth_get_read(socket));
  BIO_meth_set_puts(method, BIO_meth_get_puts(socket));
  BIO_meth_set_ctrl(method, BIO_meth_get_ctrl(socket));
  BIO_meth_set_create(method, BIO_meth_get_create(socket));
  BIO_meth_set_destroy(method, BIO_meth_get_destroy(socket));
  return method;
}

// The BIO of a connection over fd (not closed with it), or NULL.
BIO* recordBIO(int fd) {
  static BIO_METHOD* const method = makeRecordMethod();  // for the process's life
  BIO* bio = method ? BIO_new(method) : nullptr;
  if (bio) BIO_set_fd(bio, fd, BIO_NOCLOSE);
  return bio;
}

// The code of a failed handshake: what the certificate check found, else a TLS failure.
uint32_t handshakeFailure(SSL* ssl) {
  long verify = SSL_get_verify_result(ssl);
  if (verify != X509_V_OK) PKiTrace(u"TLS: %s", PKiString::FromUtf8(X509_verify_cert_error_string(verify)).Chars());
  switch (verify) {
    case X509_V_OK: return kPKiErrTLS;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID: return kPKiErrCertExpired;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH: return kPKiErrCertName;
    default: return kPKiErrCertUntrusted;
  }
}

}  // namespace

void PKiSetExtraCAFile(const PKiString& path) {
  std::lock_guard<std::mutex> hold(g_tlsLock);
  g_extraCA = path.ToUtf8();
  g_extraSet = true;
  if (g_context) SSL_CTX_free(g_context);
  g_context = nullptr;
}

int PKiSocketWinImpl::StartTLS(const PKiString& host, const PKiSocketImpl* reuse) {
  if (m_fd < 0 || m_ssl) return -1;
  SSL_CTX* ctx = clientContext();
  SSL* ssl = ctx ? SSL_new(ctx) : nullptr;
  if (ctx) SSL_CTX_free(ctx);
  BIO* bio = ssl ? recordBIO(m_fd) : nullptr;
  if (!bio) {
    if (ssl) SSL_free(ssl);
    PKiSetLastError(kPKiErrTLS);
    return -1;
  }
  SSL_set_bio(ssl, bio, bio);  // the connection owns it from here
  std::string name = host.ToUtf8();
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  unsigned char address[16];
  const bool numeric = inet_pton(AF_INET, name.c_str(), address) == 1 || inet_pton(AF_INET6, name.c_str(), address) == 1;
  if (numeric) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), name.c_str());
  } else {
    SSL_set_tlsext_host_name(ssl, name.c_str());
    SSL_set1_host(ssl, name.c_str());
  }
  if (const auto* other = dynamic_cast<const PKiSocketWinImpl*>(reuse); other && other->m_ssl) {
    if (SSL_SESSION* session = SSL_get1_session(other->m_ssl)) {
      SSL_set_session(ssl, session);
      SSL_SESSION_free(session);
    }
  }
  // However slowly the server trickles its part, the handshake ends by the
  // head deadline (a caller's deadline that comes sooner stays).
  PKiDeadlineScope handshake(m_timeouts.headMs);
  for (;;) {
    ERR_clear_error();
    int r = SSL_connect(ssl);
    if (r == 1) break;
    int e = SSL_get_error(ssl, r);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
      if (WaitFor(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, m_timeouts.ioMs)) continue;
    } else {
      PKiSetLastError(handshakeFailure(ssl));
    }
    ERR_clear_error();
    SSL_free(ssl);
    return -1;
  }
  m_ssl = ssl;
  m_bTLSNotified = false;
  return 0;
}

int PKiSocketWinImpl::ReceiveTLS(void* dst, uint32_t n, uint32_t* count) {
  const int want = n > INT_MAX ? INT_MAX : static_cast<int>(n);
  for (;;) {
    ERR_clear_error();
    errno = 0;
    int r = SSL_read(m_ssl, dst, want);
    if (r > 0) {
      if (count) *count = static_cast<uint32_t>(r);
      return 0;
    }
    int e = SSL_get_error(m_ssl, r);
    if (e == SSL_ERROR_ZERO_RETURN) return kPKiEnd;
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
      if (!WaitFor(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, m_timeouts.ioMs)) return -1;
      continue;
    }
    const bool plainEnd = e == SSL_ERROR_SYSCALL && ERR_peek_error() == 0 && errno == 0;
    ERR_clear_error();
    if (plainEnd) return kPKiEnd;
    PKiSetLastError(e == SSL_ERROR_SYSCALL ? kPKiErrSocket : kPKiErrTLS);
    return -1;
  }
}

int PKiSocketWinImpl::SendTLS(const void* src, uint32_t n, uint32_t* count) {
  const int want = n > INT_MAX ? INT_MAX : static_cast<int>(n);
  for (;;) {
    ERR_clear_error();
    int r = SSL_write(m_ssl, src, want);
    if (r > 0) {
      if (count) *count = static_cast<uint32_t>(r);
      return 0;
    }
    int e = SSL_get_error(m_ssl, r);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
      if (!WaitFor(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, m_timeouts.ioMs)) return -1;
      continue;
    }
    ERR_clear_error();
    PKiSetLastError(e == SSL_ERROR_SYSCALL ? kPKiErrSocket : kPKiErrTLS);
    return -1;
  }
}

void PKiSocketWinImpl::EndTLS(bool notify) {
  if (!m_ssl) return;
  if (notify) {
    // The close notice, once; what the peer still sends can be read.
    if (!m_bTLSNotified) SSL_shutdown(m_ssl);
    m_bTLSNotified = true;
    ERR_clear_error();
    return;
  }
  SSL_free(m_ssl);
  m_ssl = nullptr;
  ERR_clear_error();
}

bool PKiSocketWinImpl::HasPendingTLS() const {
  if (SSL_pending(m_ssl) > 0) return true;
  char byte;
  if (::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) return false;
  // Raw bytes may be only the close notice: the record tells.
  ERR_clear_error();
  const bool data = SSL_peek(m_ssl, &byte, 1) > 0;
  ERR_clear_error();
  return data;
}
