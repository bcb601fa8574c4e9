// Reads, sizes or deletes the file a URL names, over the connection its
// scheme ("ftp", "http" or "https") and the user's proxy settings call for.
#pragma once

#include "PKiFTPConnection.h"
#include "PKiHTTPConnection.h"
#include "PKiURIString.h"

constexpr int kPKiErrUnsupportedScheme = static_cast<int>(0x90000001u);

class PKiURLHandler : public PKiObject {
 public:
  PKiURLHandler() = default;
  ~PKiURLHandler() override;

  // 0, or -1 when the URI cannot be made; the proxy lookup sets the use-proxy flag.
  virtual int Open(const PKiString& text);
  // Made on first use and kept; NULL for another scheme (0x90000001 recorded).
  virtual PKiConnection* Connection();
  // A stream that reads the remote file (autoreleased by its owner), or NULL.
  virtual PKiStream* OpenStream();
  virtual int Delete();
  // The size in bytes, -1 when none could be read, 0 without a connection.
  virtual int64_t FileSize();
  virtual void SetUseProxy(int flag) { m_bUseProxy = flag; }
  virtual int UseProxy() const { return m_bUseProxy; }
  virtual void SetPassive(int flag) { m_bPassive = flag; }
  virtual int Passive() const { return m_bPassive; }
  // The rule of an FTP login without TLS (PKiClearLogin), for the connection made next.
  void SetClearLogin(PKiClearLogin rule) { m_clearLogin = rule; }
  // FTP only, once connected: every command and reply line is appended to the file.
  virtual void SetLogFile(const PKiString& path);

  PKiURIString* URI() const { return m_pURI; }

 private:
  bool IsScheme(const PKiChar* scheme) const;
  PKiFTPConnection* FTP();
  int LoginAndChangeDirectory(PKiFTPConnection* ftp);

  PKiConnection* m_pConnection = nullptr;  // retained
  PKiURIString* m_pURI = nullptr;          // retained
  PKiString m_proxyHost;
  uint32_t m_nProxyPort = 0;
  int64_t m_nCachedSize = -1;
  int m_bUseProxy = 1;
  int m_bPassive = 0;
  PKiClearLogin m_clearLogin = PKiClearLogin::kAsk;
};

// The body of a response as a stream that ends after its announced length
// (autoreleased); the connection's own stream when no length was announced.
PKiStream* PKiResponseBodyStream(PKiHTTPResponse* response);

// Makes a handler and opens it on the text; NULL when that fails. The caller owns it.
PKiURLHandler* PKiCreateURLHandler(const PKiString& text);
// The same, autoreleased.
PKiURLHandler* PKiURLHandlerWithURL(const PKiString& text);
