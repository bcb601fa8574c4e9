// The exported calls over sessions, lists, URLs and data sessions.
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "PKNDataSession.h"
#include "PKNInterface.h"
#include "PKNRelaydesk.h"
#include "PKiByteBuffer.h"
#include "PKiConvert.h"
#include "PKiError.h"
#include "PKiSocket.h"
#include "PKiURLHandler.h"
#include "PKiXMLElement.h"

// The handle given to callers. It owns one reference to the session, which PKNCloseSession
// releases; upload and download contexts retain the session themselves and so don't depend on the
// handle.
struct _PKNSession {
  PKNRelaydeskSession* session;  // retained
};

// One list fetch on its own thread. The session handle is only borrowed, so it must stay open
// until the job has been joined.
struct _PKNListGetting {
  PKNWindow observer;
  _PKNSession* session;
  uint32_t reserved;
  int first;
  int second;
  std::thread thread;
};

namespace {

constexpr uint32_t kErrNoArgument = 0x80000002u;

PKiString In(const char* text) { return PKNTextIn(text); }
// The text returned belongs to the receiver and is given back with std::free, as the list-freeing
// calls below do.
char* Out(const PKiString& text) { return PKNTextOut(text); }

PKNRelaydeskSession* Session(_PKNSession* handle) { return handle ? handle->session : nullptr; }

// The session of a list call, the counts put to 0 first; without a session
// the last error says a missing argument.
PKNRelaydeskSession* ListSession(_PKNSession* handle, uint32_t* count, uint32_t* secondOut) {
  if (count) *count = 0;
  if (secondOut) *secondOut = 0;
  PKNRelaydeskSession* session = Session(handle);
  if (!session) PKNSetLastError(kErrNoArgument);
  return session;
}

// The FTP location of an entry's "ftpinfo"; NULL without server or file name.
char* Location(PKiXMLElement* node) {
  // The folder may be missing; only the server and the file name are required.
  PKiString server = PKNTextAt(node, u".ftpinfo.server.text");
  PKiString name = PKNTextAt(node, u".ftpinfo.filename.text");
  if (server.IsEmpty() || name.IsEmpty()) return nullptr;
  return Out(PKNFtpLocation(server, PKNTextAt(node, u".ftpinfo.folder.text"), name));
}

char* Text(PKiXMLElement* node, const PKiChar* path) { return Out(PKNTextAt(node, path)); }


// The entries of a list page, one calloc'ed entry per node in the nodes' order,
// `fill` setting an entry's fields; what was made when memory runs out is
// returned.
template <typename Entry, typename Fill>
Entry* EntryList(PKiList* nodes, uint32_t* count, Fill fill) {
  Entry* head = nullptr;
  // tail points at the link to be filled next: first head, then the next field of the last entry.
  // Nodes A, B, C thus give the list A, B, C without a walk to its end. calloc leaves each new
  // next null, so the list is properly ended at every step, also when the loop breaks off.
  Entry** tail = &head;
  for (uint32_t i = 0; i < nodes->Count(); ++i) {
    auto* e = static_cast<Entry*>(std::calloc(1, sizeof(Entry)));
    if (!e) break;
    fill(static_cast<PKiXMLElement*>(nodes->At(i)), e);
    *tail = e;
    tail = &e->next;
    // Counts the entries made, not the nodes, and relies on ListSession having set the count to 0.
    if (count) ++*count;
  }
  return head;
}

}  // namespace

int PKNInitialize() {
  PKiStartup();
  return 0;
}

int PKNFinalize() {
  // Drained first, so that pooled objects are gone before the library is shut down.
  PKiDrainAutoreleasePool();
  PKiShutdown();
  return 0;
}

// The handle is allocated before the session, so no login is made that couldn't be handed out. On
// success the handle takes over the reference from PKNCreateRelaydeskSession without another
// retain; on failure both are given up and only the last error tells which step failed.
_PKNSession* PKNOpenSessionEx(const char* user, const char* password, const char* address) {
  auto* handle = new (std::nothrow) _PKNSession{nullptr};
  PKNRelaydeskSession* session = handle ? PKNCreateRelaydeskSession(In(address)) : nullptr;
  if (!session) {
    delete handle;
    PKNSetLastError(0xFFFFFFFFu);
    return nullptr;
  }
  if (session->Login(In(user), In(password)) < 0) {
    delete handle;
    session->Release();
    PKNSetLastError(kPKNErrLogin);
    return nullptr;
  }
  handle->session = session;
  return handle;
}

_PKNSession* PKNOpenSession(const char* user, const char* password) { return PKNOpenSessionEx(user, password, ""); }

// List jobs started on this handle have to be joined before this call, because their threads read
// the handle.
int PKNCloseSession(_PKNSession* handle) {
  if (!handle) return 0;
  pkiRelease(handle->session);
  delete handle;
  return 1;
}

// Null can mean no session, a failed fetch or an empty page, and the count is 0 in each case. The
// caller owns the list and frees it with PKNFreeReceivedList.
_PKNReceivedListEntry* PKNGetReceivedListEx(_PKNSession* handle, int first, int second, uint32_t* count,
                                            uint32_t* secondOut) {
  PKNRelaydeskSession* session = ListSession(handle, count, secondOut);
  if (!session) return nullptr;
  PKiList* nodes = session->FetchReceivedList(first, second);
  if (!nodes) return nullptr;
  return EntryList<_PKNReceivedListEntry>(nodes, count, [](PKiXMLElement* node, _PKNReceivedListEntry* e) {
    e->code = Text(node, u".tcode.text");
    e->sender = Text(node, u".sender.text");
    e->senderName = Text(node, u".sendername.text");
    e->status = Text(node, u".status.text");
    e->location = Location(node);
    e->user = Text(node, u".ftpinfo.user.text");
    e->password = Text(node, u".ftpinfo.pass.text");
    e->phrase = Text(node, u".encphrase.text");
    e->fileSize = PKNTextAt(node, u".filesize.text").ToInteger(10);
    e->sendComment = Text(node, u".sendcomment.text");
    e->receiveComment = Text(node, u".recvcomment.text");
    e->timeStamp = PKNParseTimeStamp(PKNTextAt(node, u".timestamp.text"));
  });
}

// Works as PKNGetReceivedListEx does, but its entries have other fields and must go to
// PKNFreeSentList.
_PKNSentListEntry* PKNGetSentListEx(_PKNSession* handle, int first, int second, uint32_t* count, uint32_t* secondOut) {
  PKNRelaydeskSession* session = ListSession(handle, count, secondOut);
  if (!session) return nullptr;
  PKiList* nodes = session->FetchSentList(first, second);
  if (!nodes) return nullptr;
  return EntryList<_PKNSentListEntry>(nodes, count, [](PKiXMLElement* node, _PKNSentListEntry* e) {
    e->code = Text(node, u".tcode.text");
    e->receiver = Text(node, u".receiver.text");
    e->receiverName = Text(node, u".receivername.text");
    e->status = Text(node, u".status.text");
    e->location = Location(node);
    e->user = Text(node, u".ftpinfo.user.text");
    e->password = Text(node, u".ftpinfo.pass.text");
    e->fileSize = PKNTextAt(node, u".filesize.text").ToInteger(10);
    // Any number other than 0 becomes 1.
    e->primary = PKNTextAt(node, u".primary.text").ToInteger(10) != 0 ? 1 : 0;
    e->sendComment = Text(node, u".sendcomment.text");
    e->receiveComment = Text(node, u".recvcomment.text");
    e->timeStamp = PKNParseTimeStamp(PKNTextAt(node, u".timestamp.text"));
  });
}

_PKNReceivedListEntry* PKNGetReceivedList(_PKNSession* session, int first, int second) {
  return PKNGetReceivedListEx(session, first, second, nullptr, nullptr);
}

_PKNSentListEntry* PKNGetSentList(_PKNSession* session, int first, int second) {
  return PKNGetSentListEx(session, first, second, nullptr, nullptr);
}

_PKNPartnerListEntry* PKNGetPartnersList(_PKNSession* handle) {
  PKNRelaydeskSession* session = ListSession(handle, nullptr, nullptr);
  if (!session) return nullptr;
  PKiStringList* texts = session->FetchPartners();
  if (!texts) return nullptr;
  _PKNPartnerListEntry* head = nullptr;
  // The texts come in pairs, id then name, hence the step of 2. The first empty id ends the list.
  for (uint32_t i = 0; i < texts->Count(); i += 2) {
    PKiString id = texts->At(i);
    if (id.IsEmpty()) break;
    auto* e = static_cast<_PKNPartnerListEntry*>(std::calloc(1, sizeof(_PKNPartnerListEntry)));
    if (!e) break;
    e->id = Out(id);
    e->name = Out(texts->At(i + 1));
    // The texts "a", "Ann", "b", "Bob" therefore give the entry for b, then the one for a.
    e->next = head;  // the last partner of the page comes first
    head = e;
  }
  return head;
}

void PKNFreeReceivedList(_PKNReceivedListEntry* head) {
  while (head) {
    _PKNReceivedListEntry* next = head->next;
    // Each text field of the entry has to be named here; one added to the struct and filled in
    // PKNGetReceivedListEx would otherwise leak. Fields left null, such as the location of an
    // entry without a server, need no test, because std::free accepts null.
    for (char* p : {head->code, head->sender, head->senderName, head->status, head->location, head->user,
                    head->password, head->phrase, head->sendComment, head->receiveComment})
      std::free(p);
    std::free(head);
    head = next;
  }
}

void PKNFreeSentList(_PKNSentListEntry* head) {
  while (head) {
    // The link is read before the entry that holds it is freed.
    _PKNSentListEntry* next = head->next;
    for (char* p : {head->code, head->receiver, head->receiverName, head->status, head->location, head->user,
                    head->password, head->sendComment, head->receiveComment})
      std::free(p);
    std::free(head);
    head = next;
  }
}

void PKNFreePartnersList(_PKNPartnerListEntry* head) {
  while (head) {
    _PKNPartnerListEntry* next = head->next;
    std::free(head->id);
    std::free(head->name);
    std::free(head);
    head = next;
  }
}

// Only the record's code is used. The entry stays in the caller's list, which still has to be
// freed as a whole.
int PKNDeleteRecordSending(_PKNSession* handle, _PKNSentListEntry* record) {
  PKNRelaydeskSession* session = Session(handle);
  if (!session || !record) return 0;
  return session->DeleteTransaction(In(record->code)) == 0 ? 1 : 0;
}

namespace {

// Runs the blocking list call on a new thread and posts the outcome. The message carries the job
// and the list, and the observer then owns the list and has to free it with the call for its kind.
// The message is also posted when the fetch failed, with a null list.
_PKNListGetting* StartList(_PKNSession* session, int first, int second, PKNWindow observer, bool received) {
  auto* job = new (std::nothrow) _PKNListGetting{observer, session, 0, first, second, {}};
  if (!job) return nullptr;
  try {
    // The thread uses the job through a plain pointer, so the job may be deleted only after a
    // join.
    job->thread = std::thread([job, received] {
      void* list = received ? static_cast<void*>(PKNGetReceivedList(job->session, job->first, job->second))
                            : static_cast<void*>(PKNGetSentList(job->session, job->first, job->second));
      if (job->observer) {
        PKNPostMessage(job->observer, received ? kPKNMsgReceivedList : kPKNMsgSentList,
                       reinterpret_cast<uintptr_t>(job), reinterpret_cast<intptr_t>(list));
      } else if (received) {
        PKNFreeReceivedList(static_cast<_PKNReceivedListEntry*>(list));  // nobody to take it
      } else {
        PKNFreeSentList(static_cast<_PKNSentListEntry*>(list));
      }
      // The drain runs on this thread, after the list has been built from the fetched nodes.
      PKiDrainAutoreleasePool();
    });
  } catch (...) {
    delete job;
    return nullptr;
  }
  return job;
}

}  // namespace

_PKNListGetting* PKNStartReceivedListGetting(_PKNSession* session, int first, int second, PKNWindow observer) {
  return StartList(session, first, second, observer, true);
}

_PKNListGetting* PKNStartSentListGetting(_PKNSession* session, int first, int second, PKNWindow observer) {
  return StartList(session, first, second, observer, false);
}

int PKNJoinListGetting(_PKNListGetting* job) {
  if (!job) return -1;
  // A joined thread is no longer joinable, so a second call, or a close after a join, returns
  // without waiting.
  if (job->thread.joinable()) job->thread.join();
  return 0;
}

int PKNCloseListGetting(_PKNListGetting* job) {
  if (!job) return 0;
  // Joining comes before the delete: destroying a std::thread that is still joinable ends the
  // program, and the worker still reads the job.
  if (job->thread.joinable()) job->thread.join();
  delete job;
  return 1;
}

namespace {
// Puts the user and password into the URL itself, because the handler is made from one text.
PKiString UrlWithUser(const char* user, const char* password, const char* url) {
  PKiRef<PKiURIString> uri = PKiRef<PKiURIString>::Adopt(new PKiURIString(In(url)));
  uri->SetUserPassword(In(user), In(password));
  return uri->ToString();
}
}  // namespace

int PKNDeleteWithURL(const char* user, const char* password, const char* url) {
  PKiURLHandler* handler = PKiURLHandlerWithURL(UrlWithUser(user, password, url));
  return handler && handler->Delete() >= 0 ? 1 : 0;
}

// Returns 0 when no handler can be made and -1 for any scheme but ftp, compared without regard to
// case; otherwise the handler's answer is passed on.
int64_t PKNGetFileSizeOfURL(const char* user, const char* password, const char* url) {
  PKiURLHandler* handler = PKiURLHandlerWithURL(UrlWithUser(user, password, url));
  if (!handler) return 0;
  if (handler->URI()->Scheme().CompareNoCaseText(u"ftp") != 0) return -1;
  return handler->FileSize();
}

namespace {

// The defaults hold for each option the caller leaves out: passive mode, no observer, and the user
// is asked before a login in the clear.
struct Options {
  PKNWindow observer = nullptr;
  PKiString comment;
  PKiString phrase;
  int passive = 1;
  int clear = 0;  // the user agreed to an FTP login in the clear
};

// The rule of a data session's FTP login without TLS: none for an exchange
// reached over https, else as the user agreed or not.
PKiClearLogin ClearLoginRule(PKNRelaydeskSession* session, const Options& o) {
  // The address of the session decides before the option does, so over https a caller's "ftpclear"
  // has no effect.
  PKiRef<PKiURIString> service = PKiRef<PKiURIString>::Adopt(new PKiURIString(session->Address()));
  if (service->Scheme().CompareNoCaseText(u"https") == 0) return PKiClearLogin::kRefuse;
  return o.clear ? PKiClearLogin::kAllow : PKiClearLogin::kAsk;
}

Options ReadOptions(va_list args) {
  Options o;
  // The arguments are pairs of a key and a pointer-sized value, ended by a null key. That null
  // must be passed as a pointer too, and numbers must be widened to pointer size, or va_arg reads
  // the wrong bytes. An unknown key is skipped along with its value, and a repeated key keeps its
  // last value.
  for (const char* key = va_arg(args, const char*); key; key = va_arg(args, const char*)) {
    void* value = va_arg(args, void*);
    if (std::strcmp(key, "hWndObserver") == 0) o.observer = value;
    else if (std::strcmp(key, "comment") == 0) o.comment = In(static_cast<const char*>(value));
    else if (std::strcmp(key, "encphrase") == 0) o.phrase = In(static_cast<const char*>(value));
    else if (std::strcmp(key, "ftppasv") == 0) o.passive = static_cast<int>(reinterpret_cast<intptr_t>(value));
    else if (std::strcmp(key, "ftpclear") == 0) o.clear = static_cast<int>(reinterpret_cast<intptr_t>(value));
  }
  return o;
}

}  // namespace

_PKNDataSession* PKNSetupUploadSession(_PKNSession* handle, const char* localPath, const char* receivers, ...) {
  PKNRelaydeskSession* session = Session(handle);
  if (!session) return nullptr;
  PKNRelaydeskSendingEntry* entry = session->FetchReadyToSend();
  if (!entry) {
    PKNSetLastError(kPKNErrRefused);
    return nullptr;
  }
  va_list args;
  // Started only after the early returns, so that every va_start meets its va_end.
  va_start(args, receivers);
  Options o = ReadOptions(args);
  va_end(args);
  PKiRef<PKiStringList> list;
  // Without receivers the list stays null, and the upload's Finish then tells nobody and leaves
  // the file on the server.
  if (receivers && *receivers) {
    list = PKiRef<PKiStringList>::Adopt(new PKiStringList);
    PKiString text = In(receivers);
    int start = 0;
    for (;;) {
      // For "ab,cd" the first comma is at 2, giving Substring(0, 2); start becomes 3, no comma
      // follows, and length -1 takes the rest. Blanks around a name are left in and trimmed in
      // Finish.
      int comma = text.IndexOfCharFrom(u',', start);
      list->Add(text.Substring(start, comma < 0 ? -1 : comma - start));
      if (comma < 0) break;
      start = comma + 1;
    }
  }
  PKiRef<PKNUploadContext> context = PKiRef<PKNUploadContext>::Adopt(PKNCreateUploadContext(
      In(localPath), entry, list.Get(), o.phrase, o.comment, o.passive, session));
  if (!context) return nullptr;
  // The rule has to be in place before the session is started, since Open passes it to the
  // connection.
  context->SetClearLogin(ClearLoginRule(session, o));
  // The record retains the context, so the local reference can go at return; PKNCloseDataSession
  // releases the record's own.
  return PKNCreateDataSessionRecord(context.Get(), 0, o.observer);
}

_PKNDataSession* PKNSetupDownloadSession(_PKNSession* handle, const _PKNReceivedListEntry* record,
                                         const char* localPath, ...) {
  PKNRelaydeskSession* session = Session(handle);
  if (!session || !record) return nullptr;
  va_list args;
  va_start(args, localPath);
  Options o = ReadOptions(args);
  va_end(args);
  PKiRef<PKNDownloadContext> context = PKiRef<PKNDownloadContext>::Adopt(PKNCreateDownloadContext(
      In(record->location), In(localPath), In(record->user), In(record->password),
      In(record->code), o.comment, o.passive, session));
  if (!context) return nullptr;
  // Open reads the rule on the worker thread, so it is set before the caller gets a record to
  // start.
  context->SetClearLogin(ClearLoginRule(session, o));
  return PKNCreateDataSessionRecord(context.Get(), 1, o.observer);
}

void PKNSetTLSServices(const char* list) { PKiSetTLSServices(In(list)); }

// Returns the full length without the ending zero, whatever was copied. A result of size or more
// means the text was cut, and a call with a null buffer just asks for the length.
uint32_t PKNGetTLSServices(char* buffer, uint32_t size) {
  char* text = Out(PKiTLSServices());
  const uint32_t length = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
  if (buffer && size > 0) {
    // One byte is kept for the ending zero: a text of 10 bytes in a buffer of 4 gives 3 bytes and
    // a zero, and 10 is returned.
    const uint32_t copied = length < size ? length : size - 1;
    if (copied) std::memcpy(buffer, text, copied);
    buffer[copied] = 0;
  }
  std::free(text);
  return length;
}
