// The FTP client: a control connection with its reply reader, data
// connections in passive or active mode, and a variant that fetches files
// through an HTTP proxy. Files always travel in binary type.
//
// A server that offers explicit TLS (AUTH TLS answered 234) gets it before
// anything else is sent: the control channel becomes a TLS client of the
// host, and after the login (PBSZ 0, PROT P) every data connection too,
// offering the control channel's TLS session again; the service (host and
// port) is remembered as one that offers TLS. A server that refuses AUTH gets
// a login in the clear only as the connection's PKiClearLogin allows, and
// never when it is a service remembered for TLS: whoever stands between
// the client and the server cannot strip TLS to read the password. Every
// reply must come whole within the head deadline (PKiTimeouts::headMs),
// however slowly the server trickles it.
//
// Where the server's word is not to be trusted, the client does not trust it:
// the address in a PASV reply is ignored (the data connection goes to the
// control connection's peer), an active-mode data connection is taken only
// from that peer, reply lines and replies have size limits, and a transfer
// whose final reply is not 2xx fails.
#pragma once

#include <mutex>

#include "PKiError.h"
#include "PKiHTTPConnection.h"
#include "PKiSocket.h"

class PKiStringList;
class PKiIterator;
class PKiTextWriter;

class PKiFTPResponse : public PKiObject {
 public:
  PKiFTPResponse();
  ~PKiFTPResponse() override;
  // Reads lines up to the one whose fourth character is a blank (or the end of
  // the data). -1 when a line passes 8 KiB or the reply 1000 lines (0x80000003).
  virtual int Parse(PKiStream* stream);
  // The first line's first three characters as a number; 0 without lines.
  virtual int Code() const;
  virtual PKiString Line(uint32_t i) const;
  virtual PKiIterator* Lines() const;
  uint32_t LineCount() const;

 private:
  PKiStringList* m_pLines;
};

PKiFTPResponse* PKiReadFTPResponse(PKiStream* stream);

// What a login does on a control channel without TLS (the server refused
// AUTH TLS, or a proxy carries it):
// kAsk    a user's password is not sent (0x81020006): the caller asks the
//         user and tries again with kAllow; an anonymous login goes ahead;
// kAllow  the user agreed: the login goes in the clear;
// kRefuse TLS is required (the exchange is reached over https): no login is
//         sent (0x81020005).
// A service that offered TLS before is always kRefuse.
enum class PKiClearLogin { kAsk, kAllow, kRefuse };

// The FTP services (host and port, 21 for 0) that have offered TLS, for the
// life of the process; the program keeps them in its settings between runs
// (as "host:port" texts joined by ',', set and read through these).
void PKiRememberTLSService(const PKiString& host, uint32_t port);
bool PKiServiceOfferedTLS(const PKiString& host, uint32_t port);
PKiString PKiTLSServices();
void PKiSetTLSServices(const PKiString& list);

class PKiFTPConnection : public PKiConnection {
 public:
  ~PKiFTPConnection() override;
  // Port 0 is 21. Reads the greeting, then asks for TLS (AUTH TLS). The socket
  // mode is not used.
  int Connect(const PKiString& host, uint32_t port, int socketMode) override;
  // An empty user is "anonymous" with the password "wqxo@"; a password without
  // user records 0x80000002. Without TLS the clear-login rule decides first
  // (PKiClearLogin: 0x81020005 or 0x81020006, nothing sent). Success (230)
  // protects the data channel when the control channel has TLS (PBSZ 0, PROT
  // P: a refusal fails the login, 0x81020001) and switches to binary type.
  virtual int Login(const PKiString& user, const PKiString& password);
  void SetClearLogin(PKiClearLogin rule) { m_clearLogin = rule; }
  PKiClearLogin ClearLogin() const { return m_clearLogin; }
  virtual int Quit();
  virtual int ChangeDirectory(const PKiString& folder);
  virtual int List();
  // 1: binary ("TYPE I"), else ASCII ("TYPE A").
  virtual int SetType(int binary);
  virtual int OpenDataConnection(int passive);
  virtual int SendPort();
  virtual int Tag() const { return m_nTag; }
  virtual int SetTag(int tag) {
    m_nTag = tag;
    return 0;
  }
  virtual int Retrieve(const PKiString& name);
  // The size in bytes, or -1.
  virtual int64_t FileSize(const PKiString& name);
  virtual int Store(const PKiString& name);
  virtual int Delete(const PKiString& name);
  virtual int SendCommand(const PKiString& command, const PKiString& argument);
  // One reply, autoreleased; NULL (0x80000000) when none came.
  virtual PKiFTPResponse* ReadResponse();
  // The data connection of the transfer just started, autoreleased; its Close
  // reads the transfer's final reply.
  virtual PKiStream* DataStream();
  virtual int SetLogStream(PKiStream* stream);
  virtual int EnterPassive();
  virtual int ChangeMode(const PKiString& mode, const PKiString& name);

  PKiSocket* ControlSocket() const { return m_pControl; }
  // True when the control channel runs over TLS.
  bool IsTLS() const { return m_pControl && m_pControl->IsTLS(); }
  bool IsDataProtected() const { return m_bProtectData; }

 protected:
  // Sends a command and reads its reply; NULL when either failed.
  PKiFTPResponse* Command(const PKiString& command, const PKiString& argument);
  void Log(const PKiString& line);
  // False (its code recorded) when a login to host and port on a channel
  // without TLS may not go ahead with this password.
  bool ClearLoginAllowed(const PKiString& host, uint32_t port, const PKiString& password) const;

  PKiSocket* m_pControl = nullptr;          // retained
  PKiStream* m_pStream = nullptr;           // retained
  PKiTextWriter* m_pWriter = nullptr;       // retained; none after Quit
  PKiServerSocket* m_pListener = nullptr;   // retained; active mode
  PKiSocket* m_pPassive = nullptr;          // retained; passive mode
  PKiSocketAddress* m_pLocal = nullptr;     // retained
  PKiSocketAddress* m_pPeer = nullptr;      // retained
  int m_nTag = 0;
  PKiStream* m_pLog = nullptr;              // retained
  PKiString m_host;                         // the name the certificates must carry
  uint32_t m_nPort = 21;
  bool m_bProtectData = false;
  PKiClearLogin m_clearLogin = PKiClearLogin::kAsk;
};

// A connection on which Connect succeeded, or NULL.
PKiFTPConnection* PKiCreateFTPConnection(const PKiString& host, uint32_t port);

// The stream of one data connection. Its first Close shuts the sending side
// (the server sees the end of the file) and reads the transfer's final reply.
class PKiFTPDataStream : public PKiDecoratorStream {
 public:
  PKiFTPDataStream(PKiStream* inner, PKiFTPConnection* control);
  ~PKiFTPDataStream() override;
  int Close() override;

 private:
  PKiFTPConnection* m_pControl;  // retained until the final reply is read
  std::mutex m_lock;
};

// Fetches files through an HTTP proxy that understands ftp:// URLs. There is
// no control channel: what needs one returns 0x80000001.
class PKiFTPProxyConnection : public PKiFTPConnection {
 public:
  ~PKiFTPProxyConnection() override;
  virtual int Setup(const PKiString& ftpHost, uint32_t ftpPort, const PKiString& proxyHost, uint32_t proxyPort);
  int Connect(const PKiString&, uint32_t, int) override { return kPKiNotSupported; }
  int Login(const PKiString& user, const PKiString& password) override;
  int Quit() override;
  int ChangeDirectory(const PKiString& folder) override;
  int List() override { return kPKiNotSupported; }
  int SetType(int) override { return kPKiNotSupported; }
  int OpenDataConnection(int) override { return 0; }
  int SendPort() override { return kPKiNotSupported; }
  int Retrieve(const PKiString& name) override;
  int64_t FileSize(const PKiString&) override { return 0; }
  int Store(const PKiString&) override { return kPKiNotSupported; }
  int Delete(const PKiString&) override { return kPKiNotSupported; }
  int SendCommand(const PKiString&, const PKiString&) override { return kPKiNotSupported; }
  PKiFTPResponse* ReadResponse() override { return nullptr; }
  PKiStream* DataStream() override;
  int EnterPassive() override { return 0; }
  int ChangeMode(const PKiString&, const PKiString&) override { return kPKiNotSupported; }

 private:
  PKiHTTPConnection* m_pHTTP = nullptr;  // retained
  PKiString m_proxyHost;
  uint32_t m_nProxyPort = 0;
  PKiString m_ftpHost;
  uint32_t m_nFtpPort = 0;
  PKiString m_folder;
  PKiString m_user;
  PKiString m_password;
};

PKiFTPProxyConnection* PKiCreateFTPProxyConnection(const PKiString& ftpHost, uint32_t ftpPort,
                                                   const PKiString& proxyHost, uint32_t proxyPort);

// A whole transfer of one local file on a logged-in connection: open the data
// connection (passive or active), STOR or RETR, move the bytes, read the final
// reply. 0, or -1 with a code pending.
int PKiFTPStoreFile(PKiFTPConnection* connection, const PKiString& localName, const PKiString& remoteName,
                    int passive);
int PKiFTPRetrieveFile(PKiFTPConnection* connection, const PKiString& remoteName, const PKiString& localName,
                       int passive);
