#include "PKNRelaydesk.h"

#include <ctime>
#include <new>

#include "PKNInterface.h"
#include "PKiByteBuffer.h"
#include "PKiConvert.h"
#include "PKiError.h"
#include "PKiHTTPMessage.h"
#include "PKiKeyValue.h"
#include "PKiTextIO.h"
#include "PKiURLHandler.h"
#include "PKiXMLElement.h"
#include "PKiXMLParser.h"
#include "PKiXMLToken.h"

namespace {

const PKiChar kBoundary[] = u"----------boundary";
const PKiChar kPageError[] = u"relaydesk/pki/error.html";
const PKiChar kPageWelcome[] = u"relaydesk/pki/welcome.html";
const PKiChar kPageOk[] = u"relaydesk/pki/ok.html";
const PKiChar kPageBye[] = u"relaydesk/pki/bye.html";

// The request URI of an address: its path, or "/".
PKiString RequestPath(PKiURIString* uri) { return uri->Path() ? uri->PathText() : PKiString(u"/"); }

// Sends request over the HTTP connection of address (the user's proxy
// settings apply): 0 with the body, or the code of Get. A page request takes
// status 200 only; a form post takes any response the connection hands out
// (the service answers a post with its success or error page, whatever the
// status).
int Exchange(const PKiString& address, PKiHTTPRequest* request, PKiStream** out, bool only200) {
  PKiURLHandler* handler = PKiURLHandlerWithURL(address);
  if (!handler || !handler->URI()) return -1;
  // A service configured with "https://" is reached over TLS, one with "http://" in the clear.
  if (handler->URI()->Scheme().CompareNoCaseText(u"http") != 0 && handler->URI()->Scheme().CompareNoCaseText(u"https") != 0)
    return kPKNErrNoConnection;
  auto* http = static_cast<PKiHTTPConnection*>(handler->Connection());
  if (!http) return kPKNErrNoConnection;
  PKiHTTPResponse* response = http->Send(request);
  if (!response) {
    // A status the client does not take (an error or a redirection) or none at all.
    uint32_t code = PKiPeekLastError();
    return code == kPKiErrHTTPStatus || code == kPKiErrHTTPRedirect ? kPKNErrStatus : kPKNErrNoResponse;
  }
  if (only200 && response->Status() != 200) return kPKNErrStatus;
  // The handler goes with the pool; the body keeps the connection's stream.
  *out = PKiResponseBodyStream(response);
  return *out ? 0 : kPKNErrNoResponse;
}

PKiHTTPRequest* NewRequest(const PKiChar* method, const PKiString& uri, const PKiString& host) {
  PKiHTTPRequest* request = pkiAutorelease(PKiCreateHTTPRequest());
  if (!request) return nullptr;
  request->SetMethod(method);
  request->SetURI(uri);
  request->SetHost(host);
  return request;
}

}  // namespace

// ---- the form post

PKNRelaydeskAction::PKNRelaydeskAction() : m_pFields(new PKiList) {}
PKNRelaydeskAction::~PKNRelaydeskAction() { pkiRelease(m_pFields); }

int PKNRelaydeskAction::SetAction(const PKiString& name) {
  SetField(u"MfcISAPICommand", u"OnAction");
  SetField(u"submit", PKiString());
  SetField(u"txIAction", name);
  return 0;
}

PKiObject* PKNRelaydeskAction::FindField(const PKiString& key) const {
  for (uint32_t i = 0; i < m_pFields->Count(); ++i) {
    auto* field = static_cast<PKiKeyValue*>(m_pFields->At(i));
    if (field->Key() == key) return field;
  }
  return nullptr;
}

int PKNRelaydeskAction::SetField(const PKiString& key, const PKiString& value) {
  if (auto* field = static_cast<PKiKeyValue*>(FindField(key))) return field->SetValue(value);
  PKiRef<PKiKeyValue> field = PKiRef<PKiKeyValue>::Adopt(new (std::nothrow) PKiKeyValue(key, value));
  return field ? m_pFields->Add(field.Get()) : -1;
}

PKiString PKNRelaydeskAction::Field(const PKiString& key) const {
  auto* field = static_cast<PKiKeyValue*>(FindField(key));
  return field ? field->Value() : PKiString();
}

uint32_t PKNRelaydeskAction::Count() const { return m_pFields->Count(); }

int PKNRelaydeskAction::Submit(const PKiString& address, PKiStream** out) {
  if (!out) return -1;
  *out = nullptr;
  PKiRef<PKiURIString> uri = PKiRef<PKiURIString>::Adopt(new (std::nothrow) PKiURIString(address));
  if (!uri) return -1;
  PKiHTTPRequest* request = NewRequest(u"POST", RequestPath(uri.Get()), uri->HostPort());
  if (!request) return -1;
  bool dropFirstLine = false;
  for (uint32_t i = 0; i < m_pFields->Count(); ++i) {
    auto* field = static_cast<PKiKeyValue*>(m_pFields->At(i));
    if (field->Key().IsEmpty()) break;
    if (field->Key().CompareNoCaseText(u"txIHtmlSuccess") == 0 && !field->Value().IsEmpty()) dropFirstLine = true;
    PKiRef<PKiHTTPContent> part = PKiRef<PKiHTTPContent>::Adopt(new (std::nothrow) PKiHTTPContent);
    if (!part) return -1;
    part->SetPart(u"form-data", field->Key(), PKiString());
    if (PKiByteBuffer* data = field->Value().ToBytes(kPKiEncodingCP932)) part->SetData(PKiString(), data);
    request->AddContent(part.Get());
  }
  request->SetBoundary(kBoundary);
  PKiStream* body = nullptr;
  if (Exchange(address, request, &body, false) != 0) return -1;
  if (dropFirstLine) {
    PKiRef<PKiTextReader> reader = PKiRef<PKiTextReader>::Adopt(PKiCreateTextReader(body));
    if (reader) reader->ReadLine();
  }
  *out = body;
  return 0;
}

// ---- the place for a new upload

PKiString PKNTextAt(PKiXMLElement* node, const PKiString& path) {
  PKiXMLElement* found = node ? node->FindByPath(path) : nullptr;
  auto* text = dynamic_cast<PKiXMLText*>(found);
  return text ? text->Content().Trim() : PKiString();
}

PKiString PKNFtpLocation(const PKiString& server, const PKiString& folder, const PKiString& fileName) {
  PKiRef<PKiURIString> uri = PKiRef<PKiURIString>::Adopt(new PKiURIString);
  uri->SetScheme(u"ftp");
  uri->SetHostPort(server);
  PKiString path = folder;
  while (path.CharAt(path.Length() - 1) == u'/' && path.Length() > 0) path = path.Substring(0, path.Length() - 1);
  if (path.CharAt(0) != u'/') path = PKiString(u"/").Concat(path);
  if (path.Length() > 1) path = path.Concat(u"/");
  uri->SetPath(path.Concat(fileName));
  return uri->ToString();
}

int PKNRelaydeskSendingEntry::Load(PKiXMLElement* document) {
  m_server = PKNTextAt(document, u".entry.ftpinfo.server.text");
  m_user = PKNTextAt(document, u".entry.ftpinfo.user.text");
  m_password = PKNTextAt(document, u".entry.ftpinfo.pass.text");
  m_folder = PKNTextAt(document, u".entry.ftpinfo.folder.text");
  m_fileName = PKNTextAt(document, u".entry.filename.text");
  PKiString free = PKNTextAt(document, u".entry.freesize.text");
  if (m_server.IsEmpty() || m_user.IsEmpty() || m_password.IsEmpty() || m_folder.IsEmpty() || m_fileName.IsEmpty() ||
      free.IsEmpty())
    return kPKNErrMissingValue;
  m_nFreeSize = free.ToInteger(10);
  return 0;
}

PKiString PKNRelaydeskSendingEntry::Location() const { return PKNFtpLocation(m_server, m_folder, m_fileName); }

PKNRelaydeskSendingEntry* PKNCreateSendingEntry(PKiXMLElement* document) {
  auto* entry = new (std::nothrow) PKNRelaydeskSendingEntry;
  if (entry && entry->Load(document) != 0) {
    entry->Release();
    return nullptr;
  }
  return entry;
}

int64_t PKNParseTimeStamp(const PKiString& text) {
  if (text.IsEmpty()) return 0;
  int values[6] = {};
  int at = 0;
  for (int i = 0; i < 6; ++i) {
    if (i > 0) ++at;  // exactly one separator of any kind
    int value = 0;
    while (at < text.Length() && text.CharAt(at) >= u'0' && text.CharAt(at) <= u'9') {
      value = value * 10 + (text.CharAt(at) - u'0');
      if (value > 100000) break;
      ++at;
    }
    values[i] = value;
  }
  std::tm local{};
  local.tm_year = values[0] - 1900;
  local.tm_mon = values[1] - 1;
  local.tm_mday = values[2];
  local.tm_hour = values[3];
  local.tm_min = values[4];
  local.tm_sec = values[5];
  local.tm_isdst = 0;
  return static_cast<int64_t>(std::mktime(&local));
}

// ---- the session

PKNRelaydeskSession::~PKNRelaydeskSession() = default;

PKiObject* PKNRelaydeskSession::Release() {
  // The last reference of a logged-in session logs out first.
  if (RefCount() == 1 && !m_sessionID.IsEmpty()) Logout();
  return PKiObject::Release();
}

int PKNRelaydeskSession::SetAddress(const PKiString& address) {
  m_address = address;
  return 0;
}

int PKNRelaydeskSession::Post(const PKiString& action, const PKiString& success, Fields extra, PKiStream** out) {
  PKiRef<PKNRelaydeskAction> form = PKiRef<PKNRelaydeskAction>::Adopt(new (std::nothrow) PKNRelaydeskAction);
  if (!form) return -1;
  form->SetAction(action);
  form->SetField(u"txIHtmlSuccess", success);
  form->SetField(u"txIHtmlError", kPageError);
  form->SetField(u"txISession", m_sessionID);
  form->SetField(u"txIwParam", kPageWelcome);
  form->SetField(u"txIlParam", PKiString());
  for (const auto& field : extra) form->SetField(field.first, field.second);
  PKiStream* body = nullptr;
  int r = form->Submit(m_address, &body);
  if (out) *out = body;
  return r;
}

int PKNRelaydeskSession::Login(const PKiString& user, const PKiString& password) {
  PKiStream* body = nullptr;
  m_sessionID = PKiString();
  if (Post(u"actionAccountLogin", kPageWelcome, {{u"txIUID", user}, {u"txIPWD", password}}, &body) != 0) {
    PKNSetLastError(kPKNErrLogin);
    return -1;
  }
  PKiRef<PKiTextReader> reader = PKiRef<PKiTextReader>::Adopt(PKiCreateTextReader(body));
  if (!reader) {
    PKNSetLastError(static_cast<uint32_t>(-1));
    return -1;
  }
  PKiXMLStringTokenizer tokens;
  tokens.SetSource(reader->ReadLine());
  PKiXMLToken* first = tokens.NextToken();
  PKiXMLToken* second = tokens.NextToken();
  if (!first || first->LocalName().CompareNoCaseText(u"errormsg") == 0 || !second) {
    PKNSetLastError(kPKNErrRefused);
    return -1;
  }
  PKiString id = second->LocalName().Trim();
  if (id.IsEmpty()) {
    PKNSetLastError(kPKNErrRefused);
    return -1;
  }
  m_sessionID = id;
  return 0;
}

int PKNRelaydeskSession::Logout() {
  if (Post(u"actionAccountLogout", kPageBye, {}, nullptr) != 0) return -1;
  m_sessionID = PKiString();
  return 0;
}

int PKNRelaydeskSession::ConfirmReceipt(const PKiString& code, const PKiString& comment) {
  return Post(u"actionTransactionCatch", kPageOk, {{u"txITCode", code}, {u"txICatchComment", comment}}, nullptr);
}

int PKNRelaydeskSession::DeleteTransaction(const PKiString& code) {
  return Post(u"actionTransactionDelete", kPageOk, {{u"txITCode", code}}, nullptr);
}

int PKNRelaydeskSession::SendTransaction(const PKiString& fileName, uint32_t size, const PKiString& receiver,
                                         const PKiString& phrase, const PKiString& comment, int reportSize) {
  const PKiString sizeText = PKiString::Formatted(u"%u", size);
  return Post(u"actionTransactionSend", kPageOk,
              {{u"txIParam", phrase},
               {u"txISendUID", receiver},
               {u"txIFileName", fileName},
               {u"txIFileSize", reportSize ? sizeText : PKiString(u"0")},
               {u"txISendComment", comment},
               {u"txIFileYear", PKiString()},
               {u"txIFileMonth", PKiString()},
               {u"txIFileDay", PKiString()},
               {u"txIFileHour", PKiString()},
               {u"txIFileMinute", PKiString()},
               {u"txIFileSecond", sizeText}},
              nullptr);
}

int PKNRelaydeskSession::Get(const PKiString& address, const PKiString& query, PKiStream** out) {
  if (!out) return -1;
  *out = nullptr;
  PKiRef<PKiURIString> uri = PKiRef<PKiURIString>::Adopt(new (std::nothrow) PKiURIString(address));
  if (!uri) return -1;
  PKiString target = PKiString::Formatted(u"%s?%s", RequestPath(uri.Get()).Chars(), query.Chars());
  PKiHTTPRequest* request = NewRequest(u"GET", target, uri->HostPort());
  if (!request) return -1;
  return Exchange(address, request, out, true);
}

int PKNRelaydeskSession::PostData(const PKiString& address, PKiStringList* names, PKiList* buffers,
                                  PKiStream** out) {
  if (!out) return -1;
  *out = nullptr;
  PKiRef<PKiURIString> uri = PKiRef<PKiURIString>::Adopt(new (std::nothrow) PKiURIString(address));
  if (!uri) return -1;
  PKiHTTPRequest* request = NewRequest(u"POST", RequestPath(uri.Get()), uri->HostPort());
  if (!request) return -1;
  for (uint32_t i = 0; names && buffers && i < names->Count() && i < buffers->Count(); ++i) {
    auto* data = dynamic_cast<PKiByteBuffer*>(buffers->At(i));
    if (names->At(i).IsEmpty() || !data) break;
    PKiRef<PKiHTTPContent> part = PKiRef<PKiHTTPContent>::Adopt(new (std::nothrow) PKiHTTPContent);
    if (!part) return -1;
    part->SetPart(u"form-data", names->At(i), PKiString());
    part->SetData(PKiString(), data);
    request->AddContent(part.Get());
  }
  request->SetBoundary(kBoundary);
  return Exchange(address, request, out, true);
}

int PKNRelaydeskSession::Browse(const PKiString& page, PKiStream** out, int wParam, int lParam) {
  PKiString query =
      wParam == 0 && lParam == 0
          ? PKiString::Formatted(u"OnBrowse&txIHtmlBrowse=%s&txISession=%s&", page.Chars(), m_sessionID.Chars())
          : PKiString::Formatted(u"OnBrowse&txIHtmlBrowse=%s&txISession=%s&txIwParam=%d&txIlParam=%d", page.Chars(),
                                 m_sessionID.Chars(), wParam, lParam);
  PKiStream* body = nullptr;
  if (Get(m_address, query, &body) != 0 || !body) return kPKNErrNoPage;
  PKiRef<PKiTextReader> reader = PKiRef<PKiTextReader>::Adopt(PKiCreateTextReader(body));
  if (!reader) return kPKNErrNoPage;
  PKiTrace(u"line = [%s]", reader->ReadLine().Trim().Chars());
  if (out) *out = body;
  return 0;
}

PKiXMLDocument* PKNRelaydeskSession::FetchPage(const PKiString& page, bool listPage, int wParam, int lParam) {
  PKiStream* body = nullptr;
  if (Browse(page, &body, wParam, lParam) != 0) return nullptr;
  PKiRef<PKiTextReader> reader = PKiRef<PKiTextReader>::Adopt(PKiCreateTextReader(body));
  PKiString text;
  if (!reader || PKiReadPageBody(reader.Get(), listPage, &text) != 0) return nullptr;
  return pkiAutorelease(PKiParseXMLText(text));
}

PKiList* PKNRelaydeskSession::FetchList(const PKiString& page, int lParam, int wParam) {
  PKiXMLDocument* document = FetchPage(page, true, wParam, lParam);
  if (!document) return nullptr;
  PKiList* list = pkiAutorelease(new (std::nothrow) PKiList);
  if (!list) return nullptr;
  for (uint32_t i = 0; i < document->ChildCount(); ++i) {
    PKiXMLElement* node = document->Child(i);
    // Text between the entries is page text, not an entry.
    if (dynamic_cast<PKiXMLText*>(node)) continue;
    list->Add(node);
  }
  return list;
}

PKiList* PKNRelaydeskSession::FetchSentList(int lParam, int wParam) {
  return FetchList(u"relaydesk/pki/sentlist.html", lParam, wParam);
}

PKiList* PKNRelaydeskSession::FetchReceivedList(int lParam, int wParam) {
  return FetchList(u"relaydesk/pki/receivedlist.html", lParam, wParam);
}

PKiStringList* PKNRelaydeskSession::FetchPartners() {
  PKiXMLDocument* document = FetchPage(u"relaydesk/pki/partnerslist.html", false, 0, 0);
  if (!document) return nullptr;
  PKiStringList* list = pkiAutorelease(new (std::nothrow) PKiStringList);
  if (!list) return nullptr;
  PKiXMLElement* top = document->Child(0);
  for (uint32_t i = 0; top && i < top->ChildCount(); ++i) {
    PKiXMLElement* option = top->Child(i);
    if (dynamic_cast<PKiXMLText*>(option)) continue;
    list->Add(option->Attribute(u"value"));
    list->Add(PKNTextAt(option, u"option.text"));
  }
  return list;
}

PKNRelaydeskSendingEntry* PKNRelaydeskSession::FetchReadyToSend() {
  PKiXMLDocument* document = FetchPage(u"relaydesk/pki/readytosend.html", false, 0, 0);
  return document ? pkiAutorelease(PKNCreateSendingEntry(document)) : nullptr;
}

PKNRelaydeskSession* PKNCreateRelaydeskSession(const PKiString& address) {
  auto* session = new (std::nothrow) PKNRelaydeskSession;
  if (session) session->SetAddress(address);
  return session;
}
