#include "PKNFTPUpload.h"

#include <cstring>
#include <new>

#include "PKiError.h"
#include "PKiConvert.h"
#include "PKiFile.h"

PKNFTPUploadSession::PKNFTPUploadSession(const PKiString& host, const PKiString& user, const PKiString& password,
                                         const PKiString& folder, const PKiString* localPaths, int count,
                                         const PKiString* remoteNames, int passive, uint16_t port)
    : m_bPassive(passive), m_nPort(port) {
  if (count <= 0 || !localPaths) return;
  m_host = host;
  m_user = user;
  m_password = password;
  m_folder = folder;
  m_nCount = count > kMaxFiles ? kMaxFiles : count;
  for (int i = 0; i < m_nCount; ++i) {
    PKiRef<PKiLocalFile> file = PKiRef<PKiLocalFile>::Adopt(new (std::nothrow) PKiLocalFile);
    // A file that cannot be opened keeps empty entries: BeginFile refuses it.
    if (!file || file->OpenRead(localPaths[i]) != 0) continue;
    m_sizes[i] = static_cast<uint32_t>(file->Size());
    m_nTotal += m_sizes[i];
    m_local[i] = pkiRetain(file->OpenStream());
    m_remote[i] = remoteNames ? remoteNames[i] : PKiString();
  }
}

PKNFTPUploadSession::~PKNFTPUploadSession() {
  for (int i = 0; i < kMaxFiles; ++i) {
    pkiRelease(m_local[i]);
    pkiRelease(m_data[i]);
  }
  pkiRelease(m_pConnection);
}

int PKNFTPUploadSession::Connect() {
  PKiFTPConnection* connection = PKiCreateFTPConnection(m_host, m_nPort);
  if (!connection) return -1;
  connection->SetClearLogin(m_clearLogin);
  int r = connection->Login(m_user, m_password);
  if (r == 0) r = connection->ChangeDirectory(m_folder);
  if (r != 0) {
    connection->Release();
    return r;
  }
  pkiRelease(m_pConnection);
  m_pConnection = connection;
  return 0;
}

int PKNFTPUploadSession::NextFile() {
  ++m_nIndex;
  if (m_nIndex >= m_nCount) {
    m_bFinished = 1;
    return -1;
  }
  m_nSize = m_sizes[m_nIndex];
  m_nSent = 0;
  return 0;
}

int PKNFTPUploadSession::BeginFile() {
  if (!m_pConnection || m_nIndex < 0 || m_nIndex >= m_nCount) return -1;
  // A local file that could not be opened (or a missing remote name) fails
  // the upload with a clear error instead of sending nothing under no name.
  if (!m_local[m_nIndex] || m_remote[m_nIndex].IsEmpty()) {
    PKiSetLastError(kPKiErrFileOpen);
    return -1;
  }
  int r = m_pConnection->OpenDataConnection(m_bPassive);
  if (r == 0) r = m_pConnection->Store(m_remote[m_nIndex]);
  if (r != 0) return r;
  PKiStream* data = m_pConnection->DataStream();
  if (!data) return -1;
  pkiRelease(m_data[m_nIndex]);
  m_data[m_nIndex] = pkiRetain(data);
  return 0;
}

int PKNFTPUploadSession::TransferChunk() {
  if (!m_pConnection || m_nIndex < 0 || m_nIndex >= m_nCount) return -1;
  PKiStream* local = m_local[m_nIndex];
  if (!local) return 0;
  char buffer[kChunk];
  uint32_t got = 0;
  int r = local->Read(buffer, kChunk, &got, 0);
  if (got > 0) {
    uint32_t written = 0;
    // A failed write does not stop the transfer: the final reply tells.
    if (m_data[m_nIndex]) m_data[m_nIndex]->WriteFully(buffer, got, &written, 0);
    m_nSent += got;
    m_nSentOverall.fetch_add(got, std::memory_order_relaxed);
    return 0;
  }
  if (r == kPKiEnd) {
    m_nSize = m_nSent;  // the file shrank since it was opened
    return 0;
  }
  return -1;
}

int PKNFTPUploadSession::EndFile() {
  if (m_nIndex < 0 || m_nIndex >= kMaxFiles) return -1;
  PKiStream* data = m_data[m_nIndex];
  m_data[m_nIndex] = nullptr;
  int r = data ? data->Close() : 0;
  pkiRelease(data);
  return r;
}

int PKNFTPUploadSession::Close() {
  for (int i = 0; i < kMaxFiles; ++i) {
    if (m_local[i]) m_local[i]->Close();
    pkiRelease(m_local[i]);
    m_local[i] = nullptr;
    if (m_data[i]) m_data[i]->Close();
    pkiRelease(m_data[i]);
    m_data[i] = nullptr;
  }
  if (m_pConnection) {
    m_pConnection->Quit();
    pkiRelease(m_pConnection);
    m_pConnection = nullptr;
  }
  return 0;
}

// ---- the worker

namespace {
std::atomic<PKNWindow> g_notifyTarget{nullptr};
}

void PKNUploadSessionRunnable::Post(uint32_t message, intptr_t wParam) {
  PKNPostMessage(g_notifyTarget.load(), message, static_cast<uintptr_t>(wParam), 0);
}

int PKNUploadSessionRunnable::Run() {
  PKNFTPUploadSession* s = m_pSession;
  if (s->Connect() != 0) {
    PKNSetLastError(kPKNErrNoTransfer);
    Post(kPKNMsgFTPFailed, -3);
    s->Close();
    return -3;
  }
  Post(kPKNMsgFTPConnected, 0);
  while (!m_bCancel.load() && !s->IsFinished()) {
    if (s->NextFile() != 0) continue;  // past the last file: finished
    int r = s->BeginFile();
    if (r != 0) {
      s->Close();
      Post(kPKNMsgFTPFailed, r);
      return -3;
    }
    while (!s->IsCurrentFileDone()) {
      r = s->TransferChunk();
      if (r != 0) {
        s->Close();
        Post(kPKNMsgFTPFailed, r);
        return -4;
      }
    }
    // The final reply of the transfer: a refused file fails the upload.
    r = s->EndFile();
    if (r != 0) {
      s->Close();
      Post(kPKNMsgFTPFailed, r);
      return -4;
    }
  }
  bool cancelled = m_bCancel.load();
  s->Close();
  Post(cancelled ? kPKNMsgFTPCancelled : kPKNMsgFTPDone, 0);
  return 0;
}

void PKNUploadSessionRunnable::Progress(uint32_t* sent, uint32_t* total) const {
  if (sent) *sent = m_pSession->SentOverall();
  if (total) *total = m_pSession->Total();
}

// ---- exports

PKNWindow PKNSetFTPNotifyTarget(PKNWindow window) {
  g_notifyTarget.store(window);
  return window;
}

_PKNFTPUpload* PKNCreateFTPUploadSession(const char* host, const char* user, const char* password, const char* folder,
                                         const char* const* localPaths, int count, const char* const* remoteNames,
                                         int /*count2*/, int passive, uint16_t port) {
  int n = count > PKNFTPUploadSession::kMaxFiles ? PKNFTPUploadSession::kMaxFiles : count;
  PKiString locals[PKNFTPUploadSession::kMaxFiles];
  PKiString remotes[PKNFTPUploadSession::kMaxFiles];
  for (int i = 0; i < n && localPaths; ++i) {
    locals[i] = PKNTextIn(localPaths[i]);
    remotes[i] = remoteNames ? PKNTextIn(remoteNames[i]) : PKiString();
  }
  PKiRef<PKNFTPUploadSession> session = PKiRef<PKNFTPUploadSession>::Adopt(new (std::nothrow) PKNFTPUploadSession(
      PKNTextIn(host), PKNTextIn(user), PKNTextIn(password), PKNTextIn(folder), locals, n, remotes, passive, port));
  if (!session) return nullptr;
  auto* runnable = new (std::nothrow) PKNUploadSessionRunnable(session.Get());
  auto* thread = runnable ? new (std::nothrow) PKiThread(runnable) : nullptr;
  auto* upload = thread ? new (std::nothrow) _PKNFTPUpload{thread, runnable, false} : nullptr;
  if (!upload) {
    pkiRelease(thread);
    pkiRelease(runnable);
    return nullptr;
  }
  return upload;
}

int PKNStartFTPUploadSession(_PKNFTPUpload* upload) {
  if (!upload || !upload->thread || !upload->runnable || upload->started) return 0;
  upload->started = true;
  // The thread keeps its own reference to the runnable; the handle keeps the
  // pointer for progress and cancel while it holds the thread.
  upload->runnable->Release();
  return upload->thread->Start() == 0 ? 1 : 0;
}

void PKNSetFTPUploadClearLogin(_PKNFTPUpload* upload, int agreed) {
  if (upload && upload->runnable && !upload->started)
    upload->runnable->Session()->SetClearLogin(agreed ? PKiClearLogin::kAllow : PKiClearLogin::kAsk);
}

uint32_t PKNGetFTPUploadResult(_PKNFTPUpload* upload) {
  if (!upload || !upload->thread || !upload->started) return 0;
  if (upload->thread->Join(-1) != 0) return 0;
  return upload->thread->Result();
}

void PKNQueryFTPProgress(_PKNFTPUpload* upload, uint32_t* sent, uint32_t* total) {
  if (!upload || !sent || !upload->runnable) return;
  upload->runnable->Progress(sent, total);
}

void PKNCancelFTPUploadSession(_PKNFTPUpload* upload) {
  if (upload && upload->runnable) upload->runnable->Cancel();
}

void PKNJoinFTPUploadSession(_PKNFTPUpload* upload) {
  if (!upload) return;
  if (!upload->started) pkiRelease(upload->runnable);
  if (upload->thread) {
    upload->thread->Join(10000);
    upload->thread->Release();
  }
  delete upload;
}
