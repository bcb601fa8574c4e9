// An in-process TLS server for the network library's fuzz targets: a thread
// that accepts one connection on a loopback listener and plays a server whose
// every step (the handshake, the reading of the request, the answer's head and
// body, the end) goes as the input says: whole, trickled a byte at a time
// within the client's idle limit, cut off, reset, replaced by garbage or
// stalled. Its TLS runs over memory buffers, so that the bytes on the wire are
// sent exactly as the step says. The certificate is made at start, its own
// authority, for 127.0.0.1.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

namespace pkfuzz {

// What the peer does with the bytes of one step.
enum class PeerAction : uint8_t { kWhole, kTrickle, kCut, kReset, kGarbage, kStall };

struct PeerStep {
  PeerAction action = PeerAction::kWhole;
  uint32_t count = 0;  // bytes sent before a cut or reset; bytes of garbage
};

// A step from one input byte: the low three bits choose the action (six of
// eight are actions, the other two whole), the high five a count.
inline PeerStep StepFrom(uint8_t byte) {
  static const PeerAction kinds[8] = {PeerAction::kWhole,   PeerAction::kTrickle, PeerAction::kCut,
                                      PeerAction::kReset,   PeerAction::kGarbage, PeerAction::kStall,
                                      PeerAction::kWhole,   PeerAction::kWhole};
  return PeerStep{kinds[byte & 7], static_cast<uint32_t>(byte >> 3) * 8u};
}

// The server's certificate and key, made once: a self-signed P-256
// certificate for 127.0.0.1 that is its own authority, its PEM written to
// caPath for the client's trust.
class PeerIdentity {
 public:
  explicit PeerIdentity(const std::string& caPath) {
    EVP_PKEY_CTX* kctx = EVP_PKEY_CTX_new_id(EVP_PKEY_EC, nullptr);
    if (!kctx || EVP_PKEY_keygen_init(kctx) != 1 ||
        EVP_PKEY_CTX_set_ec_paramgen_curve_nid(kctx, NID_X9_62_prime256v1) != 1 || EVP_PKEY_keygen(kctx, &m_key) != 1)
      m_key = nullptr;
    EVP_PKEY_CTX_free(kctx);
    m_cert = X509_new();
    if (!m_key || !m_cert) return;
    X509_set_version(m_cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(m_cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(m_cert), -86400);
    X509_gmtime_adj(X509_getm_notAfter(m_cert), 86400L * 365);
    X509_set_pubkey(m_cert, m_key);
    X509_NAME* name = X509_get_subject_name(m_cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(m_cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, m_cert, m_cert, nullptr, nullptr, 0);
    const char* extensions[][2] = {{"basicConstraints", "critical,CA:TRUE"},
                                   {"keyUsage", "critical,digitalSignature,keyCertSign"},
                                   {"subjectAltName", "IP:127.0.0.1,DNS:localhost"}};
    for (const auto& e : extensions)
      if (X509_EXTENSION* ext = X509V3_EXT_conf(nullptr, &v3, e[0], e[1])) {
        X509_add_ext(m_cert, ext, -1);
        X509_EXTENSION_free(ext);
      }
    X509_sign(m_cert, m_key, EVP_sha256());
    if (FILE* f = std::fopen(caPath.c_str(), "w")) {
      PEM_write_X509(f, m_cert);
      std::fclose(f);
    }
    m_ctx = SSL_CTX_new(TLS_server_method());
    if (!m_ctx) return;
    SSL_CTX_set_min_proto_version(m_ctx, TLS1_2_VERSION);
    SSL_CTX_use_certificate(m_ctx, m_cert);
    SSL_CTX_use_PrivateKey(m_ctx, m_key);
  }
  ~PeerIdentity() {
    SSL_CTX_free(m_ctx);
    X509_free(m_cert);
    EVP_PKEY_free(m_key);
  }
  SSL_CTX* Context() const { return m_ctx; }

 private:
  EVP_PKEY* m_key = nullptr;
  X509* m_cert = nullptr;
  SSL_CTX* m_ctx = nullptr;
};

// One connection of the peer: TLS over memory buffers on an accepted socket.
class PeerConnection {
 public:
  PeerConnection(int fd, SSL_CTX* ctx, std::string garbage) : m_fd(fd), m_garbage(std::move(garbage)) {
    m_ssl = SSL_new(ctx);
    m_in = BIO_new(BIO_s_mem());
    m_out = BIO_new(BIO_s_mem());
    if (m_ssl && m_in && m_out) {
      SSL_set_bio(m_ssl, m_in, m_out);  // the connection owns them from here
      SSL_set_accept_state(m_ssl);
    } else {
      BIO_free(m_in);
      BIO_free(m_out);
      m_alive = false;
    }
  }
  ~PeerConnection() {
    SSL_free(m_ssl);
    if (m_fd >= 0) ::close(m_fd);
    ERR_clear_error();
  }
  bool Alive() const { return m_alive; }

  // The plain bytes before TLS (an FTP greeting, a proxy's answer).
  bool SendPlain(const std::string& text) { return SendRaw(text.data(), text.size()); }
  // A plain line (up to "\n") the client sent before TLS.
  bool ReadPlainLine(std::string* line) {
    line->clear();
    char c = 0;
    while (m_alive && line->size() < 4096) {
      if (!WaitReadable(2000) || ::recv(m_fd, &c, 1, 0) != 1) return Dead();
      line->push_back(c);
      if (c == '\n') return true;
    }
    return false;
  }
  // The plain head of a request before TLS (a proxy's CONNECT).
  bool ReadPlainHead() {
    std::string head, line;
    while (ReadPlainLine(&line)) {
      if (line == "\r\n" || line == "\n") return true;
    }
    return false;
  }

  bool Handshake(const PeerStep& step) {
    while (m_alive) {
      ERR_clear_error();
      const int r = SSL_do_handshake(m_ssl);
      if (r == 1) return Flush(PeerStep{});  // what follows the handshake (tickets) goes whole
      if (SSL_get_error(m_ssl, r) != SSL_ERROR_WANT_READ) return Dead();
      if (!Flush(step) || !Fill()) return false;
    }
    return false;
  }

  // Plaintext of the client up to and with "\r\n\r\n" (a request head) or
  // "\n" (a command line); the step acts once the first bytes came.
  bool Read(const PeerStep& step, const char* end, std::string* got) {
    got->clear();
    bool acted = false;
    while (m_alive && got->find(end) == std::string::npos && got->size() < (1u << 20)) {
      char buffer[16384];
      ERR_clear_error();
      const int n = SSL_read(m_ssl, buffer, sizeof buffer);
      if (n > 0) {
        got->append(buffer, static_cast<size_t>(n));
        if (!acted) {
          acted = true;
          if (!ActOnRead(step)) return false;
        }
        continue;
      }
      if (SSL_get_error(m_ssl, n) != SSL_ERROR_WANT_READ) return Dead();
      if (!Flush(PeerStep{}) || !Fill()) return false;
    }
    return m_alive;
  }

  bool Write(const std::string& plain, const PeerStep& step) {
    if (!m_alive) return false;
    if (!plain.empty()) {
      ERR_clear_error();
      if (SSL_write(m_ssl, plain.data(), static_cast<int>(plain.size())) <= 0) return Dead();
    }
    return Flush(step);
  }

  // The end of the connection as the step says: the close notice and an
  // orderly end (waiting for the client's), a reset, a plain close without
  // notice, garbage, or nothing until the client goes.
  void End(const PeerStep& step) {
    if (!m_alive) return;
    switch (step.action) {
      case PeerAction::kReset: Reset(); return;
      case PeerAction::kCut: CloseNow(); return;
      case PeerAction::kGarbage: SendRaw(m_garbage.data(), std::min<size_t>(m_garbage.size(), step.count)); break;
      case PeerAction::kStall: break;
      default:
        ERR_clear_error();
        SSL_shutdown(m_ssl);
        Flush(PeerStep{});
        ::shutdown(m_fd, SHUT_WR);
        break;
    }
    WaitClientGone();
  }

 private:
  bool Dead() {
    m_alive = false;
    return false;
  }
  bool WaitReadable(int ms) {
    pollfd p{m_fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
  }
  bool SendRaw(const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0 && m_alive) {
      const ssize_t put = ::send(m_fd, p, n, MSG_NOSIGNAL);
      if (put <= 0) return Dead();
      p += put;
      n -= static_cast<size_t>(put);
    }
    return m_alive;
  }
  bool Fill() {
    char buffer[16384];
    if (!WaitReadable(2000)) return Dead();
    const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (got <= 0) return Dead();
    BIO_write(m_in, buffer, static_cast<int>(got));
    return true;
  }
  void Reset() {
    linger hard{1, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    CloseNow();
  }
  void CloseNow() {
    ::close(m_fd);
    m_fd = -1;
    m_alive = false;
  }
  // Reads and drops what the client still sends until it closes (at most 2 s).
  void WaitClientGone() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    char buffer[4096];
    while (m_fd >= 0 && std::chrono::steady_clock::now() < until) {
      if (!WaitReadable(100)) continue;
      if (::recv(m_fd, buffer, sizeof buffer, 0) <= 0) break;
    }
    m_alive = false;
  }
  // A read step acts on the first bytes of what the client sends.
  bool ActOnRead(const PeerStep& step) {
    switch (step.action) {
      case PeerAction::kReset: Reset(); return false;
      case PeerAction::kCut: CloseNow(); return false;
      case PeerAction::kStall: WaitClientGone(); return false;
      case PeerAction::kGarbage: return SendRaw(m_garbage.data(), std::min<size_t>(m_garbage.size(), step.count));
      default: return true;
    }
  }
  // Sends what TLS has made so far, as the step says.
  bool Flush(const PeerStep& step) {
    std::string data;
    char buffer[16384];
    for (int n; (n = BIO_read(m_out, buffer, sizeof buffer)) > 0;) data.append(buffer, static_cast<size_t>(n));
    if (data.empty()) return m_alive;
    switch (step.action) {
      case PeerAction::kTrickle:
        // Each byte within the client's idle limit, the whole far past its deadlines.
        for (char c : data) {
          if (!SendRaw(&c, 1)) return false;
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return m_alive;
      case PeerAction::kCut:
        SendRaw(data.data(), std::min<size_t>(data.size(), step.count));
        CloseNow();
        return false;
      case PeerAction::kReset:
        SendRaw(data.data(), std::min<size_t>(data.size(), step.count));
        Reset();
        return false;
      case PeerAction::kGarbage:
        SendRaw(m_garbage.data(), std::min<size_t>(m_garbage.size(), step.count));
        return SendRaw(data.data(), data.size());
      case PeerAction::kStall:
        WaitClientGone();
        return false;
      default: return SendRaw(data.data(), data.size());
    }
  }

  int m_fd;
  std::string m_garbage;
  SSL* m_ssl = nullptr;
  BIO* m_in = nullptr;
  BIO* m_out = nullptr;
  bool m_alive = true;
};

// The loopback listener the peer accepts on (made once; port 0 on failure).
class PeerListener {
 public:
  PeerListener() {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_fd, 16) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    m_port = ntohs(a.sin_port);
  }
  ~PeerListener() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int Port() const { return m_port; }
  // The next connection within ms; -1 when none came.
  int Accept(int ms) const {
    pollfd p{m_fd, POLLIN, 0};
    if (m_port == 0 || ::poll(&p, 1, ms) <= 0) return -1;
    return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
  }
  // Takes any connection still waiting (a client that gave up before the
  // peer took it), so that none is left for the next input.
  void Drain() const {
    for (int fd; (fd = Accept(0)) >= 0;) ::close(fd);
  }

 private:
  int m_fd = -1;
  int m_port = 0;
};

}  // namespace pkfuzz
