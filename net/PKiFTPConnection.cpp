#include "PKiFTPConnection.h"

#include <sys/socket.h>

#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "PKiByteBuffer.h"
#include "PKiConvert.h"
#include "PKiError.h"
#include "PKiFile.h"
#include "PKiResolver.h"
#include "PKiTextIO.h"
#include "PKiURIString.h"

namespace {

constexpr uint32_t kReplyLineLimit = 8 * 1024;
constexpr uint32_t kReplyLineCount = 1000;

template <class T>
void replace(T*& field, T* value) {
  T* old = field;
  field = pkiRetain(value);
  pkiRelease(old);
}

std::mutex g_tlsServicesLock;
std::set<std::u16string> g_tlsServices;  // "host:port", the host in lower case

std::u16string serviceKey(const PKiString& host, uint32_t port) {
  std::u16string key(host.Chars(), static_cast<size_t>(host.Length()));
  for (char16_t& c : key)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  const PKiString number = PKiString::Formatted(u":%u", port ? port : 21u);
  return key.append(number.Chars(), static_cast<size_t>(number.Length()));
}

}  // namespace

void PKiRememberTLSService(const PKiString& host, uint32_t port) {
  if (host.IsEmpty()) return;
  std::lock_guard<std::mutex> hold(g_tlsServicesLock);
  g_tlsServices.insert(serviceKey(host, port));
}

bool PKiServiceOfferedTLS(const PKiString& host, uint32_t port) {
  std::lock_guard<std::mutex> hold(g_tlsServicesLock);
  return g_tlsServices.count(serviceKey(host, port)) > 0;
}

PKiString PKiTLSServices() {
  std::lock_guard<std::mutex> hold(g_tlsServicesLock);
  std::u16string text;
  for (const std::u16string& key : g_tlsServices) {
    if (!text.empty()) text += u',';
    text += key;
  }
  return PKiString::FromBytes(text.data(), static_cast<uint32_t>(text.size() * 2), 1);
}

void PKiSetTLSServices(const PKiString& list) {
  std::lock_guard<std::mutex> hold(g_tlsServicesLock);
  g_tlsServices.clear();
  int start = 0;
  while (start <= list.Length()) {
    int comma = list.IndexOfCharFrom(u',', start);
    const PKiString item = list.Substring(start, (comma < 0 ? list.Length() : comma) - start).Trim();
    const int colon = item.LastIndexOfChar(u':');
    if (colon > 0) g_tlsServices.insert(serviceKey(item.Substring(0, colon), item.Substring(colon + 1, -1).ToInteger(10)));
    if (comma < 0) break;
    start = comma + 1;
  }
}

// ---- replies

PKiFTPResponse::PKiFTPResponse() : m_pLines(new (std::nothrow) PKiStringList) {}
PKiFTPResponse::~PKiFTPResponse() { pkiRelease(m_pLines); }

int PKiFTPResponse::Parse(PKiStream* stream) {
  if (!m_pLines) return -1;
  PKiRef<PKiTextReader> reader = PKiRef<PKiTextReader>::Adopt(PKiCreateTextReader(stream));
  if (!reader) return -1;
  reader->SetLineLimit(kReplyLineLimit);
  for (;;) {
    PKiString line = reader->ReadLine();
    if (reader->LineTooLong()) return -1;
    // A line the deadline or the user's cancel cut off is no reply.
    if (!line.EndsWith(u"\n") && (PKiPeekLastError() == kPKiErrDeadline || PKiPeekLastError() == kPKiErrCancelled))
      return -1;
    line = line.Trim();
    if (line.IsEmpty()) break;  // the connection ended
    PKiTrace(u"==> %s", line.Chars());
    if (m_pLines->Count() >= kReplyLineCount) {
      PKiSetLastError(kPKiErrLineTooLong);
      return -1;
    }
    m_pLines->Add(line);
    if (line.CharAt(3) == u' ') break;
  }
  return 0;
}

int PKiFTPResponse::Code() const {
  PKiString first = Line(0);
  if (first.IsEmpty()) return 0;
  return static_cast<int>(first.Substring(0, 3).ToInteger(10));
}

PKiString PKiFTPResponse::Line(uint32_t i) const { return m_pLines ? m_pLines->At(i) : PKiString(); }
PKiIterator* PKiFTPResponse::Lines() const { return m_pLines ? m_pLines->Iterate() : nullptr; }
uint32_t PKiFTPResponse::LineCount() const { return m_pLines ? m_pLines->Count() : 0; }

PKiFTPResponse* PKiReadFTPResponse(PKiStream* stream) {
  auto* response = new (std::nothrow) PKiFTPResponse;
  if (response && response->Parse(stream) != 0) {
    response->Release();
    return nullptr;
  }
  return response;
}

// ---- the control connection

PKiFTPConnection::~PKiFTPConnection() {
  Quit();
  pkiRelease(m_pLog);
  pkiRelease(m_pPeer);
  pkiRelease(m_pLocal);
  pkiRelease(m_pPassive);
  pkiRelease(m_pListener);
  pkiRelease(m_pWriter);
  pkiRelease(m_pStream);
  pkiRelease(m_pControl);
}

int PKiFTPConnection::Connect(const PKiString& host, uint32_t port, int) {
  PKiRef<PKiSocket> socket = PKiRef<PKiSocket>::Adopt(new (std::nothrow) PKiSocket);
  if (!socket) {
    PKiSetLastError(kPKiErrNoMemory);
    return -1;
  }
  // The connect, the greeting, the answer to AUTH TLS and the handshake share
  // one deadline, however slowly the server takes each.
  PKiDeadlineScope setup(socket->Timeouts().headMs);
  if (socket->Connect(host, static_cast<int>(port ? port : 21)) != 0) return -1;
  PKiStream* stream = socket->OpenStream();
  PKiTextWriter* writer = stream ? PKiCreateTextWriter(stream, kPKiEncodingCP932) : nullptr;
  if (!writer) {
    PKiSetLastError(kPKiErrNoMemory);
    return -1;
  }
  replace(m_pControl, socket.Get());
  replace(m_pStream, stream);
  pkiRelease(m_pWriter);
  m_pWriter = writer;
  replace(m_pLocal, socket->LocalAddress());
  replace(m_pPeer, socket->PeerAddress());
  m_host = host;
  m_nPort = port ? port : 21;
  m_bProtectData = false;
  // Explicit TLS when the server offers it, before the user's name and
  // password cross the network; a server that does not know AUTH stays plain
  // (and gets a login only as the clear-login rule allows).
  PKiFTPResponse* auth = ReadResponse() ? Command(u"AUTH", u"TLS") : nullptr;
  if (auth && auth->Code() != 234) return 0;
  if (auth && m_pControl->StartTLS(host) == 0) {
    PKiRememberTLSService(host, m_nPort);
    return 0;
  }
  // A server that did not answer or failed TLS is not asked to QUIT.
  pkiRelease(m_pWriter);
  m_pWriter = nullptr;
  return -1;
}

void PKiFTPConnection::Log(const PKiString& line) {
  if (!m_pLog) return;
  PKiRef<PKiTextWriter> writer = PKiRef<PKiTextWriter>::Adopt(PKiCreateTextWriter(m_pLog, kPKiEncodingCP932));
  // The log is for people: no password goes into it.
  if (writer) writer->WriteLine(PKiMaskSecrets(line));
}

int PKiFTPConnection::SendCommand(const PKiString& command, const PKiString& argument) {
  // A name with a line end in it would send a second command: nothing is sent.
  if (command.IsEmpty() || !PKiIsOneLine(command) || !PKiIsOneLine(argument)) {
    PKiSetLastError(kPKiErrBadArgument);
    return -1;
  }
  if (!m_pWriter) return -1;
  PKiString line = argument.IsEmpty() ? command : PKiString::Formatted(u"%s %s", command.Chars(), argument.Chars());
  PKiTrace(u"<== %s", line.Chars());
  Log(PKiString::Formatted(u"<== %s", line.Chars()));
  return m_pWriter->WriteLine(line);
}

PKiFTPResponse* PKiFTPConnection::ReadResponse() {
  // However slowly the server trickles it, the whole reply comes within the deadline.
  PKiDeadlineScope reply(m_pControl ? m_pControl->Timeouts().headMs : PKiDefaultTimeouts().headMs);
  PKiFTPResponse* response = m_pStream ? PKiReadFTPResponse(m_pStream) : nullptr;
  // A connection that ended gives a reply without lines: no reply at all.
  if (response && response->LineCount() == 0) {
    response->Release();
    response = nullptr;
  }
  if (!response) {
    PKiSetLastError(kPKiErrNoMemory);
    return nullptr;
  }
  for (uint32_t i = 0; i < response->LineCount(); ++i) Log(PKiString::Formatted(u"==> %s", response->Line(i).Chars()));
  return pkiAutorelease(response);
}

PKiFTPResponse* PKiFTPConnection::Command(const PKiString& command, const PKiString& argument) {
  if (SendCommand(command, argument) != 0) return nullptr;
  return ReadResponse();
}

bool PKiFTPConnection::ClearLoginAllowed(const PKiString& host, uint32_t port, const PKiString& password) const {
  if (m_clearLogin == PKiClearLogin::kRefuse || PKiServiceOfferedTLS(host, port)) {
    PKiSetLastError(kPKiErrTLSRequired);
    return false;
  }
  if (m_clearLogin == PKiClearLogin::kAsk && !password.IsEmpty()) {
    PKiSetLastError(kPKiErrClearLogin);
    return false;
  }
  return true;
}

int PKiFTPConnection::Login(const PKiString& user, const PKiString& password) {
  if (user.IsEmpty() && !password.IsEmpty()) {
    PKiSetLastError(kPKiErrBadArgument);
    return -1;
  }
  // Nothing of the login goes in the clear unless the rule allows it.
  if (!IsTLS() && !ClearLoginAllowed(m_host, m_nPort, password)) return -1;
  PKiString name = user.IsEmpty() ? PKiString(u"anonymous") : user;
  PKiString pass = password.IsEmpty() ? PKiString(u"wqxo@") : password;
  PKiFTPResponse* reply = Command(u"USER", name);
  if (!reply) return -1;
  // 230 at once: the server asks no password.
  if (reply->Code() != 230) {
    reply = Command(u"PASS", pass);
    if (!reply) return -1;
    if (reply->Code() != 230) {
      PKiSetLastError(kPKiErrFTPLogin);
      return -1;
    }
  }
  if (IsTLS()) {
    // The files travel protected as the password did: a server that will
    // not protect them gets none.
    PKiFTPResponse* size = Command(u"PBSZ", u"0");
    PKiFTPResponse* prot = size && size->Code() == 200 ? Command(u"PROT", u"P") : nullptr;
    if (!prot || prot->Code() != 200) {
      PKiSetLastError(kPKiErrTLS);
      return -1;
    }
    m_bProtectData = true;
  }
  SetType(1);
  return 0;
}

int PKiFTPConnection::Quit() {
  if (!m_pWriter) return 0;
  PKiFTPResponse* reply = Command(u"QUIT", PKiString());
  pkiRelease(m_pWriter);
  m_pWriter = nullptr;
  return reply ? 0 : -1;
}

namespace {
int expect(PKiFTPResponse* reply, std::initializer_list<int> codes, uint32_t error) {
  if (!reply) return -1;
  for (int code : codes)
    if (reply->Code() == code) return 0;
  PKiSetLastError(error);
  return -1;
}
}  // namespace

int PKiFTPConnection::ChangeDirectory(const PKiString& folder) {
  return expect(Command(u"CWD", folder), {250}, kPKiErrFTPCwd);
}
int PKiFTPConnection::List() { return expect(Command(u"LIST", PKiString()), {125, 150, 250}, kPKiErrFTPList); }
int PKiFTPConnection::SetType(int binary) {
  return expect(Command(u"TYPE", binary == 1 ? u"I" : u"A"), {200}, kPKiErrFTPType);
}
int PKiFTPConnection::Retrieve(const PKiString& name) {
  return expect(Command(u"RETR", name), {125, 150}, kPKiErrFTPRetr);
}
int PKiFTPConnection::Store(const PKiString& name) { return expect(Command(u"STOR", name), {125, 150}, kPKiErrFTPStor); }
int PKiFTPConnection::Delete(const PKiString& name) { return expect(Command(u"DELE", name), {250}, kPKiErrFTPDele); }
int PKiFTPConnection::ChangeMode(const PKiString& mode, const PKiString& name) {
  return expect(Command(PKiString(u"SITE CHMOD ").Concat(mode), name), {200}, kPKiErrFTPChmod);
}

int64_t PKiFTPConnection::FileSize(const PKiString& name) {
  if (SendCommand(u"SIZE", name) != 0) return -1;
  PKiFTPResponse* reply = ReadResponse();
  if (!reply) {
    PKiSetLastError(kPKiErrFTPSizeNoReply);
    return -1;
  }
  if (reply->Code() >= 300) {
    PKiSetLastError(kPKiErrFTPSize);
    return -1;
  }
  PKiString first = reply->Line(0);
  if (first.IsEmpty()) return 0;
  // "213 12345": the digits behind the code; wider than 32 bits where needed.
  PKiString digits = first.Substring(4, -1).Trim();
  int64_t value = 0;
  for (int i = 0; i < digits.Length() && digits.CharAt(i) >= u'0' && digits.CharAt(i) <= u'9'; ++i)
    value = value * 10 + (digits.CharAt(i) - u'0');
  return value;
}

int PKiFTPConnection::OpenDataConnection(int passive) { return passive ? EnterPassive() : SendPort(); }

int PKiFTPConnection::EnterPassive() {
  if (!m_pControl || !m_pPeer) return -1;
  PKiRef<PKiRevResolver> peer = PKiRef<PKiRevResolver>::Adopt(new PKiRevResolver(m_pPeer));
  bool v6 = m_pPeer->Family() == AF_INET6;
  // The extended form where the control connection is IPv6: PASV has no room for its address.
  PKiFTPResponse* reply = Command(v6 ? u"EPSV" : u"PASV", PKiString());
  if (!reply) return -1;
  PKiString line = reply->Line(0);
  int open = line.IndexOfChar(u'(');
  int close = open >= 0 ? line.IndexOfCharFrom(u')', open) : -1;
  uint32_t port = 0;
  bool parsed = false;
  if (open >= 0 && close > open) {
    PKiString inner = line.Substring(open + 1, close - open - 1);
    if (v6) {
      // "(|||port|)"
      if (inner.StartsWith(u"|||") && inner.EndsWith(u"|")) {
        port = inner.Substring(3, inner.Length() - 4).ToInteger(10);
        parsed = port > 0 && port < 65536;
      }
    } else {
      // "(h1,h2,h3,h4,p1,p2)": the address is not used; the port is.
      PKiList* numbers = inner.Split(u",");
      if (numbers && numbers->Count() == 6) {
        parsed = true;
        uint32_t values[6];
        for (uint32_t i = 0; i < 6; ++i) {
          PKiString n(numbers->At(i));
          n = n.Trim();
          values[i] = n.ToInteger(10);
          if (n.IsEmpty() || n.CharAt(0) < u'0' || n.CharAt(0) > u'9' || values[i] > 255) parsed = false;
        }
        port = values[4] * 256 + values[5];
        if (port == 0) parsed = false;
      }
    }
  }
  if (!parsed) {
    PKiSetLastError(kPKiErrNoMemory);
    return -1;
  }
  // The data connection goes where the control connection goes, whatever
  // address the reply named: a server must not send the client elsewhere.
  // One way of opening the data connection at a time: a PORT listener from before goes.
  pkiRelease(m_pListener);
  m_pListener = nullptr;
  pkiRelease(m_pPassive);
  m_pPassive = new (std::nothrow) PKiSocket;
  if (!m_pPassive) return -1;
  m_pPassive->SetTimeouts(m_pControl->Timeouts());
  return m_pPassive->ConnectTo(peer->Host(), PKiString::Formatted(u"%u", port));
}

int PKiFTPConnection::SendPort() {
  if (!m_pControl || !m_pLocal) return -1;
  PKiRef<PKiRevResolver> local = PKiRef<PKiRevResolver>::Adopt(new PKiRevResolver(m_pLocal));
  pkiRelease(m_pPassive);
  m_pPassive = nullptr;
  pkiRelease(m_pListener);
  m_pListener = new (std::nothrow) PKiServerSocket;
  if (!m_pListener) return -1;
  m_pListener->SetTimeouts(m_pControl->Timeouts());
  m_pListener->Bind(local->Host(), PKiString());
  m_pListener->Listen(5);
  PKiRef<PKiRevResolver> listening = PKiRef<PKiRevResolver>::Adopt(new PKiRevResolver(m_pListener->LocalAddress()));
  uint32_t port = listening->Port();
  PKiFTPResponse* reply;
  if (m_pLocal->Family() == AF_INET6) {
    reply = Command(u"EPRT", PKiString::Formatted(u"|2|%s|%u|", local->Host().Chars(), port));
  } else {
    const uint8_t* a = m_pLocal->Bytes() + 4;  // the IPv4 socket address' address bytes
    reply = Command(u"PORT", PKiString::Formatted(u"%u,%u,%u,%u,%u,%u", a[0], a[1], a[2], a[3], port >> 8, port & 0xFF));
  }
  return reply ? 0 : -1;
}

PKiStream* PKiFTPConnection::DataStream() {
  PKiSocket* data = nullptr;
  if (m_pListener) {
    data = m_pListener->Accept();
    // Only the server this connection talks to may connect.
    if (data && m_pPeer) {
      PKiRef<PKiRevResolver> from = PKiRef<PKiRevResolver>::Adopt(new PKiRevResolver(data->PeerAddress()));
      PKiRef<PKiRevResolver> server = PKiRef<PKiRevResolver>::Adopt(new PKiRevResolver(m_pPeer));
      if (!from->Host().Equals(server->Host())) data = nullptr;
    }
    pkiRelease(m_pListener);
    m_pListener = nullptr;
  } else if (m_pPassive) {
    data = m_pPassive;
  }
  // A protected data channel is a TLS client of the same host, resuming the control channel's session.
  if (data && m_bProtectData && data->StartTLS(m_host, m_pControl) != 0) {
    if (data == m_pPassive) {
      pkiRelease(m_pPassive);
      m_pPassive = nullptr;
    }
    return nullptr;
  }
  PKiStream* inner = data ? data->OpenStream() : nullptr;
  if (!inner) {
    PKiSetLastError(kPKiErrNoMemory);
    return nullptr;
  }
  // The stream now holds the passive socket: the connection lets go of it.
  if (data == m_pPassive) {
    pkiRelease(m_pPassive);
    m_pPassive = nullptr;
  }
  return pkiAutorelease(new (std::nothrow) PKiFTPDataStream(inner, this));
}

int PKiFTPConnection::SetLogStream(PKiStream* stream) {
  replace(m_pLog, stream);
  return 0;
}

PKiFTPConnection* PKiCreateFTPConnection(const PKiString& host, uint32_t port) {
  auto* connection = new (std::nothrow) PKiFTPConnection;
  if (connection && connection->Connect(host, port, PKiSocket::kNormal) != 0) {
    connection->Release();
    return nullptr;
  }
  return connection;
}

// ---- data streams

PKiFTPDataStream::PKiFTPDataStream(PKiStream* inner, PKiFTPConnection* control)
    : PKiDecoratorStream(inner), m_pControl(pkiRetain(control)) {}

PKiFTPDataStream::~PKiFTPDataStream() {
  Close();
  pkiRelease(m_pControl);
}

int PKiFTPDataStream::Close() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_pControl) return 0;  // closed before: the final reply was read then
  }
  int status = PKiDecoratorStream::Close();
  if (status < 0) return status;
  PKiFTPConnection* control;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    control = m_pControl;
    m_pControl = nullptr;
  }
  if (!control) return 0;
  // The data connection goes completely before the final reply is awaited.
  // What the server still sends on it (a TLS server's session tickets and
  // close notice) is read first: closing over unread bytes resets the
  // connection, and the server may then lose the end of the file.
  if (auto* buffered = dynamic_cast<PKiBufferedStream*>(m_inner.Get()))
    if (auto* socketStream = dynamic_cast<PKiSocketStream*>(buffered->Inner())) {
      PKiSocket* socket = socketStream->Socket();
      const bool pending = PKiPeekLastError() != 0;
      char scrap[4096];
      for (int i = 0; i < 256 && socket->IsTLS(); ++i) {
        uint32_t got = 0;
        if (socket->Receive(scrap, sizeof scrap, &got, 0) != 0 || got == 0) break;
      }
      if (!pending) PKiTakeLastError();
      socket->Close();
    }
  PKiFTPResponse* reply = control->ReadResponse();
  int result = 0;
  if (!reply) {
    result = -1;
  } else if (reply->Code() < 200 || reply->Code() >= 300) {
    // 426, 451, 552...: the transfer did not complete.
    PKiSetLastError(kPKiErrFTPTransfer);
    result = -1;
  }
  control->Release();
  return result;
}

// ---- through an HTTP proxy

PKiFTPProxyConnection::~PKiFTPProxyConnection() { pkiRelease(m_pHTTP); }

int PKiFTPProxyConnection::Setup(const PKiString& ftpHost, uint32_t ftpPort, const PKiString& proxyHost,
                                 uint32_t proxyPort) {
  m_ftpHost = ftpHost;
  m_nFtpPort = ftpPort;
  m_proxyHost = proxyHost;
  m_nProxyPort = proxyPort;
  return 0;
}

int PKiFTPProxyConnection::Login(const PKiString& user, const PKiString& password) {
  // The proxy gets the login in the clear, inside the URL it fetches.
  if (!ClearLoginAllowed(m_ftpHost, m_nFtpPort, password)) return -1;
  m_user = user;
  m_password = password;
  return 0;
}

int PKiFTPProxyConnection::Quit() {
  pkiRelease(m_pHTTP);
  m_pHTTP = nullptr;
  return 0;
}

int PKiFTPProxyConnection::ChangeDirectory(const PKiString& folder) {
  m_folder = folder;
  return 0;
}

int PKiFTPProxyConnection::Retrieve(const PKiString& name) {
  PKiRef<PKiPathString> folder = PKiRef<PKiPathString>::Adopt(new PKiPathString(m_folder, u"/"));
  PKiRef<PKiPathString> path = PKiRef<PKiPathString>::Adopt(new PKiPathString(name, u"/", folder.Get()));
  PKiRef<PKiURIString> uri = PKiRef<PKiURIString>::Adopt(new PKiURIString);
  uri->SetScheme(u"ftp");
  uri->SetUserPassword(m_user, m_password);
  uri->SetHost(m_ftpHost);
  uri->SetPort(m_nFtpPort);
  uri->SetPath(path->ToString());
  Quit();
  m_pHTTP = PKiCreateHTTPConnection(m_proxyHost, m_nProxyPort ? m_nProxyPort : 80);
  if (!m_pHTTP) return -1;
  int status = m_pHTTP->WriteRequestLine(u"GET", uri->ToString());
  status |= m_pHTTP->WriteHeader(u"Host", uri->HostPort());
  status |= m_pHTTP->WriteHeader(u"Connection", u"close");
  status |= m_pHTTP->WriteHeader(u"Cache-Control", u"max-age=0");
  status |= m_pHTTP->WriteHeader(PKiString(), PKiString());
  return status == 0 ? 0 : -1;
}

PKiStream* PKiFTPProxyConnection::DataStream() {
  if (!m_pHTTP) return nullptr;
  PKiHTTPResponse* response = m_pHTTP->ReadResponse();
  if (!response || response->Status() != 200) return nullptr;
  return response->Body();
}

PKiFTPProxyConnection* PKiCreateFTPProxyConnection(const PKiString& ftpHost, uint32_t ftpPort,
                                                   const PKiString& proxyHost, uint32_t proxyPort) {
  auto* connection = new (std::nothrow) PKiFTPProxyConnection;
  if (connection) connection->Setup(ftpHost, ftpPort, proxyHost, proxyPort);
  return connection;
}

// ---- whole transfers

namespace {
constexpr uint32_t kTransferBlock = 256 * 1024;
}

int PKiFTPStoreFile(PKiFTPConnection* connection, const PKiString& localName, const PKiString& remoteName,
                    int passive) {
  if (!connection) return -1;
  PKiRef<PKiLocalFile> file = PKiRef<PKiLocalFile>::Adopt(new PKiLocalFile);
  if (file->Open(localName) != 0) return -1;
  if (connection->OpenDataConnection(passive) != 0 || connection->Store(remoteName) != 0) return -1;
  PKiStream* data = connection->DataStream();
  if (!data) return -1;
  std::vector<uint8_t> block(kTransferBlock);
  for (;;) {
    uint32_t got = 0;
    int status = file->Read(block.data(), kTransferBlock, &got);
    if (status == kPKiEnd) break;
    if (status != 0 || data->WriteFully(block.data(), got, nullptr, 0) != 0) {
      data->Close();
      return -1;
    }
  }
  return data->Close();
}

int PKiFTPRetrieveFile(PKiFTPConnection* connection, const PKiString& remoteName, const PKiString& localName,
                       int passive) {
  if (!connection) return -1;
  if (connection->OpenDataConnection(passive) != 0 || connection->Retrieve(remoteName) != 0) return -1;
  PKiStream* data = connection->DataStream();
  if (!data) return -1;
  PKiRef<PKiLocalFile> file = PKiRef<PKiLocalFile>::Adopt(new PKiLocalFile);
  if (file->Create(localName) != 0) {
    data->Close();
    return -1;
  }
  std::vector<uint8_t> block(kTransferBlock);
  for (;;) {
    uint32_t got = 0;
    int status = data->Read(block.data(), kTransferBlock, &got, 0);
    if (got && file->Write(block.data(), got, nullptr) != 0) {
      data->Close();
      return -1;
    }
    if (status == kPKiEnd) break;
    if (status != 0) {
      data->Close();
      return -1;
    }
  }
  return data->Close();
}
