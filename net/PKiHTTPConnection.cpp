#include "PKiHTTPConnection.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "PKiByteBuffer.h"
#include "PKiConvert.h"
#include "PKiError.h"
#include "PKiTextIO.h"
#include "PKiURIString.h"
#include "win32/registry.h"

PKiHTTPConnection::~PKiHTTPConnection() {
  pkiRelease(m_pRedirect);
  pkiRelease(m_pWriter);
  pkiRelease(m_pStream);
  pkiRelease(m_pSocket);
}

int PKiHTTPConnection::Connect(const PKiString& host, uint32_t port, int socketMode) {
  auto* socket = new (std::nothrow) PKiSocket(socketMode);
  if (!socket) {
    PKiSetLastError(kPKiErrNoMemory);
    return -1;
  }
  pkiRelease(m_pSocket);
  m_pSocket = socket;
  // One deadline from here to the end of the first response head: however
  // slowly the server accepts, shakes hands and answers, it is not its pace
  // that decides how long the request waits.
  m_bHeadDeadline = false;
  const int headMs = socket->Timeouts().headMs;
  if (headMs > 0) SetHeadDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(headMs));
  {
    std::optional<PKiDeadlineScope> setup;
    if (m_bHeadDeadline) setup.emplace(m_headDeadline);
    if (socket->Connect(host, static_cast<int>(port ? port : m_bTLS ? 443 : 80)) != 0) return -1;
    if (m_bTLS && socket->StartTLS(host) != 0) return -1;
  }
  PKiStream* stream = socket->OpenStream();
  PKiTextWriter* writer = stream ? PKiCreateTextWriter(stream, kPKiEncodingCP932) : nullptr;
  if (!writer) {
    PKiSetLastError(kPKiErrNoMemory);
    return -1;
  }
  pkiRelease(m_pStream);
  pkiRelease(m_pWriter);
  m_pStream = pkiRetain(stream);
  m_pWriter = writer;
  m_host = host;
  return 0;
}

namespace {
// A request line or header made from outside text stays one line (0x80000002 otherwise).
bool oneLine(const PKiString& a, const PKiString& b) {
  if (PKiIsOneLine(a) && PKiIsOneLine(b)) return true;
  PKiSetLastError(kPKiErrBadArgument);
  return false;
}
}  // namespace

int PKiHTTPConnection::WriteRequestLine(const PKiString& method, const PKiString& uri) {
  if (!m_pWriter) return kPKiBadArgument;
  if (!oneLine(method, uri)) return kPKiBadArgument;
  return m_pWriter->FormatLine(u"%s %s HTTP/%d.%d", method.Chars(), uri.Chars(), m_nMajor, m_nMinor);
}

int PKiHTTPConnection::WriteHeader(const PKiString& name, const PKiString& value) {
  if (!m_pWriter) return kPKiBadArgument;
  if (!oneLine(name, value)) return kPKiBadArgument;
  if (name.IsEmpty()) return m_pWriter->WriteLine(PKiString());
  return m_pWriter->FormatLine(u"%s: %s", name.Chars(), value.Chars());
}

int PKiHTTPConnection::StartTLS(const PKiString& host) {
  if (!m_pSocket) return -1;
  {
    // The handshake counts against the next head's deadline, as a connect's does.
    std::optional<PKiDeadlineScope> setup;
    if (m_bHeadDeadline) setup.emplace(m_headDeadline);
    if (m_pSocket->StartTLS(host) != 0) return -1;
  }
  m_bTLS = true;
  return 0;
}

PKiHTTPResponse* PKiHTTPConnection::Send(const PKiHTTPRequest* request) {
  // Sending is bounded by the idle limit of each wait (a body may be large),
  // and its time is not taken from the response head's deadline.
  const std::chrono::steady_clock::time_point before = std::chrono::steady_clock::now();
  if (!request || request->SendOn(this) < 0) return nullptr;
  if (m_bHeadDeadline) m_headDeadline += std::chrono::steady_clock::now() - before;
  return ReadResponse();
}

PKiHTTPResponse* PKiHTTPConnection::ReadResponse() {
  if (!m_pStream) return nullptr;
  // However slowly the server trickles it, the head comes within the
  // deadline: the one it shares with the set-up, else its own.
  std::optional<PKiDeadlineScope> head;
  if (m_bHeadDeadline)
    head.emplace(m_headDeadline);
  else
    head.emplace(m_pSocket ? m_pSocket->Timeouts().headMs : PKiDefaultTimeouts().headMs);
  m_bHeadDeadline = false;
  PKiHTTPResponse* response = nullptr;
  // A 1xx status other than 101 is an interim response (100 Continue, 102,
  // 103 Early Hints ...): it has no body, and the final response follows it on
  // the stream. Handing one out would give the caller the final response's
  // status line and headers as its body, so every one is passed over, as 100
  // is, up to a bounded number.
  for (int interim = 0; interim < 16; ++interim) {
    response = PKiReadHTTPResponse(m_pStream, m_limits);
    if (!response) break;
    const int status = response->Status();
    if (status < 100 || status > 199 || status == 101) break;
    response->Release();
    response = nullptr;
  }
  if (!response) {
    PKiSetLastError(kPKiErrNoMemory);
    return nullptr;
  }
  int status = response->Status();
  if (status >= 400) {
    PKiSetLastError(kPKiErrHTTPStatus);
    response->Release();
    return nullptr;
  }
  if (status >= 300) {
    PKiSetLastError(kPKiErrHTTPRedirect);
    pkiRelease(m_pRedirect);
    m_pRedirect = response;
    return nullptr;
  }
  if (status < 200) {
    // 101 switches the connection to another protocol, which this client never
    // asks for: what follows is not a body it can read. (Below 100: no status.)
    PKiSetLastError(kPKiErrHTTPMalformed);
    response->Release();
    return nullptr;
  }
  return pkiAutorelease(response);
}

PKiHTTPConnection* PKiCreateHTTPConnection(const PKiString& host, uint32_t port, bool tls) {
  auto* connection = new (std::nothrow) PKiHTTPConnection;
  if (connection) connection->SetTLS(tls);
  if (connection && connection->Connect(host, port, PKiSocket::kNormal) != 0) {
    connection->Release();
    return nullptr;
  }
  return connection;
}

PKiHTTPConnection* PKiCreateHTTPTunnelConnection(const PKiString& host, uint32_t port, const PKiString& proxyHost,
                                                 uint32_t proxyPort) {
  PKiRef<PKiHTTPConnection> connection = PKiRef<PKiHTTPConnection>::Adopt(new (std::nothrow) PKiHTTPConnection);
  if (!connection || connection->Connect(proxyHost, proxyPort, PKiSocket::kNormal) != 0) return nullptr;
  PKiRef<PKiURIString> target = PKiRef<PKiURIString>::Adopt(new PKiURIString);
  target->SetHost(host);
  target->SetPort(port ? port : 443);
  const PKiString authority = target->HostPort();
  // The connect to the proxy, its answer to CONNECT, the handshake inside the
  // tunnel and the server's response head share one deadline.
  const bool shared = connection->HasHeadDeadline();
  const std::chrono::steady_clock::time_point deadline = connection->HeadDeadline();
  {
    std::optional<PKiDeadlineScope> head;
    if (shared) head.emplace(deadline);
    if (connection->WriteRequestLine(u"CONNECT", authority) != 0 || connection->WriteHeader(u"Host", authority) != 0 ||
        connection->WriteHeader(PKiString(), PKiString()) != 0)
      return nullptr;
    // The proxy's answer to CONNECT has no body: the tunnel starts behind its head.
    PKiHTTPResponse* answer = connection->ReadResponse();
    if (!answer) return nullptr;
  }
  if (shared) connection->SetHeadDeadline(deadline);
  if (connection->StartTLS(host) != 0) return nullptr;
  return pkiRetain(connection.Get());
}

// ---- through a proxy

int PKiHTTPProxyConnection::ConnectProxy(const PKiString& proxyHost, uint32_t proxyPort) {
  return PKiHTTPConnection::Connect(proxyHost, proxyPort, PKiSocket::kNormal);
}

int PKiHTTPProxyConnection::Setup(const PKiString& host, uint32_t port, const PKiString& proxyHost,
                                  uint32_t proxyPort) {
  if (ConnectProxy(proxyHost, proxyPort) != 0) return -1;
  m_targetHost = host;
  m_nTargetPort = port;
  return 0;
}

int PKiHTTPProxyConnection::WriteRequestLine(const PKiString& method, const PKiString& uri) {
  if (!m_pWriter) return -1;
  if (!oneLine(method, uri)) return kPKiBadArgument;
  PKiRef<PKiURIString> target = PKiRef<PKiURIString>::Adopt(new PKiURIString);
  target->SetScheme(u"http");
  target->SetHost(m_targetHost);
  target->SetPort(m_nTargetPort);
  // The request URI may carry a query: it stays the query of the absolute URI.
  int question = uri.IndexOfChar(u'?');
  target->SetPath(question >= 0 ? uri.Substring(0, question) : uri);
  if (question >= 0) {
    PKiRef<PKiURIString> withQuery =
        PKiRef<PKiURIString>::Adopt(new PKiURIString(target->ToString(), uri.Substring(question + 1, -1)));
    target = withQuery;
  }
  m_pWriter->FormatLine(u"%s %s HTTP/%d.%d", method.Chars(), target->ToString().Chars(), m_nMajor, m_nMinor);
  return WriteHeader(u"Cache-Control", u"max-age=0");
}

PKiHTTPProxyConnection* PKiCreateHTTPProxyConnection(const PKiString& host, uint32_t port, const PKiString& proxyHost,
                                                     uint32_t proxyPort) {
  auto* connection = new (std::nothrow) PKiHTTPProxyConnection;
  if (connection && connection->Setup(host, port, proxyHost, proxyPort) != 0) {
    connection->Release();
    return nullptr;
  }
  return connection;
}

// ---- proxy settings

namespace {

std::mutex g_proxyLock;
bool g_proxySet = false;
PKiProxySettings g_proxy;

// "http://host:port/" or "host:port" to "host:port".
PKiString proxyFromEnvironment(const char* lower, const char* upper) {
  const char* value = std::getenv(lower);
  if (!value || !*value) value = std::getenv(upper);
  if (!value || !*value) return PKiString();
  PKiString text = PKiString::FromUtf8(value);
  int scheme = text.IndexOf(u"://");
  if (scheme >= 0) text = text.Substring(scheme + 3, -1);
  int at = text.LastIndexOfChar(u'@');
  if (at >= 0) text = text.Substring(at + 1, -1);
  int slash = text.IndexOfChar(u'/');
  if (slash >= 0) text = text.Substring(0, slash);
  return text;
}

// The user's Internet settings in the registry: "ProxyEnable" (4 bytes) and
// "ProxyServer" (text in code page 932). False when the key or its
// "ProxyEnable" value is missing: the user has said nothing there.
bool registrySettings(PKiProxySettings* settings) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0,
                    KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD enable = 0, type = REG_NONE, size = sizeof enable;
  bool found = RegQueryValueExA(key, "ProxyEnable", nullptr, &type, reinterpret_cast<BYTE*>(&enable), &size) ==
                   ERROR_SUCCESS &&
               size == sizeof enable;
  *settings = PKiProxySettings();
  if (found && enable != 0) {
    DWORD length = 0;
    if (RegQueryValueExA(key, "ProxyServer", nullptr, &type, nullptr, &length) == ERROR_SUCCESS && type == REG_SZ &&
        length > 0) {
      std::string text(length, '\0');
      if (RegQueryValueExA(key, "ProxyServer", nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &length) ==
              ERROR_SUCCESS &&
          type == REG_SZ) {
        text.resize(std::min<size_t>(length, text.size()));
        settings->server = PKiString::FromBytes(text.data(), static_cast<uint32_t>(text.size()), kPKiEncodingCP932);
        settings->enabled = !settings->server.IsEmpty();
      }
    }
  }
  RegCloseKey(key);
  return found;
}

PKiProxySettings environmentSettings() {
  PKiProxySettings settings;
  PKiMutableString server;
  PKiString all = proxyFromEnvironment("all_proxy", "ALL_PROXY");
  PKiString http = proxyFromEnvironment("http_proxy", "HTTP_PROXY");
  PKiString ftp = proxyFromEnvironment("ftp_proxy", "FTP_PROXY");
  if (!http.IsEmpty()) server.AppendFormat(u"http=%s;", http.Chars());
  if (!ftp.IsEmpty()) server.AppendFormat(u"ftp=%s;", ftp.Chars());
  if (!all.IsEmpty()) server.Append(all);
  settings.server = server;
  settings.enabled = !server.IsEmpty();
  return settings;
}

}  // namespace

void PKiSetProxySettings(const PKiProxySettings& settings) {
  std::lock_guard<std::mutex> hold(g_proxyLock);
  g_proxy = settings;
  g_proxySet = true;
}

PKiProxySettings PKiCurrentProxySettings() {
  {
    std::lock_guard<std::mutex> hold(g_proxyLock);
    if (g_proxySet) return g_proxy;
  }
  PKiProxySettings settings;
  if (registrySettings(&settings)) return settings;
  return environmentSettings();
}

void PKiUseSystemProxySettings() {
  std::lock_guard<std::mutex> hold(g_proxyLock);
  g_proxy = PKiProxySettings();
  g_proxySet = false;
}

int PKiProxyForScheme(const PKiProxySettings& settings, const PKiString& scheme, PKiString* host, uint32_t* port) {
  if (!settings.enabled || settings.server.IsEmpty()) return 0;
  PKiList* items = settings.server.Split(u";");
  if (!items) return 0;
  bool taken = false;
  PKiString chosen;
  for (uint32_t i = 0; i < items->Count() && !taken; ++i) {
    PKiString item(items->At(i));
    int eq = item.IndexOfChar(u'=');
    if (eq < 0) {
      // What ";;" or a trailing ';' leaves names no proxy. Taken as the
      // proxy of every scheme, it would stop the walk before a later item
      // for the scheme, and the connection would go to a proxy without a
      // host and fail every request; passed over, a later item or a direct
      // connection serves.
      if (item.IsEmpty()) continue;
      chosen = item;
      taken = true;
    } else if (item.Substring(0, eq).CompareNoCase(scheme) == 0) {
      chosen = item.Substring(eq + 1, -1);
      taken = true;
    }
  }
  if (!taken) return 0;
  chosen = chosen.Trim();
  if (!chosen.IsEmpty()) {
    int colon = chosen.IndexOfChar(u':');
    if (host) *host = colon >= 0 ? chosen.Substring(0, colon) : chosen;
    if (port) *port = colon >= 0 ? chosen.Substring(colon + 1, -1).ToInteger(10) : chosen.ToInteger(10);
  }
  return 1;
}

int PKiGetProxyForScheme(const PKiString& scheme, PKiString* host, uint32_t* port) {
  return PKiProxyForScheme(PKiCurrentProxySettings(), scheme, host, port);
}

// ---- a whole GET

int PKiHTTPGet(const PKiString& url, PKiStream* sink, uint64_t limit, int maxRedirects, int64_t* length) {
  return PKiHTTPPostForm(url, nullptr, 0, sink, limit, maxRedirects, length);
}

int PKiHTTPPostForm(const PKiString& url, const void* form, uint32_t formSize, PKiStream* sink, uint64_t limit,
                    int maxRedirects, int64_t* length) {
  PKiString current = url;
  PKiRef<PKiURIString> first = PKiRef<PKiURIString>::Adopt(new PKiURIString(url));
  const bool tls = first->Scheme().CompareNoCase(u"https") == 0;
  if (first->Host().IsEmpty() || (!tls && first->Scheme().CompareNoCase(u"http") != 0)) {
    PKiSetLastError(kPKiErrBadArgument);
    return -1;
  }
  const PKiString scheme = tls ? PKiString(u"https") : PKiString(u"http");
  for (int hop = 0;; ++hop) {
    PKiRef<PKiURIString> uri = PKiRef<PKiURIString>::Adopt(new PKiURIString(current));
    PKiString target = uri->PathText();
    if (!uri->Query().IsEmpty()) target = PKiString::Formatted(u"%s?%s", target.Chars(), uri->Query().Chars());
    PKiString proxyHost;
    uint32_t proxyPort = 0;
    PKiRef<PKiHTTPConnection> connection;
    if (PKiGetProxyForScheme(scheme, &proxyHost, &proxyPort) && !proxyHost.IsEmpty())
      connection = PKiRef<PKiHTTPConnection>::Adopt(
          tls ? PKiCreateHTTPTunnelConnection(uri->Host(), uri->Port(), proxyHost, proxyPort ? proxyPort : 80)
              : PKiCreateHTTPProxyConnection(uri->Host(), uri->Port(), proxyHost, proxyPort ? proxyPort : 80));
    else
      connection = PKiRef<PKiHTTPConnection>::Adopt(PKiCreateHTTPConnection(uri->Host(), uri->Port(), tls));
    if (!connection) return -1;
    PKiRef<PKiHTTPRequest> request = PKiRef<PKiHTTPRequest>::Adopt(PKiCreateHTTPRequest());
    request->SetURI(target);
    request->SetHost(uri->HostPort());
    request->AddHeader(u"Connection", u"close");
    // The form goes with the first request only: a redirection after it is
    // fetched with GET, as browsers do.
    if (form && hop == 0) {
      PKiRef<PKiByteBuffer> body = PKiRef<PKiByteBuffer>::Adopt(PKiCreateByteBuffer(formSize));
      if (!body || (formSize > 0 && body->Assign(form, formSize) != 0)) {
        PKiSetLastError(kPKiErrNoMemory);
        return -1;
      }
      request->SetMethod(u"POST");
      request->AddContent(body.Get());
    }
    PKiHTTPResponse* response = connection->Send(request.Get());
    if (response) {
      if (length) *length = response->HasContentLength() ? static_cast<int64_t>(response->ContentLength()) : -1;
      return response->ReadBody(sink, limit);
    }
    PKiHTTPResponse* redirect = connection->Redirection();
    if (!redirect) return -1;
    // Only a redirection within the same service is followed.
    PKiString location = redirect->Header(u"Location");
    if (location.StartsWith(u"/"))
      location = PKiString::Formatted(u"%s://%s%s", scheme.Chars(), uri->HostPort().Chars(), location.Chars());
    PKiRef<PKiURIString> next = PKiRef<PKiURIString>::Adopt(new PKiURIString(location));
    if (location.IsEmpty() || next->Host().CompareNoCase(uri->Host()) != 0 || next->Port() != uri->Port() ||
        next->Scheme().CompareNoCase(scheme) != 0)
      return -1;  // 0x9002000C is pending
    // The refused 3xx is followed: its code is not the outcome.
    if (PKiPeekLastError() == kPKiErrHTTPRedirect) PKiTakeLastError();
    if (hop >= maxRedirects) {
      PKiSetLastError(kPKiErrHTTPTooManyRedirects);
      return -1;
    }
    current = location;
  }
}
