/*
 * Moves one file over FTP on a worker thread and reports to an observer window by posted messages.
 * The caller makes a context, wraps it in a record, starts the record and closes it at the end.
 * The worker drives the context through Open and repeated TransferChunk calls, then Finish, or
 * Abort after a cancel or a failed chunk. Caller and worker share the record's cancel flag and
 * abort signal and the context's atomic counters. The first error code stays in the context, and
 * PKNJoinDataSession hands it out once the thread has ended.
 */
#include "PKNDataSession.h"

#include <cstring>
#include <mutex>
#include <new>

#include "PKiConvert.h"
#include "PKiError.h"
#include "PKiFile.h"
#include "PKiSocket.h"

namespace {

// Also the step of progress messages and cancel checks, as the worker does one of each per chunk.
// With full reads a 2500-byte file goes as 1024, 1024 and 452 bytes.
constexpr uint32_t kChunk = 1024;
// How long the clean-up after a cancel may talk to the server (the final
// reply, removing the part sent, QUIT).
constexpr int kCleanupMs = 2000;
constexpr uint32_t kErrNoConnection = 0x81010001u;
constexpr uint32_t kErrLogin = 0x90010001u;
constexpr uint32_t kErrCwd = 0x90010010u;
constexpr uint32_t kErrNoFreeName = 0x90010063u;
constexpr uint32_t kErrDataConnection = 0x90010011u;
constexpr uint32_t kErrStore = 0x90010004u;
constexpr uint32_t kErrRead = 0x9001000Au;
constexpr uint32_t kErrNoSource = 0x90010007u;
constexpr uint32_t kErrNoOutput = 0x90010003u;
constexpr uint32_t kErrLocalWrite = 0x80020004u;
constexpr uint32_t kErrNoArgument = 0x80000002u;
constexpr uint32_t kErrFail = 0xFFFFFFFFu;

// The code of a login the clear-login rule stopped, when that is what is
// pending; else fallback: the user is asked, or told, why no login was made.
uint32_t loginFailure(uint32_t fallback) {
  const uint32_t pending = PKiPeekLastError();
  return pending == kPKiErrTLSRequired || pending == kPKiErrClearLogin ? pending : fallback;
}

// Guards g_logDirectory, which an exported call may set while another thread builds a log path in
// SetLogFile.
std::mutex g_logDirLock;
PKiString g_logDirectory;

// Nulling the pointer keeps a later drop or the destructor from releasing the same reference
// again.
template <class T>
void drop(T*& p) {
  pkiRelease(p);
  p = nullptr;
}

}  // namespace

// Affects only later SetLogFile calls; a log that is already open stays where it is.
int PKNSetLogDirectory(const char* folder) {
  std::lock_guard<std::mutex> hold(g_logDirLock);
  g_logDirectory = PKNTextIn(folder);
  return 1;
}

// ---- upload

PKNUploadContext::~PKNUploadContext() {
  pkiRelease(m_pLocation);
  pkiRelease(m_pConnection);
  pkiRelease(m_pData);
  pkiRelease(m_pLocal);
  pkiRelease(m_pReceivers);
  pkiRelease(m_pSession);
  pkiRelease(m_pDelivered);
  pkiRelease(m_pLog);
}

// A failed return may leave some members set. The destructor releases them, so
// PKNCreateUploadContext only has to release the context.
int PKNUploadContext::Init(const PKiString& localPath, PKNRelaydeskSendingEntry* entry, PKiStringList* receivers,
                           const PKiString& phrase, const PKiString& comment, int passive,
                           PKNRelaydeskSession* session) {
  if (!entry) return static_cast<int>(kErrNoArgument);
  m_pLocation = new (std::nothrow) PKiURIString(entry->Location());
  if (!m_pLocation) return -1;
  PKiRef<PKiLocalFile> file = PKiRef<PKiLocalFile>::Adopt(new (std::nothrow) PKiLocalFile);
  if (!file || file->OpenRead(localPath) != 0) return -1;
  const uint64_t size = file->Size();
  // The counters are 32 bits wide, so the size is tested before it is cast: 0x100000400 bytes
  // would otherwise be cut to 0x400 and seem to fit.
  if (size > 0xFFFFFFFFu || entry->FreeSize() < static_cast<uint32_t>(size)) {
    PKNSetLastError(kPKNErrNoSpace);
    return static_cast<int>(kPKNErrNoSpace);
  }
  m_localPath = localPath;
  m_pLocal = pkiRetain(file->OpenStream());
  m_nTotal = static_cast<uint32_t>(size);
  m_user = entry->User();
  m_password = entry->Password();
  m_pReceivers = pkiRetain(receivers);
  m_phrase = phrase;
  m_comment = comment;
  m_bPassive = passive;
  m_pSession = pkiRetain(session);
  return 0;
}

// The connection becomes a member only after BeginUpload has succeeded, and each earlier exit
// releases it here. An Abort after a failed Open therefore finds no m_pConnection and sends no
// delete for a file that was never stored.
int PKNUploadContext::Open() {
  PKiFTPConnection* connection = PKiCreateFTPConnection(m_pLocation->Host(), m_pLocation->Port());
  if (!connection) {
    SetError(kErrNoConnection);
    return -1;
  }
  // The log and the login rule have to be set before BeginUpload, which logs in as its first step.
  if (m_pLog) connection->SetLogStream(m_pLog);
  connection->SetClearLogin(m_clearLogin);
  if (!m_pLocation->Path() || m_pLocation->Path()->Name().IsEmpty()) {
    connection->Release();
    SetError(kErrFail);
    return -1;
  }
  int r = BeginUpload(connection, m_bPassive);
  if (r != 0) {
    connection->Release();
    return r;
  }
  m_pConnection = connection;
  return 0;
}

// Logs in, changes to the folder, finds a free name, opens the data connection and starts the
// store, in that order. On failure the error code is stored and the connection is left for the
// caller to release.
int PKNUploadContext::BeginUpload(PKiFTPConnection* connection, int passive) {
  if (connection->Login(m_user, m_password) != 0) {
    SetError(loginFailure(kErrLogin));
    return -1;
  }
  PKiPathString* path = m_pLocation->Path();
  PKiString folder = path->Parent() ? path->Parent()->ToString() : PKiString(u"/");
  PKiTrace(u"path = [%s]", folder.Chars());
  if (connection->ChangeDirectory(folder) != 0) {
    SetError(kErrCwd);
    return -1;
  }
  // A name that exists already gets ".0", ".1", ... up to ".99".
  const PKiString name = path->Name();
  PKiString candidate = name;
  int n = 0;
  // A size of 0 or more means the name is taken. With "a.txt" and "a.txt.0" present, the third
  // question is for "a.txt.1", which is used. When "a.txt.99" is taken too, n is 100 and the
  // search gives up.
  while (connection->FileSize(candidate) >= 0) {
    if (n > 99) {
      SetError(kErrNoFreeName);
      return -1;
    }
    candidate = PKiString::Formatted(u"%s.%d", name.Chars(), n++);
  }
  PKiTakeLastError();  // the refused SIZE is the answer, not a failure
  m_remoteName = candidate;
  if (connection->OpenDataConnection(passive) != 0) {
    SetError(kErrDataConnection);
    return -1;
  }
  if (connection->Store(m_remoteName) != 0) {
    SetError(kErrStore);
    return -1;
  }
  PKiStream* data = connection->DataStream();
  if (!data) {
    SetError(kErrFail);
    return -1;
  }
  drop(m_pData);
  m_pData = pkiRetain(data);
  return 0;
}

int PKNSessionContext::CopyChunk(PKiStream& from, PKiStream* to, uint32_t writeError) {
  char buffer[kChunk];
  uint32_t got = 0;
  const int r = from.Read(buffer, kChunk, &got, 0);
  // Bytes are handled before the read's result, so data that arrives together with an end or an
  // error is still written; the end is then met on the next call.
  if (got > 0) {
    uint32_t written = 0;
    if (!to || to->WriteFully(buffer, got, &written, 0) != 0 || written != got) {
      // A write the user's cancel ended is no failure of the transfer.
      if (PKiPeekLastError() != kPKiErrCancelled) SetError(writeError);
      // A partial write still counts, so Done() tells what the target really took.
      m_nDone += written;
      return 2;
    }
    m_nDone += got;
    return 0;
  }
  // Setting the total to what was done is what makes IsDone() true for a source of unknown size:
  // after 2500 bytes the total drops from 0xFFFFFFFF to 2500.
  if (r == kPKiEnd) {
    m_nTotal = Done();
    return 0;
  }
  // A read that gives neither bytes nor the end is a failure, even when it returned no error.
  if (PKiPeekLastError() != kPKiErrCancelled) SetError(kErrRead);
  return 1;
}

int PKNUploadContext::TransferChunk() {
  if (!m_pLocal) return 0;
  return CopyChunk(*m_pLocal, m_pData, kErrStore);
}

int PKNUploadContext::Finish() {
  // In FTP's stream mode closing the data connection marks the end of the file, so it comes before
  // the receivers are told.
  if (m_pData) m_pData->Close();
  drop(m_pData);
  if (m_pLocal) m_pLocal->Close();
  if (!m_pConnection) {
    SetError(kErrFail);
    return -1;
  }
  if (m_pSession && m_pReceivers) {
    bool reportSize = true;
    bool any = false;
    for (uint32_t i = 0; i < m_pReceivers->Count(); ++i) {
      PKiString receiver = m_pReceivers->At(i).Trim();
      // The first blank receiver ends the list, so a trailing comma in the caller's text does no
      // harm.
      if (receiver.IsEmpty()) break;
      // The size flag is 1 until one receiver has been accepted. If the first of three is refused
      // and the others are accepted, the flags sent are 1, 1 and 0.
      if (m_pSession->SendTransaction(m_remoteName, Done(), receiver, m_phrase, m_comment, reportSize ? 1 : 0) == 0) {
        reportSize = false;
        any = true;
        // The list is made at the first success, so DeliveredReceivers() is null when nobody was
        // told. As long as one receiver accepted, refusals by others store no error; they show
        // only as names absent from this list.
        if (!m_pDelivered) m_pDelivered = new (std::nothrow) PKiStringList;
        if (m_pDelivered) m_pDelivered->Add(receiver);
      }
    }
    if (!any) {
      // Nobody was told of the file: it does not stay on the place.
      m_pConnection->Delete(m_remoteName);
      SetError(kPKNErrRefused);
    }
  }
  m_pConnection->Quit();
  return 0;
}

// Removes the part already sent. The data stream is closed first, so that the server is no longer
// in the middle of the store when the delete is sent.
int PKNUploadContext::Abort() {
  if (m_pData) m_pData->Close();
  drop(m_pData);
  if (m_pLocal) m_pLocal->Close();
  if (m_pConnection) {
    m_pConnection->Delete(m_remoteName);
    m_pConnection->Quit();
  }
  return 0;
}

// Has to be called before Open, which hands the log to the connection. The old log is dropped
// first, so a failure leaves the context without one.
int PKNUploadContext::SetLogFile(const PKiString& name) {
  drop(m_pLog);
  PKiString path = name;
  {
    std::lock_guard<std::mutex> hold(g_logDirLock);
    if (!g_logDirectory.IsEmpty()) path = g_logDirectory.Concat(u"/").Concat(name);
  }
  PKiRef<PKiLocalFile> file = PKiRef<PKiLocalFile>::Adopt(new (std::nothrow) PKiLocalFile);
  if (!file || file->OpenAppend(path) != 0) return -1;
  m_pLog = pkiRetain(file->OpenStream());
  return m_pLog ? 0 : -1;
}

PKNUploadContext* PKNCreateUploadContext(const PKiString& localPath, PKNRelaydeskSendingEntry* entry,
                                         PKiStringList* receivers, const PKiString& phrase, const PKiString& comment,
                                         int passive, PKNRelaydeskSession* session) {
  auto* context = new (std::nothrow) PKNUploadContext;
  if (context && context->Init(localPath, entry, receivers, phrase, comment, passive, session) != 0) {
    context->Release();
    return nullptr;
  }
  return context;
}

// ---- download

PKNDownloadContext::~PKNDownloadContext() {
  pkiRelease(m_pHandler);
  pkiRelease(m_pLocation);
  pkiRelease(m_pSource);
  pkiRelease(m_pOutput);
  pkiRelease(m_pSession);
}

int PKNDownloadContext::Init(const PKiString& location, const PKiString& localPath, const PKiString& user,
                             const PKiString& password, const PKiString& code, const PKiString& comment, int passive,
                             PKNRelaydeskSession* session) {
  m_nDone = 0;
  // All ones stands for an unknown total. It also keeps IsDone() false before Open, so a cancel is
  // accepted that early.
  m_nTotal = 0xFFFFFFFFu;
  m_pLocation = new (std::nothrow) PKiURIString(location);
  if (!m_pLocation) return -1;
  // With either one empty, whatever the location itself carries is left as it is.
  if (!user.IsEmpty() && !password.IsEmpty()) m_pLocation->SetUserPassword(user, password);
  m_localPath = localPath;
  m_code = code;
  m_comment = comment;
  m_bPassive = passive;
  m_pSession = pkiRetain(session);
  return 0;
}

int PKNDownloadContext::Open() {
  const PKiString text = m_pLocation->ToString();
  // The text may contain the user and password set in Init, hence the masking.
  PKiTrace(u"uri = [%s]", PKiMaskSecrets(text).Chars());
  m_pHandler = PKiCreateURLHandler(text);
  if (!m_pHandler) {
    SetError(kErrNoConnection);
    return -1;
  }
  m_pHandler->SetUseProxy(0);
  m_pHandler->SetPassive(m_bPassive);
  m_pHandler->SetClearLogin(m_clearLogin);
  PKiStream* source = m_pHandler->OpenStream();
  if (!source) {
    SetError(loginFailure(kErrNoSource));
    return -1;
  }
  {
    std::lock_guard<std::mutex> hold(m_sourceLock);
    m_pSource = pkiRetain(source);
  }
  int64_t size = m_pHandler->FileSize();
  m_nTotal = size < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
  // The local file is created only once the source is open, so a refused login leaves the local
  // path untouched.
  PKiRef<PKiLocalFile> file = PKiRef<PKiLocalFile>::Adopt(new (std::nothrow) PKiLocalFile);
  if (!file || file->Create(m_localPath) != 0) return -1;
  m_pOutput = pkiRetain(file->OpenStream());
  if (!m_pOutput) {
    SetError(kErrNoOutput);
    return -1;
  }
  return 0;
}

int PKNDownloadContext::TransferChunk() {
  // Takes its own reference under the lock and reads outside it. The stream thus lives through the
  // whole chunk even if ReleaseStreams drops the member, and a slow read doesn't hold up the lock.
  PKiRef<PKiStream> source;
  {
    std::lock_guard<std::mutex> hold(m_sourceLock);
    source = PKiRef<PKiStream>::Share(m_pSource);
  }
  if (!source) {
    SetError(kErrFail);
    return -1;
  }
  return CopyChunk(*source, m_pOutput, kErrLocalWrite);
}

void PKNDownloadContext::ReleaseStreams() {
  drop(m_pHandler);
  {
    std::lock_guard<std::mutex> hold(m_sourceLock);
    drop(m_pSource);
  }
  if (m_pOutput) m_pOutput->Close();
  drop(m_pOutput);
}

int PKNDownloadContext::Finish() {
  int result = 0;
  {
    std::lock_guard<std::mutex> hold(m_sourceLock);
    if (m_pSource) m_pSource->Close();  // the final reply of the transfer
  }
  // The receipt is confirmed only after the source is closed. A refusal is stored as the result,
  // but the streams are still released and the received file is kept.
  if (m_pSession && m_pSession->ConfirmReceipt(m_code, m_comment) != 0) {
    SetError(kPKNErrRefused);
    result = static_cast<int>(kPKNErrRefused);
  }
  ReleaseStreams();
  return result;
}

int PKNDownloadContext::Abort() {
  ReleaseStreams();
  return 0;
}


PKNDownloadContext* PKNCreateDownloadContext(const PKiString& location, const PKiString& localPath,
                                             const PKiString& user, const PKiString& password, const PKiString& code,
                                             const PKiString& comment, int passive, PKNRelaydeskSession* session) {
  auto* context = new (std::nothrow) PKNDownloadContext;
  if (context && context->Init(location, localPath, user, password, code, comment, passive, session) != 0) {
    context->Release();
    return nullptr;
  }
  return context;
}

// ---- the worker and the record

namespace {

// The record goes along as the last parameter, so one observer can tell several sessions apart.
// wParam is the byte count for progress, the failure code for a failure and 0 otherwise.
void post(_PKNDataSession* record, uint32_t message, intptr_t wParam) {
  PKNPostMessage(record->observer, message, static_cast<uintptr_t>(wParam), reinterpret_cast<intptr_t>(record));
}

// Holds the record as a plain pointer, so the record must outlive the thread; PKNCloseDataSession
// joins before it deletes.
class DataSessionRunnable : public PKiRunnable {
 public:
  explicit DataSessionRunnable(_PKNDataSession* record) : m_pRecord(record) {}
  int Run() override { return PKNDataSessionWorker(m_pRecord); }

 private:
  _PKNDataSession* m_pRecord;
};

}  // namespace

// Returns -1 without a record, -2 without a context, -3 when Open fails and -4 when a chunk fails;
// a finished or cancelled session returns the record's result.
int PKNDataSessionWorker(_PKNDataSession* record) {
  if (!record) {
    PKNSetLastError(kErrNoArgument);
    return -1;
  }
  PKNSessionContext* context = record->context;
  if (!context) {
    PKNSetLastError(kErrNoArgument);
    post(record, kPKNMsgDataFailed, -2);
    return -2;
  }
  record->result = 0;
  // A cancel ends every wait of the connecting and the transfer at once; the
  // clean-up after it talks to the server again, within a short deadline.
  auto cancelled = [&] {
    PKiTakeLastError();
    {
      PKiDeadlineScope cleanup(kCleanupMs);
      context->Abort();
    }
    post(record, kPKNMsgDataCancelled, 0);
    PKiDrainAutoreleasePool();
    return record->result.load();
  };
  {
    PKiAbortScope cancel(record->abort);
    if (context->Open() != 0) {
      if (record->cancel.load()) return cancelled();
      PKNSetLastError(kPKNErrNoTransfer);
      post(record, kPKNMsgDataFailed, -3);
      PKiDrainAutoreleasePool();
      return -3;
    }
    post(record, kPKNMsgDataOpened, 0);
    // An empty upload has 0 done of 0, so the loop is skipped and the worker goes straight to
    // Finish.
    while (record->cancel.load() == 0 && !context->IsDone()) {
      int r = context->TransferChunk();
      if (r != 0) {
        // A cancel makes the waiting read or write fail, so the flag is tested before the failure
        // is reported as one.
        if (record->cancel.load()) break;
        post(record, kPKNMsgDataFailed, r);
        context->Abort();
        PKiDrainAutoreleasePool();
        return -4;
      }
      post(record, kPKNMsgDataProgress, static_cast<intptr_t>(context->Done()));
      PKiDrainAutoreleasePool();
    }
  }
  // Completion is tested before the cancel: a cancel that arrives with the last chunk comes too
  // late, and the file is finished and announced.
  if (context->IsDone()) {
    // Finish's answer isn't posted. A refused announcement or receipt still ends in the done
    // message and is seen only in the code from PKNJoinDataSession.
    context->Finish();
    post(record, kPKNMsgDataDone, 0);
    PKiDrainAutoreleasePool();
    return record->result;
  }
  return cancelled();
}

_PKNDataSession* PKNCreateDataSessionRecord(PKNSessionContext* context, int kind, PKNWindow observer) {
  auto* record = new (std::nothrow)
      _PKNDataSession{observer, kind, nullptr, 0, pkiRetain(context), {-1}, {0}, new (std::nothrow) PKiAbortSignal};
  if (record) record->result = 0;
  return record;
}

int PKNStartDataSession(_PKNDataSession* record) {
  if (!record || !record->context) {
    PKNSetLastError(kErrNoArgument);
    return 0;
  }
  // The thread pointer stays set after the worker ends, so a record can be run only once.
  if (record->result < 0 || record->thread) {
    PKNSetLastError(kPKNErrNoTransfer);
    return 0;
  }
  PKiRef<DataSessionRunnable> runnable = PKiRef<DataSessionRunnable>::Adopt(new (std::nothrow) DataSessionRunnable(record));
  record->thread = runnable ? new (std::nothrow) PKiThread(runnable.Get()) : nullptr;
  if (!record->thread || record->thread->Start() != 0) {
    // Nulling the thread lets the caller try again and keeps join and close from waiting for a
    // thread that never ran.
    drop(record->thread);
    PKNSetLastError(kErrFail);
    return 0;
  }
  return 1;
}

// May be called while the worker runs. The two counters are read one after the other, so they need
// not belong to the same moment.
int PKNQueryDataProgress(_PKNDataSession* record, uint32_t* done, uint32_t* total) {
  if (!record || !record->context) return 0;
  record->context->QueryProgress(done, total);
  return 1;
}

int PKNCancelDataSession(_PKNDataSession* record) {
  if (!record || !record->context || record->context->IsDone()) return 0;
  // The flag is set before the signal fires, so a worker woken by the signal already sees the
  // cancel and doesn't report a failure. The answer 1 means only that the cancel was requested.
  record->cancel = 1;
  if (record->abort) record->abort->Fire();
  PKNPostMessage(record->observer, kPKNMsgDataCancelRequested, 0, reinterpret_cast<intptr_t>(record));
  return 1;
}

int PKNJoinDataSession(_PKNDataSession* record, int32_t* result, uint32_t ms) {
  if (result) *result = -1;
  if (!record || !record->thread) return 0;
  // All ones means wait without limit. Other values above 0x7FFFFFFF are capped, as the cast would
  // make them negative and 0xFFFFFFFE, for one, would become -2.
  int waited = record->thread->Join(ms == 0xFFFFFFFFu ? -1 : static_cast<int>(ms > 0x7FFFFFFF ? 0x7FFFFFFF : ms));
  if (waited != 0) return 0;
  // This is the context's first error code, 0 when none was stored, and not the number the worker
  // returned.
  if (result) *result = static_cast<int32_t>(record->context->ResultCode());
  return 1;
}

// A running transfer is waited for to its end, not cancelled; for a quick close call
// PKNCancelDataSession first.
int PKNCloseDataSession(_PKNDataSession* record) {
  if (!record) return 0;
  // Closing while the worker runs is not allowed; wait for it rather than free what it uses.
  if (record->thread) record->thread->Join(-1);
  pkiRelease(record->context);
  pkiRelease(record->thread);
  pkiRelease(record->abort);
  delete record;
  return 1;
}
