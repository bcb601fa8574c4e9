// The exported interface of the network library: plain C functions that take
// and give zero-terminated strings in the program's code page (936), opaque
// handles, a per-thread last-error code and posted window messages.
#pragma once

#include <pthread.h>

#include <cstdint>

#define PKN_EXPORT extern "C" __attribute__((visibility("default")))

// A window of the program; the library only passes it to the message poster.
using PKNWindow = void*;
// Posts a message to a window (the program gives its PostMessage here).
using PKNPostMessageProc = int (*)(PKNWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct _PKNFTPUpload;

// Messages of the plain FTP upload (lParam 0).
enum : uint32_t {
  kPKNMsgFTPConnected = 5200,
  kPKNMsgFTPCancelled = 5205,
  kPKNMsgFTPDone = 5206,
  kPKNMsgFTPFailed = 5207,
};

// Interface codes (the library's own codes come before them in PKNGetLastErrorEx).
enum : uint32_t {
  kPKNErrNoTransfer = 0x4001000Au,
  kPKNErrLogin = 0xC0010001u,
  kPKNErrRefused = 0xC0010002u,
  kPKNErrNoSpace = 0xC0010003u,
};

class PKiString;

// Every text that crosses the exported calls (names, passwords, comments,
// addresses, local paths, the records' strings) is zero-terminated in the
// program's ANSI code page, 936; the library converts by code point to its
// own text and to code page 932 on the wire. A NULL text is the empty one.
PKiString PKNTextIn(const char* text);
// A heap copy (malloc) of the text in the program's code page; NULL for the empty text.
char* PKNTextOut(const PKiString& text);

// The interface's error slot of each thread, apart from the library's own
// slot (PKiSetLastError). One static instance, made when the library is
// loaded: it allocates the thread-local key then and frees it at unload.
class PKNErrorManager {
 public:
  PKNErrorManager();
  virtual ~PKNErrorManager();
  // Stores the code in the calling thread's slot when none is pending; returns 0.
  virtual int SetError(uint32_t code);
  // The calling thread's code (0 when none), and the slot cleared.
  virtual uint32_t TakeError();
  static PKNErrorManager& Instance();

 private:
  pthread_key_t m_key;
  bool m_bKey;  // false when no key could be had: codes are then dropped
};

// Keeps code in the calling thread's interface slot unless one is pending
// (PKNErrorManager::SetError on the instance).
void PKNSetLastError(uint32_t code);
// Posts through the poster set by the program; nothing without a window or poster.
void PKNPostMessage(PKNWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);

PKN_EXPORT void PKNSetPostMessageProc(PKNPostMessageProc proc);
PKN_EXPORT uint32_t PKNGetLastErrorEx();
PKN_EXPORT uint32_t PKNGetLastError();

PKN_EXPORT PKNWindow PKNSetFTPNotifyTarget(PKNWindow window);
PKN_EXPORT _PKNFTPUpload* PKNCreateFTPUploadSession(const char* host, const char* user, const char* password,
                                                    const char* folder, const char* const* localPaths, int count,
                                                    const char* const* remoteNames, int count2, int passive,
                                                    uint16_t port);
// The plain upload's login follows the data sessions' rule: without TLS at the
// server, none unless agreed (before the start) here; one that offered TLS
// before, none at all.
PKN_EXPORT void PKNSetFTPUploadClearLogin(_PKNFTPUpload* upload, int agreed);
PKN_EXPORT int PKNStartFTPUploadSession(_PKNFTPUpload* upload);
// The code the upload's worker ended with (0 when none): waits for it to end.
PKN_EXPORT uint32_t PKNGetFTPUploadResult(_PKNFTPUpload* upload);
PKN_EXPORT void PKNQueryFTPProgress(_PKNFTPUpload* upload, uint32_t* sent, uint32_t* total);
PKN_EXPORT void PKNCancelFTPUploadSession(_PKNFTPUpload* upload);
PKN_EXPORT void PKNJoinFTPUploadSession(_PKNFTPUpload* upload);

// ---- sessions, lists and data sessions

struct _PKNSession;
struct _PKNDataSession;

struct _PKNReceivedListEntry {
  _PKNReceivedListEntry* next;
  char* code;
  char* sender;
  char* senderName;
  char* status;
  char* location;
  char* user;
  char* password;
  char* phrase;
  uint32_t fileSize;
  char* sendComment;
  char* receiveComment;
  int64_t timeStamp;
};

struct _PKNSentListEntry {
  _PKNSentListEntry* next;
  char* code;
  char* receiver;
  char* receiverName;
  char* status;
  char* location;
  char* user;
  char* password;
  uint32_t fileSize;
  uint32_t primary;
  char* sendComment;
  char* receiveComment;
  int64_t timeStamp;
};

struct _PKNPartnerListEntry {
  _PKNPartnerListEntry* next;
  char* id;
  char* name;
};

// List jobs post these with wParam = the job and lParam = the list head.
enum : uint32_t { kPKNMsgReceivedList = 5127, kPKNMsgSentList = 5128 };

struct _PKNListGetting;

PKN_EXPORT int PKNInitialize();
PKN_EXPORT int PKNFinalize();
PKN_EXPORT _PKNSession* PKNOpenSessionEx(const char* user, const char* password, const char* address);
PKN_EXPORT _PKNSession* PKNOpenSession(const char* user, const char* password);
PKN_EXPORT int PKNCloseSession(_PKNSession* session);
PKN_EXPORT _PKNReceivedListEntry* PKNGetReceivedListEx(_PKNSession* session, int first, int second, uint32_t* count,
                                                       uint32_t* second_out);
PKN_EXPORT _PKNSentListEntry* PKNGetSentListEx(_PKNSession* session, int first, int second, uint32_t* count,
                                               uint32_t* second_out);
PKN_EXPORT _PKNReceivedListEntry* PKNGetReceivedList(_PKNSession* session, int first, int second);
PKN_EXPORT _PKNSentListEntry* PKNGetSentList(_PKNSession* session, int first, int second);
PKN_EXPORT _PKNPartnerListEntry* PKNGetPartnersList(_PKNSession* session);
PKN_EXPORT void PKNFreeReceivedList(_PKNReceivedListEntry* head);
PKN_EXPORT void PKNFreeSentList(_PKNSentListEntry* head);
PKN_EXPORT void PKNFreePartnersList(_PKNPartnerListEntry* head);
PKN_EXPORT int PKNDeleteRecordSending(_PKNSession* session, _PKNSentListEntry* record);
PKN_EXPORT _PKNListGetting* PKNStartReceivedListGetting(_PKNSession* session, int first, int second, PKNWindow observer);
PKN_EXPORT _PKNListGetting* PKNStartSentListGetting(_PKNSession* session, int first, int second, PKNWindow observer);
PKN_EXPORT int PKNJoinListGetting(_PKNListGetting* job);
PKN_EXPORT int PKNCloseListGetting(_PKNListGetting* job);
PKN_EXPORT int PKNDeleteWithURL(const char* user, const char* password, const char* url);
PKN_EXPORT int64_t PKNGetFileSizeOfURL(const char* user, const char* password, const char* url);
// Receives each piece of an HTTP body with the body's announced size (-1
// unknown); a non-zero answer stops the transfer.
typedef int (*PKNURLSink)(void* context, const void* data, uint32_t size, int64_t total);
// GET of an http or https URL (redirections within the same scheme, host and port followed),
// bodies over limit bytes refused (0: no limit). 0, or -1 with the error
// pending (PKNGetLastError); a stop by the sink is 0x80000004.
PKN_EXPORT int PKNGetURL(const char* url, PKNURLSink sink, void* context, uint64_t limit);
// The same with a URL-encoded form (formSize bytes, "application/x-www-form-urlencoded")
// sent by POST; a redirection after it is fetched by GET. A null form is a GET.
PKN_EXPORT int PKNPostURL(const char* url, const void* form, uint32_t formSize, PKNURLSink sink, void* context,
                          uint64_t limit);

// The user's cancel of a running transfer: fired from any thread, it ends
// every wait of the transfers that run under it at once (0x81010008).
struct _PKNAbort;
PKN_EXPORT _PKNAbort* PKNCreateAbort();
PKN_EXPORT void PKNFireAbort(_PKNAbort* abort);
PKN_EXPORT void PKNFreeAbort(_PKNAbort* abort);

struct PKNFetchOptions {
  uint64_t limit;    // bodies over this many bytes are refused, before reading when announced (0: none)
  uint32_t totalMs;  // the whole transfer ends by then (0x81010009; 0: only the head deadline and idle limit)
  _PKNAbort* abort;  // NULL: no cancel but the sink's answer
};
// PKNPostURL (GET for a null form) with the options; NULL options are all 0.
// http and https addresses; an https server's certificate is checked against
// the system's trust store and the address's host (0x81020002 untrusted,
// 0x81020003 another name, 0x81020004 expired, 0x81020001 other TLS failures).
PKN_EXPORT int PKNFetchURL(const char* url, const void* form, uint32_t formSize, PKNURLSink sink, void* context,
                           const PKNFetchOptions* options);
// Option pairs (key, value) end with a NULL key: "hWndObserver", "comment", "encphrase", "ftppasv", "ftplog",
// "ftpclear". The FTP login of a data session never goes in the clear
// silently: when the FTP server offers no TLS the session fails with
// 0x81020006 and sends nothing, unless "ftpclear" is 1 (the user agreed); it
// fails with 0x81020005, sending nothing, whatever "ftpclear" says, when the
// exchange is reached over https or the FTP service offered TLS before.
PKN_EXPORT _PKNDataSession* PKNSetupUploadSession(_PKNSession* session, const char* localPath, const char* receivers,
                                                  ...);
PKN_EXPORT _PKNDataSession* PKNSetupDownloadSession(_PKNSession* session, const _PKNReceivedListEntry* record,
                                                    const char* localPath, ...);
// The FTP services that offered TLS ("host:port" joined by ','): a login to
// one of them is never made without TLS. The program keeps them in its
// settings: it sets them at its start and reads them back after transfers
// (the length of the text; as much of it as fits, zero-terminated, into
// buffer).
PKN_EXPORT void PKNSetTLSServices(const char* list);
PKN_EXPORT uint32_t PKNGetTLSServices(char* buffer, uint32_t size);
