// The modal progress window that uploads one material to the online material
// service's server by FTP: the material is packed into a folder archive and
// enciphered with its key text kept in the file on a worker thread, then sent
// with two ready files through the network library's plain FTP upload. The
// result of a run is 1 when the upload finished, 2 otherwise; the package and
// the two ready files (the palette's temporary files) never outlive it.
#pragma once

#include <cstdint>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxWDialogImplT.h"
#include "KxWindow.h"
#include "PKWTransferDlg.h"

struct _PKNFTPUpload;

namespace PKTOOL {

class PKWExtranetDlg : public PKWSessionTransferDlgT<KxWDialogImplT<KxWindow>, 500, 501> {
 public:
  enum : UINT {
    kMsgFtpStarted = 5200, kMsgFtpBlock = 5201, kMsgFtpStep = 5202, kMsgFtpProgress = 5203, kMsgFtpStep2 = 5204,
    kMsgFtpCancelled = 5205, kMsgFtpFinished = 5206, kMsgFtpError = 5207,
  };
  enum : int { kStateFailed = 0, kStateRunning = 1, kStateCancelled = 2 };

  PKWExtranetDlg();
  ~PKWExtranetDlg() override;

  void Setup(const KxString& host, const KxString& account, const KxString& password, const KxString& folder,
             const std::vector<KxFilePath>& localFiles, const std::vector<KxString>& remoteNames, int passive,
             int port);
  // State 2 and the cancel flag; a running upload session is told to stop.
  // The window stays until it is told the upload ended. The palette logic
  // calls it CancelUpload.
  void Cancel() override;
  void CancelUpload() { Cancel(); }

  int OnInitDialog() override;
  void OnWorkerDone(int success) override;
  void OnTimer(unsigned id) override;
  void OnDestroy() override;

  int State() const { return m_state; }
  const KxFilePath& UploadFile() const { return m_uploadFile; }

 protected:
  void OnSessionStarted() override;
  // Finished: 1; cancelled or failed: 2 (and failed, the failed state).
  void OnSessionEnded(SessionEnd end) override;
  bool QuerySessionProgress(uint32_t* done, uint32_t* total) override;

 private:
  friend void ExtranetUploadWorker(PKWExtranetDlg* dialog);

  void EndUpload(int result);
  // The upload session made and started; false when not.
  bool StartUpload();
  void Clear();

  KxFilePath m_uploadFile;
  KxString m_strHost;
  KxString m_strAccount;
  KxString m_strPassword;
  KxString m_strFolder;
  std::vector<KxFilePath> m_localFiles;
  std::vector<KxString> m_remoteNames;
  int m_bPassive = 1;
  int m_nPort = 21;
  int m_state = kStateFailed;
  bool m_bClearAgreed = false;  // the user agreed to the FTP login in the clear
  _PKNFTPUpload* m_pUpload = nullptr;
};

void ExtranetUploadWorker(PKWExtranetDlg* dialog);

}  // namespace PKTOOL
