// The small modeless window that carries one send or one receive through the
// exchange service. A send packs the chosen files into a folder archive and
// enciphers it with a fresh pass phrase on a worker thread, then uploads it
// through a data session; a receive downloads each chosen record through a
// data session, then deciphers and unpacks it on a worker thread into a new
// folder. It shows a progress bar, the remaining time and the rate, and can be
// cancelled at any point; its temporary files never outlive it.
//
// Threads: one worker at a time. A worker reaches the window only by sending
// progress messages to the bar, setting the caption and posting its end
// (WM_COMMAND 999, high word 1 for success). Whenever the window waits for a
// worker it keeps answering the messages sent to it, so neither waits on the
// other. A worker's error is kept and shown by the window after the worker
// has ended.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKWModelessDlgBase.h"
#include "PKWTransferDlg.h"

struct _PKNReceivedListEntry;

namespace PKTOOL {

class PKRelaydeskSession;

class PKWRelaydeskDlg : public PKWSessionTransferDlgT<PKWModelessDlgBase, 999, 1000> {
 public:
  enum : UINT {
    kMsgSessionStarted = 5121, kMsgSessionProgress = 5122, kMsgSessionFinished = 5123,
    kMsgSessionCancelAck = 5124, kMsgSessionCancelled = 5125, kMsgSessionError = 5126,
  };
  // Told when the window has closed: a send (or a receive) and whether it completed.
  using EndNotice = std::function<void(bool send, bool completed)>;

  PKWRelaydeskDlg();
  ~PKWRelaydeskDlg() override;

  void SetupSend(PKRelaydeskSession* session, const std::vector<KxFilePath>& files, const KxString& receivers,
                 const KxString& comment);
  void SetupReceive(PKRelaydeskSession* session, const std::vector<const _PKNReceivedListEntry*>& records,
                    const KxFilePath& destination, const KxString& comment);
  void SetEndNotice(EndNotice notice) { m_onEnd = std::move(notice); }
  // The cancel flag, and a running data session told to stop. The window
  // closes when the worker or the session reports back. The palette logic
  // calls it CancelTransfer.
  void Cancel() override;
  void CancelTransfer() { Cancel(); }

  int OnInitDialog() override;
  void OnWorkerDone(int success) override;
  void OnTimer(unsigned id) override;
  void OnDestroy() override;
  // The next record's download; again the current one's when retry (after
  // the user agreed to its FTP login in the clear).
  bool StartDownload(bool retry = false);
  void ResetTransfer();

  bool IsSendMode() const { return m_bSend; }
  bool IsCompleted() const { return m_bCompleted; }
  bool IsDataSessionRunning() const { return m_bDataSession; }
  const KxString& PassPhrase() const { return m_strPhrase; }
  const KxFilePath& UploadFile() const { return m_uploadFile; }
  const KxFilePath& DownloadedFile() const { return m_downloadFile; }

 protected:
  void OnSessionStarted() override;
  // A send that finished is complete and a receive goes on to unpack; a
  // failure is shown unless the user cancelled; the window then closes.
  void OnSessionEnded(SessionEnd end) override;
  bool QuerySessionProgress(uint32_t* done, uint32_t* total) override;

 private:
  friend void RelaydeskSendWorker(PKWRelaydeskDlg* dialog);
  friend void RelaydeskReceiveWorker(PKWRelaydeskDlg* dialog);

  void StartWorker(void (*entry)(PKWRelaydeskDlg*));
  // Waits for the worker while answering the messages it sends.
  void JoinWorker();
  void StopDataSession();
  // The upload's data session set up and started; false (reported) when not.
  bool StartUpload();
  void CloseWindow();
  void KeepWorkerError(const KxAlert& alert);

  PKRelaydeskSession* m_pSession = nullptr;  // not owned
  bool m_bSend = false;
  bool m_bReceive = false;
  bool m_bCompleted = false;
  bool m_bDataSession = false;
  bool m_bClearAgreed = false;  // the user agreed to the current transfer's FTP login in the clear
  std::vector<KxFilePath> m_files;
  KxString m_strReceivers;
  KxString m_strComment;
  KxString m_strPhrase;
  KxFilePath m_uploadFile;
  std::vector<const _PKNReceivedListEntry*> m_records;  // not owned
  const _PKNReceivedListEntry* m_pRecord = nullptr;
  size_t m_nextRecord = 0;
  KxFilePath m_destination;
  KxFilePath m_downloadFile;
  EndNotice m_onEnd;
};

void RelaydeskSendWorker(PKWRelaydeskDlg* dialog);
void RelaydeskReceiveWorker(PKWRelaydeskDlg* dialog);

}  // namespace PKTOOL
