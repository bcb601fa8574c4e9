// The client side of HTTP/1.1: a connection that writes request lines and
// headers and reads responses (plain, or TLS for https), its variants through
// a proxy, and the user's proxy settings. No redirection is followed by the
// connection: a 3xx status is not a success. A response head must come within
// the socket's head deadline (PKiTimeouts::headMs) however slowly it trickles;
// the first one on a connection shares that deadline with the connect and the
// TLS handshake (through a proxy: with the tunnel's as well).
#pragma once

#include <chrono>

#include "PKiHTTPMessage.h"
#include "PKiSocket.h"

class PKiTextWriter;

class PKiConnection : public PKiObject {
 public:
  virtual int Connect(const PKiString& host, uint32_t port, int socketMode) = 0;
};

class PKiHTTPConnection : public PKiConnection {
 public:
  ~PKiHTTPConnection() override;
  // Port 0 is 80, or 443 after SetTLS(true): the connection is then a TLS
  // client of host. Failure: -1 with the socket layer's code.
  int Connect(const PKiString& host, uint32_t port, int socketMode) override;
  void SetTLS(bool tls) { m_bTLS = tls; }
  bool IsTLS() const { return m_bTLS; }
  // TLS with host over what is connected now (a proxy's tunnel); 0 or -1.
  int StartTLS(const PKiString& host);
  virtual PKiStream* Stream() const { return m_pStream; }
  virtual int WriteRequestLine(const PKiString& method, const PKiString& uri);
  // An empty name writes the empty line.
  virtual int WriteHeader(const PKiString& name, const PKiString& value);
  // Sends the request and reads its response (ReadResponse); NULL on failure.
  virtual PKiHTTPResponse* Send(const PKiHTTPRequest* request);
  // Skips 100 responses. Status 200 to 299: the response, autoreleased.
  // Status 400 or above: 0x9002000A; 300 to 399: 0x9002000C, the response kept
  // for Redirection(); nothing read: 0x80000000. These give NULL.
  virtual PKiHTTPResponse* ReadResponse();
  // The last 3xx response ReadResponse refused, or NULL.
  PKiHTTPResponse* Redirection() const { return m_pRedirect; }
  PKiString Host() const { return m_host; }
  PKiSocket* Socket() const { return m_pSocket; }
  void SetLimits(const PKiHTTPLimits& limits) { m_limits = limits; }
  // The deadline the next response head shares with the set-up before it:
  // Connect sets it headMs ahead (the connect and the TLS handshake count
  // against it, writing a request does not), the next ReadResponse takes it.
  // Without one pending, a head gets headMs from when its reading starts.
  bool HasHeadDeadline() const { return m_bHeadDeadline; }
  std::chrono::steady_clock::time_point HeadDeadline() const { return m_headDeadline; }
  void SetHeadDeadline(std::chrono::steady_clock::time_point until) {
    m_headDeadline = until;
    m_bHeadDeadline = true;
  }

 protected:
  PKiSocket* m_pSocket = nullptr;   // retained
  PKiStream* m_pStream = nullptr;   // retained
  PKiTextWriter* m_pWriter = nullptr;  // retained
  uint8_t m_nMinor = 1;
  uint8_t m_nMajor = 1;
  PKiString m_host;
  PKiHTTPResponse* m_pRedirect = nullptr;  // retained
  PKiHTTPLimits m_limits;
  bool m_bTLS = false;
  bool m_bHeadDeadline = false;
  std::chrono::steady_clock::time_point m_headDeadline;
};

// A connection to host and port (TLS when tls), or NULL.
PKiHTTPConnection* PKiCreateHTTPConnection(const PKiString& host, uint32_t port, bool tls = false);
// A TLS connection to host and port through an HTTP proxy's CONNECT tunnel
// (port 0 is 443), or NULL: the proxy refusing is 0x9002000A.
PKiHTTPConnection* PKiCreateHTTPTunnelConnection(const PKiString& host, uint32_t port, const PKiString& proxyHost,
                                                 uint32_t proxyPort);

// Requests through a proxy: absolute request URIs for the target server.
class PKiHTTPProxyConnection : public PKiHTTPConnection {
 public:
  int WriteRequestLine(const PKiString& method, const PKiString& uri) override;
  virtual int ConnectProxy(const PKiString& proxyHost, uint32_t proxyPort);
  virtual int Setup(const PKiString& host, uint32_t port, const PKiString& proxyHost, uint32_t proxyPort);

 private:
  PKiString m_targetHost;
  uint32_t m_nTargetPort = 0;
};

PKiHTTPProxyConnection* PKiCreateHTTPProxyConnection(const PKiString& host, uint32_t port, const PKiString& proxyHost,
                                                     uint32_t proxyPort);

// The user's proxy settings: whether a proxy is on and the server text, in the
// form "host:port" for every scheme or "scheme=host:port;scheme=host:port".
struct PKiProxySettings {
  bool enabled = false;
  PKiString server;
};
// Sets the settings the library uses from now on, in place of the user's.
void PKiSetProxySettings(const PKiProxySettings& settings);
// Forgets what PKiSetProxySettings set: the user's settings are read again.
void PKiUseSystemProxySettings();
// The settings set last; without any, the user's: the registry's
// "Software\Microsoft\Windows\CurrentVersion\Internet Settings" under the
// current user ("ProxyEnable", "ProxyServer"), read at every call; where that
// key holds no "ProxyEnable", the environment (http_proxy, ftp_proxy,
// all_proxy, in lower or upper case).
PKiProxySettings PKiCurrentProxySettings();
// 1 when the settings name a proxy for the scheme (host and port set when
// given; port 0 when the text names none), else 0.
int PKiGetProxyForScheme(const PKiString& scheme, PKiString* host, uint32_t* port);
// The same over given settings.
int PKiProxyForScheme(const PKiProxySettings& settings, const PKiString& scheme, PKiString* host, uint32_t* port);

// GET of an http or https URL into sink, following redirections to the same
// scheme, host and port (at most maxRedirects, then 0x9002000D; to elsewhere:
// 0x9002000C).
// Bodies larger than limit bytes fail (0: no limit). 0, or -1 with a code pending.
// length, when given, holds the body's announced size (-1 unknown) before the
// first byte reaches sink.
int PKiHTTPGet(const PKiString& url, PKiStream* sink, uint64_t limit, int maxRedirects = 5, int64_t* length = nullptr);
// The same with a URL-encoded form of formSize bytes sent by POST (a
// redirection after it is then fetched by GET); a null form is PKiHTTPGet.
int PKiHTTPPostForm(const PKiString& url, const void* form, uint32_t formSize, PKiStream* sink, uint64_t limit,
                    int maxRedirects = 5, int64_t* length = nullptr);
