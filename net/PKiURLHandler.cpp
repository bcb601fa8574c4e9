#include "PKiURLHandler.h"

#include <algorithm>
#include <new>

#include "PKiError.h"
#include "PKiFile.h"
#include "PKiHTTPMessage.h"

namespace {

// A body of announced length: the stream ends after it, without waiting for
// the server to close a connection it keeps alive.
class PKiLengthStream : public PKiDecoratorStream {
 public:
  PKiLengthStream(PKiStream* inner, uint64_t length) : PKiDecoratorStream(inner), m_nLeft(length) {}
  int Read(void* dst, uint32_t n, uint32_t* count, int flags) override {
    if (count) *count = 0;
    if (m_nLeft == 0) return kPKiEnd;
    uint32_t got = 0;
    int r = m_inner->Read(dst, static_cast<uint32_t>(std::min<uint64_t>(n, m_nLeft)), &got, flags);
    m_nLeft -= got;
    if (count) *count = got;
    return r;
  }

 private:
  uint64_t m_nLeft;
};

}  // namespace

PKiURLHandler::~PKiURLHandler() {
  pkiRelease(m_pConnection);
  pkiRelease(m_pURI);
}

int PKiURLHandler::Open(const PKiString& text) {
  pkiRelease(m_pURI);
  // A text that does not parse still gives a URI: the operations then fail on it.
  m_pURI = new (std::nothrow) PKiURIString(text);
  if (!m_pURI) return -1;
  PKiTrace(u"url = [%s]", PKiMaskSecrets(text).Chars());
  m_bUseProxy = PKiGetProxyForScheme(m_pURI->Scheme(), &m_proxyHost, &m_nProxyPort);
  return 0;
}

bool PKiURLHandler::IsScheme(const PKiChar* scheme) const {
  return m_pURI && m_pURI->Scheme().CompareNoCaseText(scheme) == 0;
}

PKiConnection* PKiURLHandler::Connection() {
  if (m_pConnection || !m_pURI) return m_pConnection;
  const PKiString host = m_pURI->Host();
  const uint32_t port = m_pURI->Port();
  if (IsScheme(u"ftp")) {
    m_pConnection = m_bUseProxy ? PKiCreateFTPProxyConnection(host, port, m_proxyHost, m_nProxyPort)
                                : PKiCreateFTPConnection(host, port);
    if (m_pConnection) static_cast<PKiFTPConnection*>(m_pConnection)->SetClearLogin(m_clearLogin);
  } else if (IsScheme(u"http")) {
    m_pConnection = m_bUseProxy ? PKiCreateHTTPProxyConnection(host, port, m_proxyHost, m_nProxyPort)
                                : PKiCreateHTTPConnection(host, port);
  } else if (IsScheme(u"https")) {
    // Through a proxy, a tunnel: the proxy sees only the host and port.
    m_pConnection = m_bUseProxy ? PKiCreateHTTPTunnelConnection(host, port, m_proxyHost, m_nProxyPort)
                                : PKiCreateHTTPConnection(host, port, true);
  } else {
    PKiSetLastError(kPKiErrUnsupportedScheme);
  }
  return m_pConnection;
}

PKiFTPConnection* PKiURLHandler::FTP() {
  if (!IsScheme(u"ftp")) return nullptr;
  return static_cast<PKiFTPConnection*>(Connection());
}

int PKiURLHandler::LoginAndChangeDirectory(PKiFTPConnection* ftp) {
  int result = ftp->Login(m_pURI->User(), m_pURI->Password());
  PKiPathString* path = m_pURI->Path();
  if (result == 0 && path && path->Parent()) {
    PKiString folder = path->Parent()->ToString();
    if (!folder.IsEmpty()) result = ftp->ChangeDirectory(folder);
  }
  return result;
}

PKiStream* PKiURLHandler::OpenStream() {
  if (!m_pURI) return nullptr;
  if (IsScheme(u"ftp")) {
    PKiFTPConnection* ftp = FTP();
    PKiPathString* path = m_pURI->Path();
    if (!ftp || LoginAndChangeDirectory(ftp) != 0 || !path || path->Name().IsEmpty()) return nullptr;
    if (ftp->OpenDataConnection(m_bPassive) != 0) return nullptr;
    m_nCachedSize = ftp->FileSize(path->Name());
    if (m_nCachedSize == -1) return nullptr;
    if (ftp->Retrieve(path->Name()) != 0) return nullptr;
    return ftp->DataStream();
  }
  if (IsScheme(u"http") || IsScheme(u"https")) {
    auto* http = static_cast<PKiHTTPConnection*>(Connection());
    if (!http) return nullptr;
    PKiRef<PKiHTTPRequest> request = PKiRef<PKiHTTPRequest>::Adopt(PKiCreateHTTPRequest());
    if (!request) return nullptr;
    request->SetURI(m_pURI->Path() ? m_pURI->PathText() : PKiString(u"/"));
    request->SetHost(m_pURI->HostPort());
    PKiHTTPResponse* response = http->Send(request.Get());
    return PKiResponseBodyStream(response);
  }
  return nullptr;
}

int PKiURLHandler::Delete() {
  if (!m_pURI) return -1;
  if (!IsScheme(u"ftp")) return 0;
  PKiFTPConnection* ftp = FTP();
  if (!ftp) return -1;
  // The outcome of the steps is left in the error slot; the result stays 0.
  if (LoginAndChangeDirectory(ftp) == 0 && m_pURI->Path() && !m_pURI->Path()->Name().IsEmpty())
    ftp->Delete(m_pURI->Path()->Name());
  ftp->Quit();
  pkiRelease(m_pConnection);
  m_pConnection = nullptr;
  return 0;
}

int64_t PKiURLHandler::FileSize() {
  if (m_nCachedSize == -1 && IsScheme(u"ftp")) {
    PKiFTPConnection* ftp = FTP();
    if (!ftp) return 0;
    if (LoginAndChangeDirectory(ftp) == 0 && m_pURI->Path() && !m_pURI->Path()->Name().IsEmpty())
      m_nCachedSize = ftp->FileSize(m_pURI->Path()->Name());
  }
  return m_nCachedSize;
}

void PKiURLHandler::SetLogFile(const PKiString& path) {
  if (!IsScheme(u"ftp") || !m_pConnection) return;
  PKiRef<PKiLocalFile> file = PKiRef<PKiLocalFile>::Adopt(new (std::nothrow) PKiLocalFile);
  if (!file || file->OpenAppend(path) != 0) return;
  static_cast<PKiFTPConnection*>(m_pConnection)->SetLogStream(file->OpenStream());
}

PKiStream* PKiResponseBodyStream(PKiHTTPResponse* response) {
  if (!response) return nullptr;
  if (!response->HasContentLength() || response->IsChunked()) return response->Body();
  return pkiAutorelease(new (std::nothrow) PKiLengthStream(response->Body(), response->ContentLength()));
}

PKiURLHandler* PKiCreateURLHandler(const PKiString& text) {
  auto* handler = new (std::nothrow) PKiURLHandler;
  if (handler && handler->Open(text) != 0) {
    handler->Release();
    return nullptr;
  }
  return handler;
}

PKiURLHandler* PKiURLHandlerWithURL(const PKiString& text) { return pkiAutorelease(PKiCreateURLHandler(text)); }
