// The plain FTP upload: up to ten local files into one folder of an FTP
// server, on a worker thread, with progress counters and posted messages.
#pragma once

#include <atomic>
#include <cstdint>

#include "PKNInterface.h"
#include "PKiFTPConnection.h"
#include "PKiThread.h"

// An FTP transfer driven file by file and chunk by chunk.
class PKNInetSession : public PKiObject {
 public:
  virtual int Connect() = 0;
  virtual int TransferChunk() = 0;
  virtual int Finish() = 0;
  virtual int Abort() = 0;
  virtual int Interrupt() { return 0; }
  virtual int QueryProgress() { return 0; }
  virtual int IsCurrentFileDone() const = 0;
  virtual uint32_t CurrentSent() const = 0;
  virtual uint32_t CurrentSize() const = 0;
  virtual int BeginFile() = 0;
  virtual int EndFile() = 0;
  virtual int IsFinished() const = 0;
  virtual int NextFile() = 0;
};

class PKNFTPUploadSession : public PKNInetSession {
 public:
  static constexpr int kMaxFiles = 10;
  static constexpr uint32_t kChunk = 1024;

  // Host, user, password and folder are taken only when count > 0; files
  // beyond the tenth are ignored. Port 0 means 21.
  PKNFTPUploadSession(const PKiString& host, const PKiString& user, const PKiString& password,
                      const PKiString& folder, const PKiString* localPaths, int count, const PKiString* remoteNames,
                      int passive, uint16_t port);
  ~PKNFTPUploadSession() override;

  int Connect() override;
  int TransferChunk() override;
  int Finish() override { return Close(); }
  int Abort() override { return Close(); }
  int IsCurrentFileDone() const override { return m_nSent >= m_nSize; }
  uint32_t CurrentSent() const override { return m_nSent; }
  uint32_t CurrentSize() const override { return m_nSize; }
  int BeginFile() override;
  int EndFile() override;
  int IsFinished() const override { return m_bFinished; }
  int NextFile() override;
  // Closes every local and data stream, then sends QUIT when connected.
  virtual int Close();

  int FileCount() const { return m_nCount; }
  void SetClearLogin(PKiClearLogin rule) { m_clearLogin = rule; }
  uint32_t Total() const { return m_nTotal; }
  uint32_t SentOverall() const { return m_nSentOverall.load(std::memory_order_relaxed); }

 private:
  PKiFTPConnection* m_pConnection = nullptr;  // retained
  PKiString m_remote[kMaxFiles];
  uint32_t m_sizes[kMaxFiles] = {};
  PKiStream* m_local[kMaxFiles] = {};  // retained
  PKiStream* m_data[kMaxFiles] = {};   // retained
  int m_nIndex = -1;
  int m_nCount = 0;
  uint32_t m_nSize = 0;
  uint32_t m_nSent = 0;
  int m_bFinished = 0;
  PKiString m_host, m_user, m_password, m_folder;
  int m_bPassive;
  uint16_t m_nPort;
  uint32_t m_nTotal = 0;
  std::atomic<uint32_t> m_nSentOverall{0};
  PKiClearLogin m_clearLogin = PKiClearLogin::kAsk;
};

class PKNUploadSessionRunnable : public PKiRunnable {
 public:
  explicit PKNUploadSessionRunnable(PKNFTPUploadSession* session) : m_pSession(pkiRetain(session)) {}
  ~PKNUploadSessionRunnable() override { pkiRelease(m_pSession); }
  int Run() override;
  // Looked at between files: the file in transfer is completed first.
  void Cancel() { m_bCancel.store(true); }
  void Progress(uint32_t* sent, uint32_t* total) const;
  PKNFTPUploadSession* Session() const { return m_pSession; }

 private:
  void Post(uint32_t message, intptr_t wParam);
  PKNFTPUploadSession* m_pSession;  // retained
  std::atomic<bool> m_bCancel{false};
};

// The handle of a plain upload: the thread and the runnable.
struct _PKNFTPUpload {
  PKiThread* thread;                    // retained
  PKNUploadSessionRunnable* runnable;   // retained until the start
  bool started;
};
