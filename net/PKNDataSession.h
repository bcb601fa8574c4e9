// Data sessions: one manuscript file moved between the local disk and the
// exchange service's FTP place on a worker thread, then announced to its
// receivers (upload) or confirmed (download), with posted progress messages.
#pragma once

#include <atomic>
#include <cstdint>

#include "PKNInterface.h"
#include "PKNRelaydesk.h"
#include "PKiFTPConnection.h"
#include "PKiThread.h"
#include "PKiURLHandler.h"

enum : uint32_t {
  kPKNMsgDataOpened = 5121,
  kPKNMsgDataProgress = 5122,
  kPKNMsgDataDone = 5123,
  kPKNMsgDataCancelRequested = 5124,
  kPKNMsgDataCancelled = 5125,
  kPKNMsgDataFailed = 5126,
};

class PKNSessionContext : public PKiObject {
 public:
  virtual int Open() = 0;
  // 0 ok, 1 read failure, 2 write failure, -1 no stream.
  virtual int TransferChunk() = 0;
  virtual int Finish() = 0;
  virtual int Abort() = 0;
  void QueryProgress(uint32_t* done, uint32_t* total) const {
    if (done) *done = Done();
    if (total) *total = Total();
  }
  bool IsDone() const { return Done() >= Total(); }
  uint32_t Done() const { return m_nDone.load(std::memory_order_relaxed); }
  uint32_t Total() const { return m_nTotal.load(std::memory_order_relaxed); }
  // The first code the transfer stored; 0 when none.
  virtual uint32_t ResultCode() const = 0;
  // Keeps the transfer's first code; later ones are ignored.
  virtual void SetError(uint32_t code) = 0;
  // The rule of the FTP login when the server offers no TLS (PKiClearLogin).
  void SetClearLogin(PKiClearLogin rule) { m_clearLogin = rule; }

 protected:
  // Moves one chunk from `from` to `to`, counting what was written; at the
  // end of `from` the total becomes what was done. The answer is
  // TransferChunk's; `writeError` is stored when `to` takes less than it got.
  int CopyChunk(PKiStream& from, PKiStream* to, uint32_t writeError);

  std::atomic<uint32_t> m_nDone{0};
  std::atomic<uint32_t> m_nTotal{0};
  PKiClearLogin m_clearLogin = PKiClearLogin::kAsk;
};

class PKNUploadContext : public PKNSessionContext {
 public:
  ~PKNUploadContext() override;
  // 0; 0x80000002 without entry, -1 for an unreadable file, 0xC0010003 when the place has too little room.
  int Init(const PKiString& localPath, PKNRelaydeskSendingEntry* entry, PKiStringList* receivers,
           const PKiString& phrase, const PKiString& comment, int passive, PKNRelaydeskSession* session);
  int Open() override;
  int BeginUpload(PKiFTPConnection* connection, int passive);
  int TransferChunk() override;
  int Finish() override;
  int Abort() override;
  // A protocol log of the FTP connection in the log directory; 0 or -1.
  int SetLogFile(const PKiString& name);
  void SetError(uint32_t code) override {
    if (m_nResult == 0) m_nResult = code;
  }
  uint32_t ResultCode() const override { return m_nResult; }
  PKiStringList* DeliveredReceivers() const { return m_pDelivered; }
  PKiString RemoteName() const { return m_remoteName; }

 private:
  PKiString m_localPath;
  PKiURIString* m_pLocation = nullptr;  // retained
  PKiString m_user, m_password, m_remoteName;
  PKiFTPConnection* m_pConnection = nullptr;  // retained
  PKiStream* m_pData = nullptr;               // retained
  PKiStream* m_pLocal = nullptr;              // retained
  PKiStringList* m_pReceivers = nullptr;      // retained
  PKiString m_phrase, m_comment;
  int m_bPassive = 1;
  PKNRelaydeskSession* m_pSession = nullptr;  // retained
  uint32_t m_nResult = 0;
  PKiStringList* m_pDelivered = nullptr;      // retained
  PKiStream* m_pLog = nullptr;                // retained
};

class PKNDownloadContext : public PKNSessionContext {
 public:
  ~PKNDownloadContext() override;
  int Init(const PKiString& location, const PKiString& localPath, const PKiString& user, const PKiString& password,
           const PKiString& code, const PKiString& comment, int passive, PKNRelaydeskSession* session);
  int Open() override;
  int TransferChunk() override;
  int Finish() override;
  int Abort() override;
  void SetError(uint32_t code) override {
    if (m_nResult == 0) m_nResult = code;
  }
  uint32_t ResultCode() const override { return m_nResult; }

 private:
  void ReleaseStreams();
  PKiURLHandler* m_pHandler = nullptr;  // retained
  PKiURIString* m_pLocation = nullptr;  // retained
  PKiString m_localPath;
  PKiStream* m_pSource = nullptr;  // retained
  PKiStream* m_pOutput = nullptr;  // retained
  PKiString m_code, m_comment;
  int m_bPassive = 1;
  PKNRelaydeskSession* m_pSession = nullptr;  // retained
  uint32_t m_nResult = 0;
  std::mutex m_sourceLock;
};

PKNUploadContext* PKNCreateUploadContext(const PKiString& localPath, PKNRelaydeskSendingEntry* entry,
                                         PKiStringList* receivers, const PKiString& phrase, const PKiString& comment,
                                         int passive, PKNRelaydeskSession* session);
PKNDownloadContext* PKNCreateDownloadContext(const PKiString& location, const PKiString& localPath,
                                             const PKiString& user, const PKiString& password, const PKiString& code,
                                             const PKiString& comment, int passive, PKNRelaydeskSession* session);

// The record of a data session handed to the caller.
struct _PKNDataSession {
  PKNWindow observer;
  int32_t kind;  // 0 upload, 1 download
  PKiThread* thread;  // retained
  uint32_t threadId;
  PKNSessionContext* context;  // retained
  std::atomic<int32_t> result;
  std::atomic<int32_t> cancel;
  PKiAbortSignal* abort;  // retained: a cancel ends the worker's waits at once
};

// The worker of a started data session; its result is the thread's.
int PKNDataSessionWorker(_PKNDataSession* record);
// A record around a context (retained) for the exported calls; result 0.
_PKNDataSession* PKNCreateDataSessionRecord(PKNSessionContext* context, int kind, PKNWindow observer);

PKN_EXPORT int PKNStartDataSession(_PKNDataSession* record);
PKN_EXPORT int PKNQueryDataProgress(_PKNDataSession* record, uint32_t* done, uint32_t* total);
PKN_EXPORT int PKNCancelDataSession(_PKNDataSession* record);
PKN_EXPORT int PKNJoinDataSession(_PKNDataSession* record, int32_t* result, uint32_t ms);
PKN_EXPORT int PKNCloseDataSession(_PKNDataSession* record);
PKN_EXPORT int PKNSetLogDirectory(const char* folder);
